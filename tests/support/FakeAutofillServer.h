#pragma once

#include "support/FakeHttpServer.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// A stand-in for the application's autofill server on a free loopback port, for testing the
// browser extension's client. It decrypts and encrypts with OpenSSL directly, sharing no code with
// the protocol classes, and records every request with its secret fields in clear.
class FakeAutofillServer {
public:
    using Json = nlohmann::ordered_json;

    struct Received {
        QString type;
        bool verified = false; // nonce and verifier made with the key the server held
        Json raw;              // the request as sent
        Json clear;            // url, href, password, fastUnlock, token and account decrypted
    };

    struct Account {
        QString login;
        QString password;
        QString title;
        QString oneTimePassword;
    };

    FakeAutofillServer();
    quint16 port() const;

    // What the server knows and answers.
    QString m_masterPassword = QStringLiteral("correct horse");
    QString m_fastUnlockSymbols; // empty: fast unlock is off
    qint64 m_fastUnlockMode = 1;
    bool m_canAuthorize = false;
    QString m_token = QStringLiteral("token-0123456789");
    QList<QPair<QString, Account>> m_accounts; // host, account
    // Replies to requests with these types are answered with an empty body.
    QStringList m_emptyBodyTypes;

    const QList<Received> &received() const { return m_received; }
    QStringList receivedTypes() const;
    const std::optional<QString> &key() const { return m_key; }
    void forgetKey() { m_key.reset(); }
    // Forgets the requests and the accounts; keeps the key and the port.
    void reset() {
        m_received.clear();
        m_accounts.clear();
        m_emptyBodyTypes.clear();
        m_canAuthorize = false;
        m_fastUnlockSymbols.clear();
    }

    static std::optional<QString> encrypt(const QString &text, const QString &key, const QString &iv);
    static std::optional<QString> decrypt(const QString &text, const QString &key, const QString &iv);

private:
    FakeHttpServer::Response handle(const FakeHttpServer::Request &request);
    Json reply(const Received &request, const QString &nonce);

    FakeHttpServer m_http;
    std::optional<QString> m_key;
    QList<Received> m_received;
};
