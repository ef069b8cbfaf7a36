#pragma once

#include "exchange/ImportFormat.h"

#include <QStringList>

// eWallet's text export: categories, then cards of field lines and notes. Read line by line by a
// small state machine (in the source file) whose current state handles one line and returns the
// state for the next. A file that is not UTF-8 text fails.
class EWalletFormat : public ImportFormat {
public:
    EWalletFormat();

    // Also forgets the current category, so a run never files cards under an earlier run's label.
    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    QString sanitizeLabelName(const QString &name) override;
    QString sanitizeCardTitle(const QString &title) override;
    QString sanitizeFieldValue(const QString &value) override;
    // Makes the label the current one.
    qint32 addLabel(const QString &name) override;
    // Gives the card its symbol from its first known field, and the current label.
    qint32 addCard(const XCard &card) override;

    // The field name a field line begins with: a known name, else the text before ":" or " ".
    QString fieldNameFromLine(const QString &line) const;

    qint32 labelId() const { return m_labelId; }

private:
    qint32 m_labelId = 0;
    QStringList m_fieldNames;
    QHash<QString, QString> m_symbolDict;
};
