#pragma once

#include "exchange/ImportFormat.h"

// Reads back this program's own XML export. The file's document becomes the import document as it
// stands: items keep their ids, stamps and labels, so the merge treats them like a synchronised copy.
class KestrovaFormat : public ImportFormat {
public:
    KestrovaFormat();

    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
};
