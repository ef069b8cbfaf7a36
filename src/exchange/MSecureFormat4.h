#pragma once

#include "exchange/CsvFormat.h"

#include <QHash>
#include <optional>

// mSecure 4's CSV export: group, record type, title, notes, then the values of the type's fields
// without their names. The record type may be written in any of the program's languages.
class MSecureFormat4 : public CsvFormat {
public:
    MSecureFormat4();

    QByteArray sanitizeData(const QByteArray &data) override;
    QString sanitizeCardNotes(const QString &notes) override;
    void formatDidStartCard() override;
    void formatDidFindField(const QString &text, qint64 index) override;

protected:
    // Record type names, typeCount per language, the languages one after another; the English type
    // (the first language) keys the field lists and symbols, and "Unassigned" lists the names for a
    // type that is not known.
    void setTables(const QStringList &types, qint64 typeCount, const QHash<QString, QStringList> &fields,
                   const QHash<QString, QString> &symbols);

private:
    QStringList m_msTypes;
    qint64 m_msTypeCount = 0;
    QHash<QString, QStringList> m_msFields;
    QHash<QString, QString> m_msSymbols;
    std::optional<QStringList> m_fieldNames;
};
