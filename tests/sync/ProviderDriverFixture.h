#pragma once

#include "CloudTestFixture.h"
#include "platform/KeychainStore.h"
#include "platform/UserDefaults.h"
#include "support/FakeBrowser.h"
#include "support/FakeHttpServer.h"
#include "sync/OAuthTokens.h"
#include "sync/SyncError.h"

#include <QFile>

// An account of a provider kind whose driver talks to a local fake of the provider; the browser of
// the sign-in is a fake too. File operations run on the task queue while the main loop turns.
// An answer that never comes, for the time-out cases.
inline FakeHttpServer::Response silence() {
    FakeHttpServer::Response response;
    response.neverAnswer = true;
    return response;
}

class ProviderDriverTest : public CloudTest {
protected:
    // Signs the account in through the browser and waits for the outcome; true when it completed.
    bool signIn(Cloud &cloud) {
        cloud.authenticateFromController(nullptr);
        return waitUntil([&] { return !cloud.isAuthenticating(); }) && cloud.state() == Cloud::Authenticated;
    }

    // The configuration and settings files as stored.
    QByteArray storedSettingsText() {
        QFile config(m_owner.config().fileName());
        QFile defaults(UserDefaults::standard().fileName());
        UserDefaults::standard().synchronize();
        QByteArray text;
        if (config.open(QIODevice::ReadOnly))
            text += config.readAll();
        if (defaults.open(QIODevice::ReadOnly))
            text += defaults.readAll();
        return text;
    }

    static bool isSyncError(const Error &error, int code) { return SyncError::isSyncError(error, code); }

    FakeBrowser m_browser;
};

// Prints an error in a failed expectation.
inline std::string describe(const Error &error) {
    return error.toString().toStdString();
}
