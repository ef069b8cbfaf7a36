/*
 * Turns the account fields as typed into addresses and JSON, and reads them back from JSON. The
 * fields keep the raw text; cleaning happens on use, when the static helpers split the host text
 * into a server name and a leading folder and join that folder with the local path. urlForPath()
 * puts the address together, and urlForFileName(), baseUrl() and isValid() go through it, so its
 * checks decide what counts as an address.
 */
#include "sync/WebDavSettings.h"

#include "foundation/JsonUtils.h"
#include "foundation/StringUtils.h"

#include <nlohmann/json.hpp>

namespace {

using Json = JsonUtils::Json;

const char *const protocolKey = "protocol";
const char *const hostKey = "host";
const char *const portKey = "port";
const char *const localPathKey = "localPath";
const char *const userNameKey = "userName";
const char *const passwordKey = "password";
const char *const cloudKey = "cloud";

const QString http = QStringLiteral("http");
const QString https = QStringLiteral("https");

std::optional<Json> jsonText(const std::optional<QString> &text) {
    if (!text)
        return std::nullopt;
    return Json(text->toStdString());
}

bool isEmpty(const std::optional<QString> &text) {
    return !text || text->isEmpty();
}

} // namespace

WebDavSettings::WebDavSettings(const QString &jsonString) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so one test covers both cases.
    const Json root = Json::parse(jsonString.toStdString(), nullptr, false);
    if (!root.is_object())
        return;
    protocol = JsonUtils::stringForKey(root, protocolKey);
    host = JsonUtils::stringForKey(root, hostKey);
    port = JsonUtils::stringForKey(root, portKey);
    localPath = JsonUtils::stringForKey(root, localPathKey);
    userName = JsonUtils::stringForKey(root, userNameKey);
    password = JsonUtils::stringForKey(root, passwordKey);
    cloud = JsonUtils::stringForKey(root, cloudKey);
}

std::optional<QString> WebDavSettings::toJsonString() const {
    Json root = Json::object();
    JsonUtils::setJsonObject(root, jsonText(protocol), protocolKey);
    JsonUtils::setJsonObject(root, jsonText(host), hostKey);
    JsonUtils::setJsonObject(root, jsonText(port), portKey);
    JsonUtils::setJsonObject(root, jsonText(localPath), localPathKey);
    JsonUtils::setJsonObject(root, jsonText(userName), userNameKey);
    JsonUtils::setJsonObject(root, jsonText(cloud), cloudKey);
    // dump() throws when a string is not valid UTF-8; the caller then gets nullopt instead of an
    // exception.
    try {
        return QString::fromStdString(root.dump());
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

bool WebDavSettings::isValid() const {
    return !isEmpty(userName) && !isEmpty(password) && urlForFileName(std::nullopt).has_value();
}

std::optional<QUrl> WebDavSettings::urlForFileName(const std::optional<QString> &fileName) const {
    return urlForPath(trueLocalPathForHost(host, localPath), fileName);
}

std::optional<QUrl> WebDavSettings::baseUrl() const {
    return urlForPath(std::nullopt, std::nullopt);
}

qint64 WebDavSettings::portValue() const {
    return port ? StringUtils::intValue(*port) : 0;
}

std::optional<QUrl> WebDavSettings::urlForPath(const std::optional<QString> &path,
                                               const std::optional<QString> &fileName) const {
    if (isEmpty(protocol) || isEmpty(host))
        return std::nullopt;
    // Only web addresses: the account's address is where the password is sent.
    if (*protocol != http && *protocol != https)
        return std::nullopt;
    const QString trueHost = trueHostForHost(host);
    if (trueHost.isEmpty())
        return std::nullopt;

    QUrl url;
    url.setScheme(*protocol);
    // Strict mode repairs nothing: a host with forbidden characters leaves the address invalid,
    // and the check at the end turns that into nullopt.
    url.setHost(trueHost, QUrl::StrictMode);
    const qint64 portNumber = portValue();
    if (portNumber < 0 || portNumber > 65535)
        return std::nullopt;
    // A port that the scheme implies is left out, so https with 443 gives the same address as
    // https with no port, while 8443 is written out.
    const bool isDefaultPort = (*protocol == http && portNumber == 80) || (*protocol == https && portNumber == 443);
    if (portNumber != 0 && !isDefaultPort)
        url.setPort(int(portNumber));

    // Both parts get their own leading slash, so a path must come in without one: "files" and
    // "a.db" give "/files/a.db", and no path with "a.db" gives "/a.db".
    QString urlPath;
    if (!isEmpty(path))
        urlPath = QLatin1Char('/') + *path;
    if (!isEmpty(fileName))
        urlPath += QLatin1Char('/') + *fileName;
    // Decoded mode takes a percent sign as a plain character, so a name holding "%20" is not read
    // as a space.
    if (!urlPath.isEmpty())
        url.setPath(urlPath, QUrl::DecodedMode);

    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString WebDavSettings::pathForFileName(const std::optional<QString> &fileName) const {
    const std::optional<QUrl> url = urlForFileName(fileName);
    return url ? url->path(QUrl::FullyDecoded) : QString();
}

QStringList WebDavSettings::paths() const {
    const QString folder = trueLocalPathForHost(host, localPath);
    QStringList result;
    if (folder.isEmpty())
        return result;
    const QStringList parts = folder.split(QLatin1Char('/'));
    // Takes the first n parts for growing n: "a/b/c" gives "/a", "/a/b" and "/a/b/c", so a parent
    // comes before its children.
    for (qsizetype n = 1; n <= parts.size(); ++n)
        result << QLatin1Char('/') + parts.first(n).join(QLatin1Char('/'));
    return result;
}

QString WebDavSettings::sanitizedPath(const std::optional<QString> &text) {
    if (!text)
        return QString();
    QString path = *text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == QLatin1Char('/'))
        ++start;
    qsizetype end = path.size();
    // Stopping at start keeps the length from going negative when the text is slashes alone: "//"
    // ends with both at 2 and gives an empty result.
    while (end > start && path.at(end - 1) == QLatin1Char('/'))
        --end;
    return path.mid(start, end - start);
}

QString WebDavSettings::trueHostForHost(const std::optional<QString> &host) {
    const QString sanitized = sanitizedPath(host);
    const qsizetype slash = sanitized.indexOf(QLatin1Char('/'));
    return slash < 0 ? sanitized : sanitized.left(slash);
}

QString WebDavSettings::trueLocalPathForHost(const std::optional<QString> &host,
                                             const std::optional<QString> &localPath) {
    const QString sanitizedHost = sanitizedPath(host);
    const QString sanitizedFolder = sanitizedPath(localPath);
    const qsizetype slash = sanitizedHost.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return sanitizedFolder;
    // For host "dav.example.com/remote" and folder "/files/" this joins "remote" and "files" to
    // "remote/files". With no folder the join is "remote/", and the outer cleaning removes the end
    // slash.
    return sanitizedPath(sanitizedHost.mid(slash + 1) + QLatin1Char('/') + sanitizedFolder);
}
