/*
 * Cuts each UTF-16 unit to one byte, so U+0041 and U+0141 both give 0x41.
 */
#include "storage/Version1Strategy.h"

QByteArray Version1Strategy::passwordBytes(const QString &password) const {
    QByteArray bytes(password.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        bytes[i] = char(password.at(i).unicode() & 0xff);
    return bytes;
}
