/*
 * Imitates the parts of Microsoft Graph that work on an app folder, with the files held in memory
 * by name. handle() tries its routes in a fixed order: the test's intercept, the OAuth endpoints,
 * upload segments, then the token check that guards everything after it. Uploads take two steps: a
 * POST opens a session and returns its address, and PUT segments fill it until the announced total
 * is reached. Only then does the file appear in listings and downloads.
 */
#include "support/FakeOneDriveServer.h"

#include "platform/Crypto.h"
#include "platform/UserDefaults.h"
#include "sync/SyncNames.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {

FakeHttpServer::Response oneDriveJson(int status, const QByteArray &body) {
    return FakeHttpServer::Response{status, {{"Content-Type", "application/json"}}, body};
}

const QString appFolderPrefix = QStringLiteral("/v1.0/me/drive/special/approot:/");

} // namespace

FakeOneDriveServer::FakeOneDriveServer() {
    // An ID token (unsigned) naming the account, as the identity platform sends with "openid".
    const QByteArray claims = R"({"oid":"user-oid","tid":"tenant-id","name":"Ada"})";
    // The token has three parts joined by dots, and the signature part is empty, hence the closing
    // dot. As an extra field it goes out with each successful token answer, refreshes included.
    m_oauth.m_extraTokenFields["id_token"] =
        ("eyJhbGciOiJub25lIn0." + claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".")
            .toStdString();
    m_http.setHandler([this](const FakeHttpServer::Request &request) { return handle(request); });
}

void FakeOneDriveServer::applySettings() const {
    namespace Names = SyncNames::MsGraph;
    // The port differs from run to run, so the addresses are built from the running server.
    const QString base = m_http.baseUrl().toString();
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(Names::clientIdSetting, clientId);
    defaults.setObject(Names::authorizationUrlSetting, base + QStringLiteral("/authorize"));
    defaults.setObject(Names::tokenUrlSetting, base + QStringLiteral("/token"));
    defaults.setObject(Names::serviceRootSetting, base + QStringLiteral("/v1.0"));
}

QString FakeOneDriveServer::sha1Of(const QByteArray &content) {
    // Upper-case hex; a comparison with lower-case digits has to ignore case.
    return QString::fromLatin1(Crypto::sha1(content).toHex().toUpper());
}

QList<FakeHttpServer::Request> FakeOneDriveServer::segments() const {
    QList<FakeHttpServer::Request> found;
    // Includes segments that were refused, because the HTTP server records requests before they
    // are handled.
    for (const auto &request : m_http.requests()) {
        if (request.method == "PUT" && request.target.startsWith("/upload/"))
            found << request;
    }
    return found;
}

QByteArray FakeOneDriveServer::item(const QString &name) const {
    nlohmann::ordered_json item = {
        {"id", (QStringLiteral("id-") + name).toStdString()},
        {"name", name.toStdString()},
        {"lastModifiedDateTime", "2024-01-0" + std::to_string(1 + m_files[name].size() % 9) + "T10:00:00Z"},
        {"file", {{"mimeType", "application/octet-stream"}}}};
    if (!m_omitHashes)
        item["file"]["hashes"] = {{"sha1Hash", sha1Of(m_files[name]).toStdString()}};
    return QByteArray::fromStdString(item.dump());
}

FakeHttpServer::Response FakeOneDriveServer::handle(const FakeHttpServer::Request &request) {
    // Goes first, so a test can replace any answer, even those of the token endpoint; an empty
    // result falls through to the normal routes.
    if (m_intercept) {
        if (std::optional<FakeHttpServer::Response> answer = m_intercept(request))
            return *answer;
    }
    if (std::optional<FakeHttpServer::Response> answer = m_oauth.handle(request))
        return *answer;

    const QUrl target = QUrl::fromEncoded(request.target);
    // Decoded, so that names with spaces or other escaped characters match the keys of m_files.
    const QString path = target.path(QUrl::FullyDecoded);

    // Upload segments go to the session's own address, which needs no token.
    if (request.method == "PUT" && path.startsWith(QLatin1String("/upload/"))) {
        // A segment that carries a token is refused, which exposes a client that sends its
        // credentials to the upload address.
        if (!request.header("authorization").isEmpty())
            return oneDriveJson(401, R"({"error":{"code":"unauthenticated"}})");
        const QString id = path.mid(8);
        if (!m_sessions.contains(id))
            return oneDriveJson(404, R"({"error":{"code":"itemNotFound"}})");
        Session &session = m_sessions[id];
        static const QRegularExpression rangePattern(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
        const auto match = rangePattern.match(QString::fromLatin1(request.header("content-range")));
        // Segments must arrive in order without gaps, and the range must fit the body. For a
        // 10-byte file, "bytes 0-5/10" with 6 bytes gives 202 and "6-"; "bytes 6-9/10" with 4
        // bytes then completes it.
        if (!match.hasMatch() || match.captured(1).toLongLong() != session.received.size() ||
            match.captured(2).toLongLong() - match.captured(1).toLongLong() + 1 != request.body.size())
            return oneDriveJson(416, R"({"error":{"code":"invalidRange"}})");
        session.received += request.body;
        if (session.received.size() < match.captured(3).toLongLong())
            return oneDriveJson(202, R"({"nextExpectedRanges":[")" + QByteArray::number(session.received.size()) +
                                         R"(-"]})");
        m_files[session.name] = session.received;
        // Copied because session refers into m_sessions and dies with the remove() below.
        const QString name = session.name;
        m_sessions.remove(id);
        return oneDriveJson(201, item(name));
    }

    if (!m_oauth.isAuthorized(request))
        return oneDriveJson(401, R"({"error":{"code":"InvalidAuthenticationToken"}})");

    if (request.method == "GET" && path == QLatin1String("/v1.0/me"))
        return oneDriveJson(200,
                            R"({"displayName":"Ada Lovelace","userPrincipalName":"ada@example.org","id":"user-oid"})");

    if (request.method == "GET" && path == QLatin1String("/v1.0/me/drive/special/approot/children")) {
        nlohmann::ordered_json value = nlohmann::ordered_json::array();
        // A folder whose name looks like a database file is in every listing, so a client must
        // tell entries apart by their "folder" or "file" member.
        value.push_back({{"name", "Folder.db"}, {"folder", {{"childCount", 0}}}});
        for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
            value.push_back(nlohmann::ordered_json::parse(item(it.key()).toStdString()));
        return oneDriveJson(200, QByteArray::fromStdString(nlohmann::ordered_json{{"value", value}}.dump()));
    }

    if (!path.startsWith(appFolderPrefix))
        return oneDriveJson(400, R"({"error":{"code":"invalidRequest"}})");
    // What remains is a name, perhaps followed by an action: "a.db:/content" is split below into
    // "a.db" and a content request.
    QString name = path.mid(appFolderPrefix.size());
    // Handled before the existence check, since an upload may create a new file.
    if (request.method == "POST" && name.endsWith(QLatin1String(":/createUploadSession"))) {
        name.chop(QStringLiteral(":/createUploadSession").size());
        const QString id = QStringLiteral("session-%1").arg(++m_serial);
        m_sessions.insert(id, Session{name, {}});
        return oneDriveJson(
            200, QByteArray::fromStdString(nlohmann::ordered_json{
                     {"uploadUrl", (m_http.baseUrl().toString() + QStringLiteral("/upload/") + id).toStdString()},
                     {"expirationDateTime",
                      "2030-01-01T00:00:00Z"}}.dump()));
    }
    const bool content = name.endsWith(QLatin1String(":/content"));
    if (content)
        name.chop(QStringLiteral(":/content").size());
    if (!m_files.contains(name))
        return oneDriveJson(404, R"({"error":{"code":"itemNotFound"}})");
    // The same name gives the raw bytes with ":/content" and the JSON description without it.
    if (request.method == "GET")
        return content ? FakeHttpServer::Response{200, {{"Content-Type", "application/octet-stream"}}, m_files[name]}
                       : oneDriveJson(200, item(name));
    if (request.method == "DELETE") {
        m_files.remove(name);
        return FakeHttpServer::Response{204, {}, {}};
    }
    return oneDriveJson(405, R"({"error":{"code":"notAllowed"}})");
}
