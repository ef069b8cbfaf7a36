#pragma once

#include "exchange/ImportFormat.h"

// Avast Passwords' JSON export: notes, payment cards and logins. A file that is not a JSON object
// fails the conversion.
class AvastPasswordsFormat : public ImportFormat {
public:
    AvastPasswordsFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;

    void addNoteItem(const JsonUtils::Json &note);
    void addCardItem(const JsonUtils::Json &card);
    void addLoginItem(const JsonUtils::Json &login);
};
