#pragma once

#include "Error.h"
#include "GDriveDriverOAuth.h"
#include "GDriveDriverToken.h"

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>

class QNetworkAccessManager;

// The Drive REST client of one signed-in database: sends requests with the authorisation's access
// token, renews the token through the refresh token when it has lapsed or the API answers 401 (one
// renewal per request), and hands each renewed authorisation to the saver, which keeps it in the
// keychain.
//
// Requests are started on the main thread and answer there, once each: a 2xx status is a success;
// another status fails in SyncNames::GDrive::httpErrorDomain with the status as code; a refused
// renewal fails in the token error domain; a transport failure with its network error.
class GDriveDriverService : public std::enable_shared_from_this<GDriveDriverService> {
public:
    struct Request {
        QByteArray method = "GET";
        QUrl url;
        QByteArray contentType;
        QByteArray body;
    };
    struct Reply {
        int status = 0;
        QByteArray body;
        Error error;
    };
    using TokenSaver = std::function<void(const GDriveDriverToken &token)>;

    GDriveDriverService(const std::optional<GDriveDriverToken> &token, TokenSaver saver);

    // Any thread.
    bool canAuthorize() const;
    GDriveDriverToken token() const;

    // Main thread. Answers a function that aborts the request (its answer then is a cancellation).
    std::function<void()> perform(const Request &request, std::function<void(const Reply &reply)> done);

    // The one network access manager of the Google Drive requests, on the main thread.
    static QNetworkAccessManager *network();
    static GDriveDriverOAuth::Client oauthClient();

private:
    struct Operation;
    void send(const std::shared_ptr<Operation> &operation);
    void refreshThenSend(const std::shared_ptr<Operation> &operation);

    mutable std::mutex m_mutex; // guards the token
    std::optional<GDriveDriverToken> m_token;
    TokenSaver m_saver;
};
