#include "GDriveDriverService.h"

#include "Clock.h"
#include "GDriveDriverSettings.h"
#include "SyncNames.h"
#include "WebDavError.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <nlohmann/json.hpp>

namespace Names = SyncNames::GDrive;

namespace {

constexpr int statusUnauthorized = 401;

// The API's own message from its JSON error answer, else the status.
QString apiErrorText(int status, const QByteArray &body) {
    const nlohmann::json object = nlohmann::json::parse(body.toStdString(), nullptr, false);
    if (object.is_object()) {
        const auto error = object.find("error");
        if (error != object.end() && error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && message->is_string())
                return QString::fromStdString(message->get<std::string>());
        }
    }
    return QStringLiteral("HTTP %1").arg(status);
}

} // namespace

struct GDriveDriverService::Operation {
    Request request;
    std::function<void(const Reply &)> done;
    bool didRefresh = false;
    bool isCancelled = false;
    std::function<void()> abortCurrent;

    void finish(const Reply &reply) {
        std::function<void(const Reply &)> callback = std::move(done);
        done = nullptr;
        abortCurrent = nullptr;
        if (callback)
            callback(reply);
    }
};

GDriveDriverService::GDriveDriverService(const std::optional<GDriveDriverToken> &token, TokenSaver saver)
    : m_token(token), m_saver(std::move(saver)) {}

bool GDriveDriverService::canAuthorize() const {
    std::lock_guard lock(m_mutex);
    return m_token && m_token->canAuthorize();
}

GDriveDriverToken GDriveDriverService::token() const {
    std::lock_guard lock(m_mutex);
    return m_token.value_or(GDriveDriverToken());
}

QNetworkAccessManager *GDriveDriverService::network() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setTransferTimeout(Names::transferTimeoutMs);
    }
    return manager;
}

GDriveDriverOAuth::Client GDriveDriverService::oauthClient() {
    return {GDriveDriverSettings::authorizationUrl(), GDriveDriverSettings::tokenUrl(),
            GDriveDriverSettings::successPageUrl(), GDriveDriverSettings::clientId(),
            GDriveDriverSettings::clientSecret()};
}

std::function<void()> GDriveDriverService::perform(const Request &request, std::function<void(const Reply &)> done) {
    auto operation = std::make_shared<Operation>();
    operation->request = request;
    operation->done = std::move(done);
    if (token().needsRefresh(Clock::nowMs()))
        refreshThenSend(operation);
    else
        send(operation);
    return [operation] {
        if (!operation->done)
            return;
        operation->isCancelled = true;
        if (operation->abortCurrent)
            operation->abortCurrent();
        operation->finish(Reply{0, {}, WebDavError::cancelled()});
    };
}

void GDriveDriverService::refreshThenSend(const std::shared_ptr<Operation> &operation) {
    const GDriveDriverToken current = token();
    operation->didRefresh = true;
    if (current.refreshToken.isEmpty()) {
        operation->finish(Reply{0, {}, Error(Names::tokenErrorDomain, 0, SyncNames::notAuthorized)});
        return;
    }
    auto self = shared_from_this();
    operation->abortCurrent = GDriveDriverOAuth::refresh(
        network(), oauthClient(), current,
        [self, operation](const std::optional<GDriveDriverToken> &renewed, const Error &error) {
            if (operation->isCancelled)
                return;
            if (!renewed) {
                operation->finish(Reply{0, {}, error});
                return;
            }
            {
                std::lock_guard lock(self->m_mutex);
                self->m_token = renewed;
            }
            if (self->m_saver)
                self->m_saver(*renewed);
            self->send(operation);
        });
}

void GDriveDriverService::send(const std::shared_ptr<Operation> &operation) {
    const Request &request = operation->request;
    QNetworkRequest networkRequest(request.url);
    networkRequest.setRawHeader("Authorization", "Bearer " + token().accessToken.toUtf8());
    networkRequest.setTransferTimeout(Names::transferTimeoutMs);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    QNetworkReply *reply = network()->sendCustomRequest(networkRequest, request.method, request.body);
    operation->abortCurrent = [pointer = QPointer<QNetworkReply>(reply)] {
        if (pointer)
            pointer->abort();
    };
    auto self = shared_from_this();
    QObject::connect(reply, &QNetworkReply::finished, reply, [self, operation, reply] {
        reply->deleteLater();
        if (operation->isCancelled)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status == 0) {
            operation->finish(Reply{0, {}, WebDavError::transport(reply->error(), reply->errorString(), false)});
            return;
        }
        if (status == statusUnauthorized && !operation->didRefresh && !self->token().refreshToken.isEmpty()) {
            // The access token may have been revoked early; one renewal, then the API's word stands.
            self->refreshThenSend(operation);
            return;
        }
        if (status < 200 || status > 299) {
            operation->finish(Reply{status, body, Error(Names::httpErrorDomain, status, apiErrorText(status, body))});
            return;
        }
        operation->finish(Reply{status, body, Error()});
    });
}
