#pragma once

#include "exchange/CsvFormat.h"

#include <QHash>

// LastPass's CSV export (copied from the page the web vault shows): columns found by their header,
// secure notes marked by their url, typed notes written as "Key:value" lines, HTML entities in text.
class LastPassFormat : public CsvFormat {
public:
    LastPassFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    QString sanitizeCardTitle(const QString &title) override { return sanitizeTextAmps(title); }
    QString sanitizeCardNotes(const QString &notes) override;
    QString sanitizeCardSymbol(const QString &noteType) override { return m_symbolDict.value(noteType); }
    QString sanitizeFieldName(const QString &name) override { return sanitizeTextAmps(name); }
    QString sanitizeFieldValue(const QString &value) override { return sanitizeTextAmps(value); }
    QString sanitizeLabelName(const QString &name) override { return sanitizeTextAmps(name); }

    QString sanitizeTextAmps(const QString &text) const;

private:
    QHash<QString, QString> m_symbolDict;
    QList<std::pair<QString, QString>> m_amps;
    bool m_isSecureNote = false;
};
