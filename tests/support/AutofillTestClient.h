#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// A browser client of the autofill server over a real loopback socket. It speaks the protocol from
// scratch (OpenSSL for AES-CBC, its own nonces and verifiers, plain JSON), sharing no code with the
// server's cipher, so the two halves check each other. Waits by turning the event loop, so the
// server may run in the same thread.
class AutofillTestClient {
public:
    using Json = nlohmann::json;

    struct HttpReply {
        // 0 when the connection closed without a status line.
        int status = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    explicit AutofillTestClient(quint16 port, QByteArray key = QByteArray());

    // Sends raw bytes on a fresh connection and reads until the server closes it.
    static HttpReply exchange(quint16 port, const QByteArray &bytes, int timeoutMs = 5000);
    // A POST of the body with the given extra header lines (each "Name: value").
    HttpReply post(const QByteArray &body, const QList<QByteArray> &extraHeaders = {}) const;

    // A signed request of the type: fresh nonce and verifier under the client's key, with the fields
    // added. Remembers the nonce, which decrypts the reply.
    Json request(const QString &type, const Json &fields = Json::object());
    // Sends it; the parsed reply, or null for anything but a 200 with a JSON body.
    Json send(const Json &request);
    Json send(const QString &type, const Json &fields = Json::object()) { return send(request(type, fields)); }

    // Encrypts under the client's key with the last request's nonce.
    std::string encrypt(const QString &text) const;
    QString decrypt(const Json &value) const;
    // Whether a reply carries a nonce and a verifier made with the client's key.
    bool isVerified(const Json &reply) const;

    // "handshake" with the client's key; true on a verified success.
    bool handshake();
    // "authenticate"; the decrypted token, or none.
    std::optional<QString> authenticate(const QString &password);
    // Encrypted under the nonce of the next request: call right after request().
    Json withToken(const QString &type, const QString &token, Json fields = Json::object());

    const QByteArray &key() const { return m_key; }
    QString keyBase64() const { return QString::fromLatin1(m_key.toBase64()); }
    const QByteArray &nonce() const { return m_nonce; }

    static QByteArray aesCbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                             bool *ok = nullptr);

private:
    quint16 m_port;
    QByteArray m_key;
    QByteArray m_nonce;
};
