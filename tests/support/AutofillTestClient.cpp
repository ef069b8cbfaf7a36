/*
 * Builds encrypted JSON requests, posts each over its own loopback connection and checks or
 * decrypts the answers. request() draws a nonce that serves as the AES initialisation vector for
 * whatever is encrypted next and for decrypting the matching reply, so the calls go in the order
 * request(), encrypt(), send(), decrypt(). The key stays the same for the life of the client,
 * while the stored nonce is replaced by each new request.
 */
#include "support/AutofillTestClient.h"

#include "support/TestEnvironment.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
QByteArray randomBytes(int count) {
    QByteArray bytes(count, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count);
    return bytes;
}

QByteArray decodeBase64(const std::string &text) {
    QByteArray clean;
    for (char c : text) {
        // Accepts base64 that is wrapped over several lines.
        if (c != '\r' && c != '\n')
            clean.append(c);
    }
    return QByteArray::fromBase64(clean);
}
} // namespace

// The first match wins. A missing header and one with an empty value both give an empty result.
QByteArray AutofillTestClient::HttpReply::header(const QByteArray &name) const {
    for (const auto &[field, value] : headers) {
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

// Without a given key the client makes a random one of 32 bytes, which selects AES-256.
AutofillTestClient::AutofillTestClient(quint16 port, QByteArray key)
    : m_port(port), m_key(key.isEmpty() ? randomBytes(32) : std::move(key)) {}

// The key must be 16, 24 or 32 bytes long and the vector 16, as OpenSSL reads those lengths
// without checking the arrays. An empty result may mean failure or an empty plaintext; only the ok
// flag tells them apart.
QByteArray AutofillTestClient::aesCbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &data,
                                      bool *ok) {
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // Padding adds up to one block of 16 bytes: 20 bytes of input become 32, and 16 also become
    // 32. The extra 32 bytes leave room for that.
    QByteArray out(data.size() + 32, '\0');
    int written = 0;
    int finalWritten = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    // The final step writes behind what the update produced. When decrypting it also checks the
    // padding, which is where a wrong key usually shows.
    bool good = EVP_CipherInit_ex(ctx, cipher, nullptr, k, v, encrypt ? 1 : 0) == 1 &&
                EVP_CipherUpdate(ctx, o, &written, in, static_cast<int>(data.size())) == 1 &&
                EVP_CipherFinal_ex(ctx, o + written, &finalWritten) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (ok)
        *ok = good;
    return good ? out.left(written + finalWritten) : QByteArray();
}

AutofillTestClient::HttpReply AutofillTestClient::exchange(quint16 port, const QByteArray &bytes, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray received;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { closed = true; });
    // A refused connection ends this wait too. It then falls through with nothing received and
    // gives a reply with status 0.
    if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; }, timeoutMs))
        return {};
    socket.write(bytes);
    // The end of the answer is the server closing the connection. If it stays open, this takes the
    // whole timeout and then parses what has arrived.
    waitUntil([&] { return closed; }, timeoutMs);
    received += socket.readAll();

    HttpReply reply;
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    // "HTTP/1.1 200 OK" gives 200. A line without a second word gives 0, because value() returns
    // an empty array past the end.
    reply.status = status.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Splits at the first colon, so a value may contain more of them. Lines without a name are
        // dropped.
        if (colon > 0)
            reply.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // Skips the four bytes of the blank line. The body is whatever follows, without comparing it
    // to Content-Length.
    reply.body = received.mid(end + 4);
    return reply;
}

AutofillTestClient::HttpReply AutofillTestClient::post(const QByteArray &body,
                                                       const QList<QByteArray> &extraHeaders) const {
    QByteArray bytes = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
                       "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\n";
    for (const QByteArray &line : extraHeaders)
        bytes += line + "\r\n";
    // The empty line ends the headers, so the extra ones have to be added before it.
    bytes += "\r\n" + body;
    return exchange(m_port, bytes);
}

AutofillTestClient::Json AutofillTestClient::request(const QString &type, const Json &fields) {
    // Has to come before encrypt(), which uses the stored nonce. Values encrypted for an earlier
    // request no longer fit after this.
    m_nonce = randomBytes(16);
    Json request = fields;
    request["type"] = type.toStdString();
    request["nonce"] = m_nonce.toBase64().toStdString();
    // The verifier encrypts the base64 text of the nonce, not its raw bytes: 24 characters, padded
    // to 32 bytes of ciphertext.
    request["verifier"] = encrypt(QString::fromLatin1(m_nonce.toBase64()));
    return request;
}

AutofillTestClient::Json AutofillTestClient::send(const Json &request) {
    const HttpReply reply = post(QByteArray::fromStdString(request.dump()));
    if (reply.status != 200)
        return Json();
    // With exceptions turned off, a body that isn't JSON gives a discarded value, which fails the
    // is_object() tests of the callers.
    return Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
}

std::string AutofillTestClient::encrypt(const QString &text) const {
    return aesCbc(true, m_key, m_nonce, text.toUtf8()).toBase64().toStdString();
}

// Works on the reply to the latest request only, as the nonce is not taken from the reply. A value
// that isn't a string and a failed decryption both give a null string.
QString AutofillTestClient::decrypt(const Json &value) const {
    if (!value.is_string())
        return QString();
    bool ok = false;
    const QByteArray plain = aesCbc(false, m_key, m_nonce, decodeBase64(value.get<std::string>()), &ok);
    return ok ? QString::fromUtf8(plain) : QString();
}

bool AutofillTestClient::isVerified(const Json &reply) const {
    // Indexing a const object with a missing key is undefined, so presence is checked first. Both
    // fields must also be strings, as get() throws for other types.
    if (!reply.is_object() || !reply.contains("nonce") || !reply.contains("verifier"))
        return false;
    const std::string nonce = reply["nonce"].get<std::string>();
    bool ok = false;
    // Uses the nonce the reply brought along, not the client's own, and expects the decrypted
    // verifier to equal that nonce's base64 text.
    const QByteArray plain = aesCbc(false, m_key, QByteArray::fromBase64(QByteArray::fromStdString(nonce)),
                                    decodeBase64(reply["verifier"].get<std::string>()), &ok);
    return ok && plain == QByteArray::fromStdString(nonce);
}

bool AutofillTestClient::handshake() {
    Json fields;
    fields["key"] = keyBase64().toStdString();
    const Json reply = send(QStringLiteral("handshake"), fields);
    // value() throws on anything but an object, so the type test has to stay in front.
    return reply.is_object() && reply.value("success", false) && isVerified(reply);
}

std::optional<QString> AutofillTestClient::authenticate(const QString &password) {
    // The local variable hides the method of the same name, hence the explicit this.
    Json request = this->request(QStringLiteral("authenticate"));
    request["password"] = encrypt(password);
    const Json reply = send(request);
    if (!reply.is_object() || !reply.value("success", false) || !reply.contains("token"))
        return std::nullopt;
    // A token that can't be decrypted comes back as a null string inside the optional, not as an
    // empty optional.
    return decrypt(reply["token"]);
}

AutofillTestClient::Json AutofillTestClient::withToken(const QString &type, const QString &token, Json fields) {
    Json request = this->request(type, fields);
    // Encrypted after the request is built, so the token shares its nonce. Send the result before
    // making another request, or the reply can't be decrypted.
    request["token"] = encrypt(token);
    return request;
}
