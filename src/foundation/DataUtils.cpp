/*
 * Thin forwarding to the digest and base32 code; toHex gives lower-case digits, 32 for an MD5.
 */
#include "foundation/DataUtils.h"

#include "foundation/Base32Codec.h"
#include "platform/Crypto.h"

QString DataUtils::md5Hash(const QByteArray &data) {
    return QString::fromLatin1(Crypto::md5(data).toHex());
}

QByteArray DataUtils::dataWithBase32String(const QString &string) {
    return Base32Codec::dataFromBase32String(string);
}
