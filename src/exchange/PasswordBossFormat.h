#pragma once

#include "exchange/ImportFormat.h"

// Password Boss's unencrypted JSON export. A file that is not a JSON object fails the conversion.
class PasswordBossFormat : public ImportFormat {
public:
    PasswordBossFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    QString sanitizeFieldName(const QString &key) override { return wordsFromKey(key, true); }

    void addBossItem(const JsonUtils::Json &item);
    // Bookkeeping values of the source that are no content of the card.
    static bool isServiceFieldName(const QString &key);

private:
    QHash<QString, QString> m_symbolMap;
};
