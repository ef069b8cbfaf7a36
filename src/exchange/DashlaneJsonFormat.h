#pragma once

#include "exchange/ImportFormat.h"

// Dashlane's JSON export: one array of flat items per category. A file that is not a JSON object
// fails the conversion.
class DashlaneJsonFormat : public ImportFormat {
public:
    DashlaneJsonFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    QString sanitizeCardSymbol(const QString &category) override { return m_categorySymbols.value(category); }
    QString sanitizeFieldName(const QString &key) override { return wordsFromKey(key); }

    void addCardItem(const JsonUtils::Json &item, const QString &category);
    // The key whose value is the item's title, or empty.
    QString titleKeyForItem(const JsonUtils::Json &item, const QString &category) const;

private:
    QHash<QString, QString> m_titleKeys;
    QHash<QString, QString> m_categorySymbols;
    QHash<QString, QString> m_categoryTitles;
};
