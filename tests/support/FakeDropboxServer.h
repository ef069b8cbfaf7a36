#pragma once

#include "support/FakeHttpServer.h"
#include "support/FakeOAuthServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// A local stand-in for Dropbox's OAuth endpoints and the API version 2 routes the driver uses
// (metadata, download, upload with its write modes, list folder in pages, delete, current account).
// Files sit at the root; each write gives a new "rev". Requests without the current token get 401.
class FakeDropboxServer {
public:
    static inline const QString appKey = QStringLiteral("kestrovatestkey");
    static inline const QString accountId = QStringLiteral("dbid:AAH4f99T0taONIb-OurWxbNQ6ywGRopQngc");

    FakeDropboxServer();

    // Points the driver's settings (addresses and application key) at this server.
    void applySettings() const;

    FakeHttpServer &http() { return m_http; }
    FakeOAuthServer &oauth() { return m_oauth; }

    struct File {
        QByteArray content;
        QString rev;
    };
    QMap<QString, File> m_files; // by name, without the leading "/"
    // Entries per listing page.
    int m_pageSize = 1000;
    std::function<std::optional<FakeHttpServer::Response>(const FakeHttpServer::Request &)> m_intercept;

    void putFile(const QString &name, const QByteArray &content);

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request &request);
    FakeHttpServer::Response listPage(int start);

    FakeHttpServer m_http;
    FakeOAuthServer m_oauth{appKey};
    int m_revision = 0x100;
};
