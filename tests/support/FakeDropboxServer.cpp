/*
 * Serves a Dropbox account from a map of files held in memory. A request passes the test's
 * intercept, then the OAuth server, then the token check, and only then reaches a file route; the
 * first of these that answers ends it. Uploads go through putFile(), which gives the file a new
 * rev, and a later upload in update mode must name that rev. Arguments are JSON, taken from a
 * header or from the body.
 */
#include "support/FakeDropboxServer.h"

#include "platform/UserDefaults.h"
#include "sync/SyncNames.h"

#include <QUrl>

using Json = nlohmann::ordered_json;

namespace {

FakeHttpServer::Response json(int status, const Json &body) {
    return FakeHttpServer::Response{
        status, {{"Content-Type", "application/json"}}, QByteArray::fromStdString(body.dump())};
}

// Refusals of a file operation share status 409 and the tag; the summary tells them apart.
FakeHttpServer::Response routeError(const char *summary) {
    return json(409, {{"error_summary", summary}, {"error", {{".tag", "path"}}}});
}

// The id is made from the name, so a file deleted and uploaded again under its name keeps its id
// but gets another rev.
Json metadata(const QString &name, const FakeDropboxServer::File &file) {
    return {{".tag", "file"},
            {"name", name.toStdString()},
            {"path_display", (QStringLiteral("/") + name).toStdString()},
            {"id", (QStringLiteral("id:") + name).toStdString()},
            {"rev", file.rev.toStdString()},
            {"size", file.content.size()}};
}

// Turns "/vault.json" into "vault.json", the form of the map's keys. A missing path, one that is
// not a string or one without the leading slash gives nullopt.
std::optional<QString> pathName(const Json &argument) {
    const auto path = argument.find("path");
    if (path == argument.end() || !path->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(path->get<std::string>());
    if (!text.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return text.mid(1);
}

} // namespace

FakeDropboxServer::FakeDropboxServer() {
    m_oauth.m_extraTokenFields = {
        {"scope", "account_info.read files.content.read"}, {"uid", "12345"}, {"account_id", accountId.toStdString()}};
    m_http.setHandler([this](const FakeHttpServer::Request &request) { return handle(request); });
}

void FakeDropboxServer::applySettings() const {
    namespace Names = SyncNames::Dropbox;
    const QString base = m_http.baseUrl().toString();
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(Names::appKeySetting, appKey);
    defaults.setObject(Names::authorizationUrlSetting, base + QStringLiteral("/authorize"));
    defaults.setObject(Names::tokenUrlSetting, base + QStringLiteral("/token"));
    // Both addresses lead to the same place, as handle() tells API and content calls apart by
    // route.
    defaults.setObject(Names::apiUrlSetting, base + QStringLiteral("/2"));
    defaults.setObject(Names::contentUrlSetting, base + QStringLiteral("/2"));
}

void FakeDropboxServer::putFile(const QString &name, const QByteArray &content) {
    // The counter goes up before use and is written in hexadecimal: from 0x100 the first rev is
    // "1010f1e2d3c". Writing the same content again changes the rev too.
    m_files[name] = File{content, QString::number(++m_revision, 16) + QStringLiteral("0f1e2d3c")};
}

// The map keeps names sorted, and the cursor is the index of the next entry. With five files and a
// page size of 2, the pages end with page:2, page:4 and page:5, and has_more is false only on the
// last.
FakeHttpServer::Response FakeDropboxServer::listPage(int start) {
    Json entries = Json::array();
    const QStringList names = m_files.keys();
    int index = start;
    for (; index < names.size() && index < start + m_pageSize; ++index)
        entries.push_back(metadata(names[index], m_files[names[index]]));
    return json(
        200, {{"entries", entries}, {"cursor", "page:" + std::to_string(index)}, {"has_more", index < names.size()}});
}

FakeHttpServer::Response FakeDropboxServer::handle(const FakeHttpServer::Request &request) {
    // Runs before any other check, so a test can replace any answer, token answers included;
    // nullopt lets the request go on.
    if (m_intercept) {
        if (std::optional<FakeHttpServer::Response> answer = m_intercept(request))
            return *answer;
    }
    // Comes before the token check, since a client asking for a token has none yet.
    if (std::optional<FakeHttpServer::Response> answer = m_oauth.handle(request))
        return *answer;
    if (!m_oauth.isAuthorized(request))
        return json(401, {{"error_summary", "expired_access_token/"}, {"error", {{".tag", "expired_access_token"}}}});

    const QString route = QUrl::fromEncoded(request.target).path();
    // An upload's body is the file itself, so its argument travels in the header; calls without
    // that header carry it in the body.
    const QByteArray argumentText =
        request.header("dropbox-api-arg").isEmpty() ? request.body : request.header("dropbox-api-arg");
    // Bad or empty JSON gives a discarded value instead of an exception. The account route never
    // reads it, and for the path routes it is no object, so they answer 400.
    const Json argument = Json::parse(argumentText.toStdString(), nullptr, false);

    if (route == QLatin1String("/2/users/get_current_account"))
        return json(200, {{"account_id", accountId.toStdString()},
                          {"name", {{"display_name", "Ada Lovelace"}}},
                          {"email", "ada@example.org"}});
    if (route == QLatin1String("/2/files/list_folder"))
        return listPage(0);
    if (route == QLatin1String("/2/files/list_folder/continue")) {
        const std::string cursor = argument.value("cursor", std::string());
        // The number starts after the five characters of "page:".
        if (cursor.rfind("page:", 0) != 0)
            return json(409, {{"error_summary", "reset/"}});
        return listPage(std::stoi(cursor.substr(5)));
    }

    // The routes below work on one file, so a request without a usable path gets 400 before its
    // route is looked at.
    const std::optional<QString> name = argument.is_object() ? pathName(argument) : std::nullopt;
    if (!name)
        return json(400, {{"error_summary", "bad path"}});
    if (route == QLatin1String("/2/files/get_metadata")) {
        if (!m_files.contains(*name))
            return routeError("path/not_found/..");
        return json(200, metadata(*name, m_files[*name]));
    }
    if (route == QLatin1String("/2/files/download")) {
        if (!m_files.contains(*name))
            return routeError("path/not_found/..");
        return FakeHttpServer::Response{
            200,
            {{"Content-Type", "application/octet-stream"},
             {"Dropbox-API-Result", QByteArray::fromStdString(metadata(*name, m_files[*name]).dump())}},
            m_files[*name].content};
    }
    if (route == QLatin1String("/2/files/upload")) {
        // Without a mode the upload counts as add. A mode that is not an object leaves the tag
        // empty and ends as a bad mode.
        const Json mode = argument.value("mode", Json{{".tag", "add"}});
        const std::string tag = mode.is_object() ? mode.value(".tag", std::string()) : std::string();
        const bool exists = m_files.contains(*name);
        // Add refuses any existing file, even one with equal content. Update needs the file to
        // exist with exactly the rev the client names, so a write based on an older state
        // conflicts. Overwrite passes in either case.
        if ((tag == "add" && exists) ||
            (tag == "update" && (!exists || m_files[*name].rev.toStdString() != mode.value("update", std::string()))))
            return routeError("path/conflict/file/..");
        if (tag != "add" && tag != "update" && tag != "overwrite")
            return json(400, {{"error_summary", "bad mode"}});
        putFile(*name, request.body);
        return json(200, metadata(*name, m_files[*name]));
    }
    if (route == QLatin1String("/2/files/delete_v2")) {
        if (!m_files.contains(*name))
            return routeError("path_lookup/not_found/..");
        // Taken before the removal, as the map's operator[] would afterwards insert an empty file
        // under that name.
        const Json deleted = metadata(*name, m_files[*name]);
        m_files.remove(*name);
        return json(200, {{"metadata", deleted}});
    }
    return json(400, {{"error_summary", "unknown route"}});
}
