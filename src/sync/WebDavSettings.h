#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// One WebDAV account of one database: where its folder is, who signs in, and the preset provider it
// came from. Builds the addresses of the folder and its files and checks that the account is complete.
// Its JSON form is what the database configuration stores; that form never holds the password, which
// lives in the keychain. Every field is the text as typed and may be absent. A plain value.
class WebDavSettings {
public:
    WebDavSettings() = default;
    // Reads the JSON form (also the "password" key of earlier versions); text that is not a JSON
    // object gives settings with every field absent.
    explicit WebDavSettings(const QString &jsonString);

    // One compact JSON object with every key but the password, null for absent fields.
    std::optional<QString> toJsonString() const;

    // "http" or "https".
    std::optional<QString> protocol;
    // May carry a folder path after its first "/", and backslashes in place of slashes.
    std::optional<QString> host;
    // Its integer value counts; 0 (also for no digits) means no port.
    std::optional<QString> port;
    // The folder of the database files; backslashes and slashes at either end allowed.
    std::optional<QString> localPath;
    std::optional<QString> userName;
    std::optional<QString> password;
    // Title of the preset provider; absent for a custom server.
    std::optional<QString> cloud;

    // A user name, a password and an address for the folder.
    bool isValid() const;

    // The address of the file in the account's folder, or of the folder itself without a name.
    std::optional<QUrl> urlForFileName(const std::optional<QString> &fileName) const;
    // Scheme, host and port only.
    std::optional<QUrl> baseUrl() const;
    // None without a protocol or a host, or when the parts make no valid address.
    std::optional<QUrl> urlForPath(const std::optional<QString> &path, const std::optional<QString> &fileName) const;
    // The decoded path of urlForFileName(): "/", the folder, "/", the name. Empty without an address.
    QString pathForFileName(const std::optional<QString> &fileName) const;
    // The folder and its ancestors, top first, each beginning with "/"; empty for the root folder.
    QStringList paths() const;

    // The port's integer value as typed: optional white space and sign, then digits.
    qint64 portValue() const;

    // Backslashes become slashes, and slashes at the start and end go; absent text gives "".
    static QString sanitizedPath(const std::optional<QString> &text);
    // The host without anything from its first "/" on.
    static QString trueHostForHost(const std::optional<QString> &host);
    // A path typed after the host, then the folder.
    static QString trueLocalPathForHost(const std::optional<QString> &host, const std::optional<QString> &localPath);

    bool operator==(const WebDavSettings &other) const = default;
};
