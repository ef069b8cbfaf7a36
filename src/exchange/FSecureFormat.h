#pragma once

#include "exchange/ImportFormat.h"

// F-Secure ID PROTECTION's export: passwords and payment cards. A file that is not a JSON object
// fails the conversion.
class FSecureFormat : public ImportFormat {
public:
    FSecureFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    void addPasswordItem(const JsonUtils::Json &item);
    void addCardItem(const JsonUtils::Json &item);

private:
    // Title, colour and notes, which both kinds of item share.
    void startCard(const JsonUtils::Json &item, XCardBuilder &builder);
};
