#pragma once

#include "autofill/AutofillToken.h"

#include <QList>
#include <QString>
#include <optional>

class AutofillRequest;
class AutofillResponse;

// The access tokens issued to browser clients, in order of issue. Held in memory only: they are
// never written to settings, the keychain or disk, and die with the application. Tokens are never
// removed one by one; reset() drops them all. Main thread only.
class AutofillTokenStore {
public:
    // Adds a new token with the given lifetime in minutes (the setting "ask_password") and returns
    // its value.
    QString issueToken(qint64 askPassword);
    // Issues a token and puts its value, encrypted with the key and the request's nonce, into the
    // response's "token". Without a key or a nonce no token is issued.
    bool issueToken(qint64 askPassword, const AutofillRequest &request, AutofillResponse &response,
                    const std::optional<QString> &key);

    // Decrypts the request's "token" with the key and the request's nonce and looks for the first
    // token of that value. With requireUnexpired the token must also pass its expiry check (which
    // spends a one-check token); without, any issued token passes.
    bool validateToken(const AutofillRequest &request, const std::optional<QString> &key, bool requireUnexpired);

    // Ties the request's nonce to the issued token it carries. False for a replay: the token came
    // with that nonce before (or is worn out, AutofillToken::maxNonces). A request without a token,
    // or with one that matches no issued token, passes: its command decides what it may do.
    bool spendNonce(const AutofillRequest &request, const std::optional<QString> &key);

    void resetTokens() { m_tokens.clear(); }
    // Drops the tokens whose lifetime has run out (without spending one-check tokens).
    void pruneExpired();
    const QList<AutofillToken> &tokens() const { return m_tokens; }

private:
    // The first token of the request's decrypted "token" value, or null.
    AutofillToken *tokenOfRequest(const AutofillRequest &request, const std::optional<QString> &key);

    QList<AutofillToken> m_tokens;
};
