#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The string cipher of the autofill protocol: AES-CBC with PKCS#7 padding under the shared key
// (base64 of 16, 24 or 32 raw bytes), with a nonce (base64 of 16 bytes) as initialisation vector.
// Encrypted values are base64 with CR LF after every 64 characters. Stateless; any thread.
// A failure is never reported: the result is simply absent.
class AutofillCipher {
public:
    // Flags of cryptoTransformString.
    static constexpr quint64 inputBase64 = 1;  // decode the input from base64 (else take its UTF-8 bytes)
    static constexpr quint64 outputBase64 = 4; // write the output as base64 lines (else read it as UTF-8)

    using Transform = std::function<std::optional<QByteArray>(const QByteArray &)>;

    static QByteArray randomDataWithLength(qint64 length);

    // An absent or empty text is returned unchanged, without looking at the key.
    static std::optional<QString> encryptString(const std::optional<QString> &text, const QString &key,
                                                const QString &iv);
    // An absent or empty input is returned unchanged; bad base64, a wrong key or bytes that are not
    // UTF-8 give no value.
    static std::optional<QString> decryptString(const std::optional<QString> &text, const QString &key,
                                                const QString &iv);
    // The decrypted elements in order, leaving out those that give no value or the empty text.
    static QStringList decryptArray(const QStringList &values, const QString &key, const QString &iv);

    // The frame of both directions: converts the input by flag, applies the transform, converts the
    // output by flag. An absent text, a failed transform or a failed conversion give no value.
    static std::optional<QString> cryptoTransformString(const std::optional<QString> &text, quint64 flags,
                                                        const Transform &transform);

    // Base64 with CR LF between lines of 64 characters (none after the last line).
    static QString base64Lines(const QByteArray &data);
    // Base64 decoding that skips every character outside the alphabet, line breaks included.
    static QByteArray decodeBase64(const QString &text);
};
