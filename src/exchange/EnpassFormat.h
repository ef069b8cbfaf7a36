#pragma once

#include "exchange/ImportFormat.h"

// Enpass's JSON export (version 6 and later): folders become labels, items cards with typed fields.
// A file that is not a JSON object fails the conversion.
class EnpassFormat : public ImportFormat {
public:
    EnpassFormat();

    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    void addFolderItem(const JsonUtils::Json &folder);
    void addCardItem(const JsonUtils::Json &item);
    // The template type decides before the category; empty when neither is known.
    using ImportFormat::sanitizeCardSymbol;
    using ImportFormat::sanitizeFieldType;
    QString sanitizeCardSymbol(const QString &templateType, const QString &category) const;
    // Sensitive text and numbers become secrets; an unknown type gives the default type.
    QString sanitizeFieldType(const QString &type, bool sensitive) const;

private:
    QHash<QString, qint32> m_folders;
    QHash<QString, QString> m_categories;
    QHash<QString, QString> m_templateTypes;
    QHash<QString, QString> m_fieldTypes;
};
