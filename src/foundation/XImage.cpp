#include "foundation/XImage.h"

QByteArray XImage::dataFromBase64(const QString &text) {
    // The lenient decoder skips characters outside the alphabet.
    return QByteArray::fromBase64(text.toLatin1());
}
