#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

// A real WebDAV server for tests, on 127.0.0.1 and a free port, serving a fresh temporary folder
// with Basic authentication; the configuration is written by the test, into that folder. start() waits (bounded) until
// the port answers; the destructor stops the server and never leaves its process behind, even when the test program
// dies.
class WebDavServer {
public:
    enum class Kind {
        Rclone,   // rclone serve webdav
        Apache,   // Apache httpd with mod_dav and mod_dav_fs
        Nginx,    // nginx with its dav module and dav-ext (PROPFIND): no entity tags, dates to the second
        Lighttpd, // lighttpd with mod_webdav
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
    // Writes a file into the served folder behind the server's back, as left by earlier work: its
    // folders made, its time set, owned by the server's account. rclone sees it only in a folder it
    // has not listed yet.
    bool placeFile(const QString &relativePath, const QByteArray &bytes, const QDateTime &modified);

    static QString name(Kind kind);
    // Every kind, for tests that run over each.
    static QList<Kind> kinds();

private:
    class Private;
    std::unique_ptr<Private> m_d;
};
