#pragma once

#include "support/AutofillTestClient.h"
#include "support/ManagerFixture.h"

#include "autofill/AFAccount.h"
#include "autofill/AutofillHandler.h"
#include "autofill/AutofillService.h"
#include "autofill/MGHTTPServer.h"
#include "foundation/SettingsModel.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

// The autofill service on a private port over a private Documents folder and keychain, with window
// hooks that only record what they were asked, and a client that speaks the protocol on its own.
class AutofillServerTest : public ManagerTest {
protected:
    struct SaveRequest {
        QString host, href;
        AFAccount account;
        QList<AFAccount> outdated;
    };
    struct ChangeRequest {
        QString host, password;
        QList<AFAccount> accounts;
    };

    static quint16 servicePort() {
        static const quint16 port = [] {
            // A port that is free now; the service reads it from the environment once.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            const quint16 free = probe.serverPort();
            probe.close();
            qputenv("KST_AUTOFILL_PORT", QByteArray::number(free));
            // The socket of the extension's channel, in a runtime folder of this run alone.
            static QTemporaryDir runtime;
            qputenv("KST_AUTOFILL_SOCKET",
                    QFile::encodeName(runtime.filePath(QStringLiteral("kestrova/autofill.sock"))));
            return free;
        }();
        return port;
    }

    static AutofillService &service() {
        servicePort();
        return AutofillService::instance();
    }
    static AutofillHandler &handler() { return service().handler(); }

    void SetUp() override {
        ManagerTest::SetUp();
        SettingsModel::instance().setAskPassword(30);
        spinEventLoop(5);
        service().start();
        ASSERT_TRUE(service().isRunning());
        service().eraseData();
        handler().desktopDidUnlock(Update{});
        handler().setAuthorizationResult(RottenBool(false, 30));
        service().server().setLimits(MGHTTPServer::defaultMaxHeaderBytes, MGHTTPServer::defaultMaxRequestBytes,
                                     MGHTTPServer::defaultTimeoutMs, MGHTTPServer::defaultMaxConnections);
        AutofillHooks hooks;
        hooks.authorize = [this] {
            ++m_authorizeCalls;
            return true;
        };
        hooks.savePassword = [this](const QString &host, const QString &href, const AFAccount &account,
                                    const QList<AFAccount> &outdated) {
            m_saveRequests.append({host, href, account, outdated});
        };
        hooks.changePassword = [this](const QString &host, const QString &newPassword,
                                      const QList<AFAccount> &accounts) {
            m_changeRequests.append({host, newPassword, accounts});
        };
        service().setHooks(hooks);
    }

    void TearDown() override {
        service().setHooks({});
        ManagerTest::TearDown();
    }

    // A web login that takes part in autofill.
    static qint32 addLogin(Model &model, const QString &title, const QString &login, const QString &pass,
                           const QString &website, bool star = false) {
        XCardBuilder builder;
        builder.setTitle(title).setHasStar(star);
        if (!login.isEmpty())
            builder.addFieldWithName(QStringLiteral("Login"), login, QStringLiteral("login"));
        if (!pass.isEmpty())
            builder.addFieldWithName(QStringLiteral("Password"), pass, QStringLiteral("password"));
        if (!website.isEmpty())
            builder.addFieldWithName(QStringLiteral("Website"), website, QStringLiteral("website"));
        builder.setAutofill(1);
        const XCardPtr card = builder.scoreAndBuild();
        qint32 itemId = 0;
        model.executeTransaction([&](Model &m) {
            itemId = m.saveCard(card);
            return true;
        });
        return itemId;
    }

    // A client that has shaken hands and holds a token.
    AutofillTestClient authorizedClient(QString *token) {
        AutofillTestClient client(servicePort());
        EXPECT_TRUE(client.handshake());
        const std::optional<QString> issued = client.authenticate(password);
        EXPECT_TRUE(issued.has_value());
        *token = issued.value_or(QString());
        return client;
    }

    // Lets the edits queued after a reply run.
    static void runQueuedEdits() { spinEventLoop(30); }

    int m_authorizeCalls = 0;
    QList<SaveRequest> m_saveRequests;
    QList<ChangeRequest> m_changeRequests;
};
