/*
 * Answers autofill requests, JSON objects posted over HTTP, as the server end of an AES-encrypted
 * protocol. Each request proves that its sender holds the key by a verifier, the nonce encrypted
 * under that key; handle() checks it, decrypts the secret fields, records the request and has
 * reply() build the answer. A verified handshake sets the key that later requests are checked
 * against, so it has to come first. Secrets in an answer are encrypted with the request's nonce as
 * IV, while the answer proves itself with a fresh nonce of its own.
 */
#include "support/FakeAutofillServer.h"

#include <QByteArray>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
using Json = FakeAutofillServer::Json;

// AES in CBC mode, with the variant chosen by key length: 16, 24 or 32 bytes. Any other key
// length, or an IV that is not 16 bytes, gives nullopt before OpenSSL reads the buffers.
// Decrypting with a wrong key usually fails on the padding in the final step, but can also pass
// and yield garbage, so success alone does not prove the key.
std::optional<QByteArray> aes(const QByteArray &data, const QByteArray &key, const QByteArray &iv, bool encrypt) {
    if (iv.size() != 16 || (key.size() != 16 && key.size() != 24 && key.size() != 32))
        return std::nullopt;
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough: 24 bytes of text become 32. The
    // resize below cuts the buffer to what was really written.
    QByteArray out(data.size() + 32, '\0');
    int written = 0, finalWritten = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    // The chain stops at the first step that fails, and the context is freed after it on either
    // outcome.
    const bool good =
        EVP_CipherInit_ex(ctx, cipher, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                          reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0) == 1 &&
        EVP_CipherUpdate(ctx, o, &written, reinterpret_cast<const unsigned char *>(data.constData()),
                         int(data.size())) == 1 &&
        EVP_CipherFinal_ex(ctx, o + written, &finalWritten) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!good)
        return std::nullopt;
    out.resize(written + finalWritten);
    return out;
}

QByteArray unbase64(const QString &text) {
    QString compact = text;
    compact.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QByteArray::fromBase64(compact.toLatin1());
}

// Gives nullopt when the value is no object, the field is missing or it is not a string, so
// handle() can read any JSON that parses. The contains test must come before the lookup, because
// indexing a const object with a missing key is not allowed.
std::optional<QString> str(const Json &object, const char *key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return std::nullopt;
    return QString::fromStdString(object[key].get<std::string>());
}

// 16 bytes, because the decoded nonce doubles as the IV and aes() takes no other length; in base64
// that is 24 characters.
QString freshNonce() {
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<char *>(bytes), 16).toBase64());
}
} // namespace

// The text is encrypted as UTF-8; key and IV come in base64, and so does the result.
std::optional<QString> FakeAutofillServer::encrypt(const QString &text, const QString &key, const QString &iv) {
    const auto out = aes(text.toUtf8(), unbase64(key), unbase64(iv), true);
    return out ? std::optional<QString>(QString::fromLatin1(out->toBase64())) : std::nullopt;
}

std::optional<QString> FakeAutofillServer::decrypt(const QString &text, const QString &key, const QString &iv) {
    // Empty text comes back as it is, before key and IV are looked at, so an empty field reads as
    // empty and not as undecryptable.
    if (text.isEmpty())
        return text;
    const auto out = aes(unbase64(text), unbase64(key), unbase64(iv), false);
    return out ? std::optional<QString>(QString::fromUtf8(*out)) : std::nullopt;
}

FakeAutofillServer::FakeAutofillServer() {
    // The handler keeps a pointer to this object, which must therefore stay at the address where
    // it was built.
    m_http.setHandler([this](const FakeHttpServer::Request &request) { return handle(request); });
}

quint16 FakeAutofillServer::port() const {
    return quint16(m_http.baseUrl().port());
}

QStringList FakeAutofillServer::receivedTypes() const {
    QStringList types;
    for (const Received &r : m_received)
        types.append(r.type);
    return types;
}

FakeHttpServer::Response FakeAutofillServer::handle(const FakeHttpServer::Request &http) {
    FakeHttpServer::Response response;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    Received request;
    try {
        // A body that is not JSON gets a response without a body and is not recorded.
        request.raw = Json::parse(http.body.toStdString());
    } catch (...) {
        return response;
    }
    request.type = str(request.raw, "type").value_or(QString());
    const QString nonce = str(request.raw, "nonce").value_or(QString());
    const QString verifier = str(request.raw, "verifier").value_or(QString());
    // A handshake brings the key it proposes and is checked against that one; other types are
    // checked against the key already held.
    std::optional<QString> key = m_key;
    if (request.type == QLatin1String("handshake"))
        key = str(request.raw, "key");
    // The nonce must not be empty: an empty verifier decrypts to empty text, which would equal an
    // empty nonce under any key.
    request.verified = key && !nonce.isEmpty() && decrypt(verifier, *key, nonce) == nonce;
    // A handshake that fails leaves the old key in place. The new key has to be stored before the
    // loops below, which decrypt with m_key.
    if (request.verified) {
        if (request.type == QLatin1String("handshake"))
            m_key = key;
        request.clear = Json::object();
        // Only fields that were sent appear in clear. One that does not decrypt is recorded with a
        // marker, so a test sees the failure instead of a missing field.
        for (const char *field : {"url", "href", "password", "fastUnlock", "token"})
            if (const auto value = str(request.raw, field))
                request.clear[field] =
                    decrypt(*value, *m_key, nonce).value_or(QStringLiteral("<undecryptable>")).toStdString();
        if (request.raw.contains("account") && request.raw["account"].is_object()) {
            Json account = Json::object();
            // Values that are not strings, and the two fields named here, are copied as they came.
            for (auto &[name, value] : request.raw["account"].items()) {
                if (value.is_string() && name != "theNewPassword" && name != "databaseName")
                    account[name] = decrypt(QString::fromStdString(value.get<std::string>()), *m_key, nonce)
                                        .value_or(QStringLiteral("<undecryptable>"))
                                        .toStdString();
                else
                    account[name] = value;
            }
            request.clear["account"] = account;
        }
    }
    // Unverified requests are recorded too, with clear left unset.
    m_received.append(request);
    // Only the answer is withheld: by now the request is recorded and a handshake has already
    // changed the key.
    if (m_emptyBodyTypes.contains(request.type))
        return response;
    response.body = QByteArray::fromStdString(reply(request, nonce).dump());
    return response;
}

// An unverified request gets success false and nothing more. Every verified one gets a nonce and
// verifier as well, even when success is false.
FakeAutofillServer::Json FakeAutofillServer::reply(const Received &request, const QString &nonce) {
    Json out = Json::object();
    out["success"] = false;
    if (!request.verified)
        return out;
    const QString &key = *m_key;
    auto secret = [&](const QString &text) { return encrypt(text, key, nonce).value_or(QString()).toStdString(); };
    const QString type = request.type;
    // An undecryptable token became the marker text, so it fails this comparison like a wrong one.
    const bool tokenGood = request.clear.contains("token") && request.clear["token"] == m_token.toStdString();
    if (type == QLatin1String("handshake") || type == QLatin1String("test_handshake")) {
        out["success"] = true;
    } else if (type == QLatin1String("can_authorize")) {
        out["success"] = m_canAuthorize;
    } else if (type == QLatin1String("can_fast_unlock")) {
        out["success"] = !m_fastUnlockSymbols.isEmpty();
        out["mode"] = m_fastUnlockMode;
    } else if (type == QLatin1String("authenticate") || type == QLatin1String("fast_unlock")) {
        const char *field = type == QLatin1String("authenticate") ? "password" : "fastUnlock";
        const QString expected = type == QLatin1String("authenticate") ? m_masterPassword : m_fastUnlockSymbols;
        // An empty expected value never matches, so fast unlock without symbols is refused even
        // when the client sends an empty field.
        if (!expected.isEmpty() && request.clear.contains(field) && request.clear[field] == expected.toStdString()) {
            out["success"] = true;
            out["token"] = secret(m_token);
        }
    } else if (type == QLatin1String("get_web_accounts_2") || type == QLatin1String("get_all_accounts")) {
        if (tokenGood) {
            out["success"] = true;
            // The decrypted url is compared whole with the account's host.
            const QString host = QString::fromStdString(request.clear.value("url", std::string()));
            Json list = Json::array();
            for (const auto &[accountHost, account] : m_accounts) {
                if (type == QLatin1String("get_web_accounts_2") && accountHost != host)
                    continue;
                Json item = Json::object();
                item["title2"] = secret(account.title);
                // Numbers count within one answer: the third account of get_all_accounts has
                // cardId 3, but 1 if it is the only one for its host in get_web_accounts_2.
                item["cardId"] = list.size() + 1;
                item["login"] = secret(account.login);
                item["password"] = secret(account.password);
                if (!account.oneTimePassword.isEmpty())
                    item["oneTimePassword"] = secret(account.oneTimePassword);
                list.push_back(item);
            }
            out["accounts"] = list;
        }
    } else if (type == QLatin1String("get_logins")) {
        if (tokenGood) {
            out["success"] = true;
            Json logins = Json::array();
            for (const auto &entry : m_accounts)
                logins.push_back(secret(entry.second.login));
            out["logins"] = logins;
        }
    } else if (type == QLatin1String("get_cards")) {
        out["success"] = tokenGood;
    } else if (type == QLatin1String("add_card") || type == QLatin1String("assign_account") ||
               type == QLatin1String("change_password") || type == QLatin1String("set_has_star")) {
        // As the application: changes only from a client it has authorised.
        out["success"] = tokenGood;
    } else {
        // Other types succeed for a verified client without a token.
        out["success"] = true;
    }
    const QString replyNonce = freshNonce();
    out["nonce"] = replyNonce.toStdString();
    // The reply nonce is encrypted with itself as IV, the same form that handle() checks in
    // requests.
    out["verifier"] = encrypt(replyNonce, key, replyNonce).value_or(QString()).toStdString();
    return out;
}
