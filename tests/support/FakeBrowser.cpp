/*
 * Takes the place of the browser by plugging a function into the sign-in's opener, which notes the
 * address and loads it with an asynchronous GET. The callbacks hold the state weakly, so one that
 * runs after the destructor finds nothing to write to. The mutex guards the address and the
 * status, which the getters read.
 */
#include "support/FakeBrowser.h"

#include "sync/OAuthLoopbackClient.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <mutex>

struct FakeBrowser::State {
    std::mutex mutex;
    QUrl opened;
    int status = 0;
    QNetworkAccessManager manager;
};

FakeBrowser::FakeBrowser() : m_d(std::make_shared<State>()) {
    std::weak_ptr<State> weak = m_d;
    OAuthLoopbackClient::browserOpenerSeam.plug([weak](const QUrl &url) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return false;
        {
            std::lock_guard lock(state->mutex);
            state->opened = url;
        }
        QNetworkRequest request(url);
        // Follows redirects, except from https to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = state->manager.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [weak, reply] {
            reply->deleteLater();
            if (const std::shared_ptr<State> alive = weak.lock()) {
                std::lock_guard lock(alive->mutex);
                // A load that ends without an HTTP answer has no such attribute and stores 0.
                alive->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            }
        });
        return true;
    });
}

FakeBrowser::~FakeBrowser() {
    OAuthLoopbackClient::browserOpenerSeam.plug([](const QUrl &url) { return QDesktopServices::openUrl(url); });
}

QUrl FakeBrowser::openedUrl() const {
    std::lock_guard lock(m_d->mutex);
    return m_d->opened;
}

int FakeBrowser::lastStatus() const {
    std::lock_guard lock(m_d->mutex);
    return m_d->status;
}
