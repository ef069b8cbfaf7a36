#pragma once

#include <QString>
#include <QUrl>
#include <memory>

// A real WebDAV server for tests, on 127.0.0.1 and a free port, serving a fresh temporary folder
// with Basic authentication. start() waits (bounded) until the port answers; the destructor stops
// the server and never leaves its process behind, even when the test program dies.
class WebDavServer {
public:
    enum class Kind {
        Rclone, // rclone serve webdav
        Apache, // Apache httpd with mod_dav and mod_dav_fs
    };

    explicit WebDavServer(Kind kind, QString user = QStringLiteral("kestrova"),
                          QString password = QStringLiteral("s3cret pass"));
    ~WebDavServer();
    WebDavServer(const WebDavServer &) = delete;
    WebDavServer &operator=(const WebDavServer &) = delete;

    // Starts the server; false with a reason when it did not come up in time.
    bool start(QString *failure = nullptr);
    void stop();

    Kind kind() const;
    QUrl baseUrl() const; // http://127.0.0.1:<port>, no path
    QString user() const;
    QString password() const;
    // The folder the server serves.
    QString rootPath() const;

    static QString name(Kind kind);

private:
    class Private;
    std::unique_ptr<Private> m_d;
};
