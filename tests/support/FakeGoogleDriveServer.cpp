/*
 * Plays Google's sign-in and the Drive file calls on a list of files in memory. approve() turns an
 * authorization address into a code, token() exchanges the code for an access and a refresh token,
 * and both tokens carry the scope that was approved. handle() looks up the scope of the access
 * token and passes it on, so that list(), create() and update() work only on files which that
 * scope reaches. Writes stamp the file with a time derived from a counter, not from the clock.
 */
#include "support/FakeGoogleDriveServer.h"

#include "platform/Crypto.h"
#include "platform/UserDefaults.h"
#include "sync/SyncNames.h"

#include <QDateTime>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

using DriveJson = nlohmann::json;
using Response = FakeHttpServer::Response;
namespace Names = SyncNames::GDrive;

namespace {

Response jsonResponse(int status, const DriveJson &body) {
    return Response{status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

// The status goes into the body as well, as the error's code.
Response apiError(int status, const char *message) {
    return jsonResponse(status, {{"error", {{"code", status}, {"message", message}}}});
}

// Percent sequences are fully decoded. A missing item gives an empty string, so callers cannot
// tell it from an empty one.
QString decoded(const QUrlQuery &query, const QString &name) {
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// The S256 transformation of PKCE: SHA-256 in URL-safe base64 without padding, so 32 bytes give 43
// characters. It must match the client's form exactly, as token() compares strings.
QString s256(const QString &verifier) {
    return QString::fromLatin1(
        Crypto::sha256(verifier.toUtf8()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

DriveJson fileJson(const FakeGoogleDriveServer::File &file) {
    DriveJson object = {{"kind", "drive#file"},
                        {"id", file.id.toStdString()},
                        {"name", file.name.toStdString()},
                        {"mimeType", file.mimeType.toStdString()},
                        {"modifiedTime", file.modifiedTime.toStdString()},
                        {"trashed", false},
                        {"parents", DriveJson::array({file.isAppData ? "appDataFolder" : "root-id"})}};
    // The checksum is computed from the current data on each call, so it follows every update.
    // With omitMd5 the field is left out altogether.
    if (!file.omitMd5)
        object["md5Checksum"] = Crypto::md5(file.data).toHex().toStdString();
    return object;
}

// The two scopes exclude each other: the app data scope does not reach ordinary files, nor the
// full scope app data. The whole string is compared, so a list of several scopes reaches nothing.
bool scopeReaches(const QString &scope, bool isAppData) {
    return isAppData ? scope == Names::appDataScope : scope == Names::fullScope;
}

} // namespace

FakeGoogleDriveServer::FakeGoogleDriveServer() {
    m_http.setHandler([this](const FakeHttpServer::Request &request) { return handle(request); });
}

// The authorization address is only given to the client: approve() handles it directly, and
// handle() has no route for it.
void FakeGoogleDriveServer::installSettings() const {
    UserDefaults &defaults = UserDefaults::standard();
    const QString base = baseUrl().toString();
    defaults.setObject(Names::authorizationUrlKey, base + QStringLiteral("/o/oauth2/auth"));
    defaults.setObject(Names::tokenUrlKey, base + QStringLiteral("/token"));
    defaults.setObject(Names::apiUrlKey, base);
    defaults.setObject(Names::clientIdKey, clientId);
}

// Removes more than installSettings() sets: a client secret, success page or legacy keychain item
// that a test stored goes too, and does not leak into the next test.
void FakeGoogleDriveServer::removeSettings() {
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &key : {Names::authorizationUrlKey, Names::tokenUrlKey, Names::apiUrlKey, Names::clientIdKey,
                               Names::clientSecretKey, Names::successPageUrlKey, Names::legacyKeychainItemKey})
        defaults.removeObject(key);
}

// Stands in for the user's consent. Gives the redirect address with state and code, as the browser
// would receive it, or nullopt if a parameter is missing or wrong or the redirect does not lead to
// 127.0.0.1.
std::optional<QUrl> FakeGoogleDriveServer::approve(const QUrl &authorizationUrl) {
    const QUrlQuery query(authorizationUrl);
    // Stored before the checks, so a refused request can be examined too.
    m_lastAuthorization = query;
    const QString redirect = decoded(query, QStringLiteral("redirect_uri"));
    if (decoded(query, QStringLiteral("response_type")) != QLatin1String("code") ||
        decoded(query, QStringLiteral("client_id")) != clientId ||
        decoded(query, QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
        decoded(query, QStringLiteral("state")).isEmpty() ||
        decoded(query, QStringLiteral("code_challenge")).isEmpty() ||
        !redirect.startsWith(QLatin1String("http://127.0.0.1:")))
        return std::nullopt;
    const QString code = QStringLiteral("code-%1").arg(m_codes.size() + 1);
    // token() later holds the exchange against this challenge and redirect, and grants this scope.
    m_codes.insert(
        code, {decoded(query, QStringLiteral("code_challenge")), redirect, decoded(query, QStringLiteral("scope"))});
    QUrl answer(redirect);
    QUrlQuery answerQuery;
    // The state goes back to the client, which can match the answer to its own request by it.
    answerQuery.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state")));
    answerQuery.addQueryItem(QStringLiteral("code"), code);
    answer.setQuery(answerQuery);
    return answer;
}

// Id and modification time in the argument are replaced. Names are not checked, so two files may
// share one, and file() then finds the one added first.
QString FakeGoogleDriveServer::addFile(const File &file) {
    File added = file;
    added.id = QStringLiteral("file-%1").arg(m_nextId++);
    touch(added);
    m_files.append(added);
    return added.id;
}

// Looks past the scopes and returns a copy; changing it does not change the stored file.
std::optional<FakeGoogleDriveServer::File> FakeGoogleDriveServer::file(const QString &name, bool isAppData) const {
    for (const File &file : m_files) {
        if (file.name == name && file.isAppData == isAppData)
            return file;
    }
    return std::nullopt;
}

// Each write moves the time on by one second, so writes made within the same real second still
// differ: with m_writes at 4, the next stamp is 1700000005000 ms.
void FakeGoogleDriveServer::touch(File &file) {
    file.modifiedTime =
        QDateTime::fromMSecsSinceEpoch(1700000000000 + 1000 * ++m_writes, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Gives null both for an unknown id and for a file outside the scope, so callers answer 404 to
// either. The pointer leads into m_files and holds only until a file is added or removed.
FakeGoogleDriveServer::File *FakeGoogleDriveServer::fileWithId(const QString &id, const QString &scope) {
    for (File &file : m_files) {
        if (file.id == id && scopeReaches(scope, file.isAppData))
            return &file;
    }
    return nullptr;
}

Response FakeGoogleDriveServer::handle(const FakeHttpServer::Request &request) {
    const QUrl target(QString::fromLatin1(request.target));
    const QString path = target.path();
    const QUrlQuery query(target);
    // Comes before the bearer check, because a token request carries no access token.
    if (path == QLatin1String("/token") && request.method == "POST")
        return token(request);

    const QByteArray authorization = request.header("authorization");
    // Skips the seven characters of "Bearer ", so "Bearer access-3" gives "access-3".
    const QString accessToken = QString::fromLatin1(authorization.mid(7));
    // With m_alwaysUnauthorized even a valid token gets 401, while the token route above still
    // works: a client can refresh and is refused again.
    if (m_alwaysUnauthorized || !authorization.startsWith("Bearer ") || !m_validAccessTokens.contains(accessToken))
        return apiError(401, "Invalid Credentials");
    const QString scope = m_validAccessTokens.value(accessToken);

    const QString filesPath = QStringLiteral("/drive/v3/files");
    const QString uploadPath = QStringLiteral("/upload/drive/v3/files");
    if (path == filesPath && request.method == "GET")
        return list(query, scope);
    if (path == uploadPath && request.method == "POST")
        return create(request, scope);
    if (path.startsWith(uploadPath + QLatin1Char('/')) && request.method == "PATCH")
        return update(path.mid(uploadPath.size() + 1), request, scope);
    // Here only a download (alt=media) and a deletion are answered; other requests for an existing
    // file fall through to the 404 at the end.
    if (path.startsWith(filesPath + QLatin1Char('/'))) {
        const QString id = path.mid(filesPath.size() + 1);
        File *file = fileWithId(id, scope);
        if (!file)
            return apiError(404, "File not found");
        if (request.method == "GET" && decoded(query, QStringLiteral("alt")) == QLatin1String("media"))
            return Response{200, {{"Content-Type", file->mimeType.toLatin1()}}, file->data};
        if (request.method == "DELETE") {
            // Compares with the id from the path, not through the file pointer, which no longer
            // holds once the list changes.
            m_files.removeIf([&id](const File &candidate) { return candidate.id == id; });
            return Response{204, {}, {}};
        }
    }
    if (path == QLatin1String("/drive/v3/about") && request.method == "GET")
        return jsonResponse(
            200, {{"kind", "drive#about"},
                  {"user",
                   {{"kind", "drive#user"}, {"displayName", "Test User"}, {"emailAddress", "test.user@example.com"}}}});
    return apiError(404, "Not found");
}

Response FakeGoogleDriveServer::token(const FakeHttpServer::Request &request) {
    const QUrlQuery form(QString::fromLatin1(request.body));
    const QString grant = decoded(form, QStringLiteral("grant_type"));
    const auto refused = [] {
        return jsonResponse(400, {{"error", "invalid_grant"}, {"error_description", "Bad Request"}});
    };
    // Checked before the grant, so a wrong client neither uses up a code nor counts as an
    // exchange.
    if (decoded(form, QStringLiteral("client_id")) != clientId)
        return jsonResponse(401, {{"error", "invalid_client"}});
    QString scope;
    DriveJson answer = DriveJson::object();
    if (grant == QLatin1String("authorization_code")) {
        // Refused exchanges count too, and the refresh token takes its number from here: after one
        // refusal, the first token granted is refresh-2.
        ++m_codeExchanges;
        const QString code = decoded(form, QStringLiteral("code"));
        if (!m_codes.contains(code))
            return refused();
        // Taking the code removes it, so it works once; a wrong verifier or redirect uses it up as
        // well.
        const PendingCode pending = m_codes.take(code);
        if (pending.redirectUri != decoded(form, QStringLiteral("redirect_uri")) ||
            pending.challenge != s256(decoded(form, QStringLiteral("code_verifier"))))
            return refused();
        scope = pending.scope;
        const QString refreshToken = QStringLiteral("refresh-%1").arg(m_codeExchanges);
        m_refreshTokens.insert(refreshToken, scope);
        answer["refresh_token"] = refreshToken.toStdString();
    } else if (grant == QLatin1String("refresh_token")) {
        // Counts attempts, refused ones included. The refresh token stays valid and the answer
        // brings no new one.
        ++m_refreshes;
        const QString refreshToken = decoded(form, QStringLiteral("refresh_token"));
        if (!m_refreshTokens.contains(refreshToken))
            return refused();
        scope = m_refreshTokens.value(refreshToken);
    } else {
        return jsonResponse(400, {{"error", "unsupported_grant_type"}});
    }
    // Numbered by the tokens issued so far, over both grants. Issuing one does not withdraw the
    // earlier ones.
    const QString accessToken = QStringLiteral("access-%1").arg(m_issued.size() + 1);
    m_issued.append(accessToken);
    m_validAccessTokens.insert(accessToken, scope);
    answer["access_token"] = accessToken.toStdString();
    answer["expires_in"] = 3599;
    answer["token_type"] = "Bearer";
    answer["scope"] = scope.toStdString();
    return jsonResponse(200, answer);
}

Response FakeGoogleDriveServer::list(const QUrlQuery &query, const QString &scope) {
    // Any other value of spaces, or none, means the ordinary files.
    const bool isAppData = decoded(query, QStringLiteral("spaces")) == Names::appDataSpace;
    if (!scopeReaches(scope, isAppData))
        return apiError(403, "Insufficient Permission");
    const QString q = decoded(query, QStringLiteral("q"));
    static const QRegularExpression exactName(QStringLiteral(R"(name = '((?:[^'\\]|\\.)*)')"));
    static const QRegularExpression containsName(QStringLiteral(R"(name contains '([^']*)')"));
    std::optional<QString> name;
    // Removes the query's escaping: the name in name = 'it\'s' becomes it's. The pattern accepts
    // an escaped quote inside the name, which would otherwise end it early.
    if (const QRegularExpressionMatch match = exactName.match(q); match.hasMatch())
        name = match.captured(1).replace(QRegularExpression(QStringLiteral(R"(\\(.))")), QStringLiteral("\\1"));
    std::optional<QString> prefix;
    // Drive matches "contains" on names as a prefix, and so does the filter below: 'vault*' finds
    // vault.json but not my-vault.json.
    if (const QRegularExpressionMatch match = containsName.match(q); match.hasMatch())
        prefix = match.captured(1).remove(QLatin1Char('*'));
    // Outside app data a query must name the root folder, so a driver that searches the whole
    // drive gets an error instead of extra files.
    const bool inRoot = q.contains(QLatin1String("'root' in parents"));
    if (!isAppData && !inRoot)
        return apiError(400, "The driver must stay in the root folder");

    // Both name conditions must hold when both are given; with neither, every file of the space is
    // found.
    QList<File> found;
    for (const File &file : std::as_const(m_files)) {
        if (file.isAppData == isAppData && (!name || file.name == *name) && (!prefix || file.name.startsWith(*prefix)))
            found.append(file);
    }
    // The page token is the index of the first file, and none means 0. With five files and a page
    // size of 2, the tokens are "2" and "4", and the third page carries none.
    const int start = decoded(query, QStringLiteral("pageToken")).toInt();
    DriveJson files = DriveJson::array();
    for (int i = start; i < found.size() && i < start + m_pageSize; ++i)
        files.push_back(fileJson(found[i]));
    DriveJson answer = {{"kind", "drive#fileList"}, {"files", files}};
    if (start + m_pageSize < found.size())
        answer["nextPageToken"] = QString::number(start + m_pageSize).toStdString();
    return jsonResponse(200, answer);
}

Response FakeGoogleDriveServer::create(const FakeHttpServer::Request &request, const QString &scope) {
    const QByteArray contentType = request.header("content-type");
    const qsizetype boundaryAt = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/related") || boundaryAt < 0)
        return apiError(400, "Expected a multipart upload");
    // The boundary is everything after "boundary=", nine characters, up to the end of the header.
    // In the body it stands behind two dashes.
    const QByteArray boundary = "--" + contentType.mid(boundaryAt + 9);
    // The metadata comes first, then the bytes up to the closing boundary.
    const qsizetype metaStart = request.body.indexOf("\r\n\r\n") + 4;
    const qsizetype metaEnd = request.body.indexOf("\r\n" + boundary, metaStart);
    const qsizetype dataStart = request.body.indexOf("\r\n\r\n", metaEnd) + 4;
    // Searched from the end, so the file's own bytes may contain the same sequence. For an empty
    // file this position equals dataStart.
    const qsizetype dataEnd = request.body.lastIndexOf("\r\n" + boundary + "--");
    // A search that fails gives -1, which becomes 3 after adding 4, hence the comparison with 4. A
    // missing closing boundary leaves dataEnd at -1, below dataStart.
    if (metaStart < 4 || metaEnd < 0 || dataStart < 4 || dataEnd < dataStart)
        return apiError(400, "Malformed multipart body");
    const DriveJson metadata =
        DriveJson::parse(request.body.mid(metaStart, metaEnd - metaStart).toStdString(), nullptr, false);
    if (!metadata.is_object())
        return apiError(400, "Malformed metadata");
    File file;
    file.name = QString::fromStdString(metadata.value("name", std::string()));
    file.mimeType = QString::fromStdString(metadata.value("mimeType", std::string("application/octet-stream")));
    const DriveJson parents = metadata.value("parents", DriveJson::array());
    // Only a single parent named appDataFolder makes it app data; a file without parents is an
    // ordinary one.
    file.isAppData = parents.size() == 1 && parents[0] == "appDataFolder";
    // Must come before the file is added: it keeps a refused file out of the list and ensures that
    // fileWithId() below finds the new one, whose result is dereferenced unchecked.
    if (!scopeReaches(scope, file.isAppData))
        return apiError(403, "Insufficient Permission");
    file.data = request.body.mid(dataStart, dataEnd - dataStart);
    const QString id = addFile(file);
    return jsonResponse(200, fileJson(*fileWithId(id, scope)));
}

Response FakeGoogleDriveServer::update(const QString &id, const FakeHttpServer::Request &request,
                                       const QString &scope) {
    File *file = fileWithId(id, scope);
    if (!file)
        return apiError(404, "File not found");
    // The whole body becomes the content, without multipart; name, type and id stay. touch()
    // leaves the list itself alone, so the pointer still holds for the answer.
    file->data = request.body;
    touch(*file);
    return jsonResponse(200, fileJson(*file));
}
