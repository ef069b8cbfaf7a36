#pragma once

#include "exchange/ImportFormat.h"

// Bitwarden's unencrypted JSON export: folders become labels; logins, cards, identities and secure
// notes become cards. A file that is not a JSON object fails the conversion.
class BitwardenJsonFormat : public ImportFormat {
public:
    BitwardenJsonFormat();

    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    QString sanitizeFieldName(const QString &key) override { return wordsFromKey(key); }

    void addFolderItem(const JsonUtils::Json &folder);
    void addCardItem(const JsonUtils::Json &item);
    // Every key of the object becomes a field, in the file's order.
    void addFields(const JsonUtils::Json *object, XCardBuilder &builder);
    static QString cardSymbolForItem(const JsonUtils::Json &item);
    static QString convertFieldType(const JsonUtils::Json *type);

private:
    QHash<QString, qint32> m_folders;
};
