/*
 * Turns the element's text back into bytes: base64 is decoded first, then inflated up to
 * maxDataSize.
 */
#include "foundation/XFile.h"

#include "foundation/Compression.h"
#include "foundation/XImage.h"

std::optional<QByteArray> XFile::data() const {
    const QByteArray deflated = XImage::dataFromBase64(m_element->text());
    if (deflated.isEmpty())
        return std::nullopt;
    return Compression::inflate(deflated, nullptr, maxDataSize);
}
