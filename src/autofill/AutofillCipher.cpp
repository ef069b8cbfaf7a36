/*
 * Encrypts and decrypts the protocol's texts. Both directions run through cryptoTransformString,
 * which converts the input, calls the AES step handed to it and converts the output; the flags
 * decide which side is base64. The key and the nonce arrive as base64 and are decoded inside that
 * step, so an absent or empty text returns before either is read.
 */
#include "autofill/AutofillCipher.h"

#include "platform/Crypto.h"

#include <QStringDecoder>
#include <limits>

QByteArray AutofillCipher::randomDataWithLength(qint64 length) {
    // The check comes before the cast to int, which could otherwise change a larger length. A
    // length out of range gives an empty array.
    if (length <= 0 || length > std::numeric_limits<int>::max())
        return {};
    return Crypto::randomBytes(int(length));
}

std::optional<QString> AutofillCipher::encryptString(const std::optional<QString> &text, const QString &key,
                                                     const QString &iv) {
    if (!text || text->isEmpty())
        return text;
    return cryptoTransformString(text, outputBase64, [&](const QByteArray &plain) -> std::optional<QByteArray> {
        QByteArray out;
        if (!Crypto::aesCbcEncrypt(decodeBase64(key), decodeBase64(iv), plain, &out))
            return std::nullopt;
        return out;
    });
}

std::optional<QString> AutofillCipher::decryptString(const std::optional<QString> &text, const QString &key,
                                                     const QString &iv) {
    if (!text || text->isEmpty())
        return text;
    return cryptoTransformString(text, inputBase64, [&](const QByteArray &cipher) -> std::optional<QByteArray> {
        QByteArray out;
        if (!Crypto::aesCbcDecrypt(decodeBase64(key), decodeBase64(iv), cipher, &out))
            return std::nullopt;
        return out;
    });
}

QStringList AutofillCipher::decryptArray(const QStringList &values, const QString &key, const QString &iv) {
    QStringList result;
    for (const QString &value : values) {
        std::optional<QString> plain = decryptString(value, key, iv);
        // Dropped elements leave no gap, so positions in the result need not match those in the
        // input.
        if (plain && !plain->isEmpty())
            result.append(*plain);
    }
    return result;
}

std::optional<QString> AutofillCipher::cryptoTransformString(const std::optional<QString> &text, quint64 flags,
                                                             const Transform &transform) {
    if (!text)
        return std::nullopt;
    QByteArray input = (flags & inputBase64) ? decodeBase64(*text) : text->toUtf8();
    std::optional<QByteArray> output = transform(input);
    if (!output)
        return std::nullopt;
    if (flags & outputBase64)
        return base64Lines(*output);
    // Stateless makes a character cut off at the end count as an error, instead of being held back
    // for a next chunk.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder.decode(*output);
    // Must follow the assignment to result, since decoding happens only when the decoder's output
    // is turned into a string.
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

QString AutofillCipher::base64Lines(const QByteArray &data) {
    const QByteArray encoded = data.toBase64();
    QByteArray result;
    // Two extra bytes for every 64 characters is one in 32: 100 bytes encode to 136 characters, in
    // lines of 64, 64 and 8 with two breaks, 140 in all.
    result.reserve(encoded.size() + encoded.size() / 32);
    for (qsizetype i = 0; i < encoded.size(); i += 64) {
        if (i > 0)
            result.append("\r\n");
        result.append(encoded.mid(i, 64));
    }
    return QString::fromLatin1(result);
}

QByteArray AutofillCipher::decodeBase64(const QString &text) {
    QByteArray filtered;
    filtered.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Compared as a full UTF-16 unit before narrowing to char, so a character beyond ASCII
        // cannot turn into a letter of the alphabet.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' ||
            u == '=')
            filtered.append(char(u));
    }
    return QByteArray::fromBase64(filtered);
}
