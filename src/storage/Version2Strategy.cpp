/*
 * Encodes without loss for valid text; U+00E9 becomes the two bytes C3 A9.
 */
#include "storage/Version2Strategy.h"

QByteArray Version2Strategy::passwordBytes(const QString &password) const {
    return password.toUtf8();
}
