/*
 * Issues tokens into m_tokens and later finds the one a request carries. The token travels
 * encrypted under the shared key with the request's own nonce, so validateToken() and spendNonce()
 * both go through tokenOfRequest(), which decrypts it and compares the text with each stored
 * value.
 */
#include "autofill/AutofillTokenStore.h"

#include "autofill/AutofillCipher.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponse.h"
#include "platform/Crypto.h"

QString AutofillTokenStore::issueToken(qint64 askPassword) {
    m_tokens.append(AutofillToken(askPassword));
    return m_tokens.constLast().value();
}

bool AutofillTokenStore::issueToken(qint64 askPassword, const AutofillRequest &request, AutofillResponse &response,
                                    const std::optional<QString> &key) {
    if (!key || !request.nonce())
        return false;
    // Encrypt before issuing, so a key that cannot encrypt leaves no token behind.
    AutofillToken token(askPassword);
    std::optional<QString> encrypted = AutofillCipher::encryptString(token.value(), *key, *request.nonce());
    if (!encrypted)
        return false;
    m_tokens.append(token);
    response.setToken(encrypted);
    return true;
}

// The result points into m_tokens: use it before the list is changed, and do not keep it.
AutofillToken *AutofillTokenStore::tokenOfRequest(const AutofillRequest &request, const std::optional<QString> &key) {
    if (!key || !request.nonce() || !request.token())
        return nullptr;
    std::optional<QString> value = AutofillCipher::decryptString(request.token(), *key, *request.nonce());
    if (!value || value->isEmpty())
        return nullptr;
    const QByteArray presented = value->toUtf8();
    AutofillToken *match = nullptr;
    // Every token is compared, so the time taken says nothing about which one came close.
    for (AutofillToken &token : m_tokens) {
        // The comparison stands before !match so that && cannot skip it once a match is found;
        // !match then keeps the first one.
        if (Crypto::constantTimeEquals(token.value().toUtf8(), presented) && !match)
            match = &token;
    }
    return match;
}

bool AutofillTokenStore::validateToken(const AutofillRequest &request, const std::optional<QString> &key,
                                       bool requireUnexpired) {
    AutofillToken *match = tokenOfRequest(request, key);
    if (!match)
        return false;
    // The check runs on the stored token, not a copy, so a spent one-check token stays spent.
    // Without requireUnexpired it is not called and nothing is spent.
    return requireUnexpired ? !match->isExpired() : true;
}

bool AutofillTokenStore::spendNonce(const AutofillRequest &request, const std::optional<QString> &key) {
    AutofillToken *token = tokenOfRequest(request, key);
    if (!token)
        return true;
    // The bytes, not the text: the initialisation vector is what a replay reuses.
    return token->spendNonce(AutofillCipher::decodeBase64(*request.nonce()));
}

void AutofillTokenStore::pruneExpired() {
    // hasExpired() is used because isExpired() would use up one-check tokens during a mere
    // clean-up.
    m_tokens.removeIf([](const AutofillToken &token) { return token.hasExpired(); });
}
