#pragma once

#include "exchange/ImportFormat.h"

// PassLocker's text export, a JSON document unpacked from its archive. A file that is not a JSON
// object fails with the reader's error.
class PassLockerFormat : public ImportFormat {
public:
    PassLockerFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    // The export writes line breaks as a backslash and "n".
    QString sanitizeCardNotes(const QString &notes) override;
};
