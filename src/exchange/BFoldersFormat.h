#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>
#include <optional>

// B-Folders' CSV export: sections opened by a line such as "Login passwords:", each with its own
// header line and records; folder paths are written "A > B".
class BFoldersFormat : public CsvFormat {
public:
    BFoldersFormat();

    QByteArray sanitizeData(const QByteArray &data) override;
    // The first non-empty line of the value.
    QString sanitizeCardTitle(const QString &title) override;
    QString sanitizeCardSymbol(const QString &section) override { return m_symbolDict.value(section); }
    QString sanitizeFieldName(const QString &name) override { return name.trimmed(); }

    void csvReaderDidBeginLine(qint64 lineNumber) override;
    void csvReaderDidReadField(const QString &field, qint64 index) override;
    void csvReaderDidEndLine(qint64 lineNumber) override;

private:
    void addRecord();

    QStringList m_fields;
    QString m_type;
    // The current section's header line; none right after a section line.
    std::optional<QStringList> m_sectionHeaders;
    QHash<QString, QString> m_symbolDict;
};
