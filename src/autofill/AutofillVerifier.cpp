/*
 * Proves knowledge of the shared key by encrypting a nonce under it. Requests and replies follow
 * the same path: signing makes a nonce and attaches it with its verifier, and verifying hands both
 * to isValid(), which decrypts and compares.
 */
#include "autofill/AutofillVerifier.h"

#include "autofill/AutofillCipher.h"
#include "autofill/AutofillConstants.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponse.h"
#include "platform/Crypto.h"

QString AutofillVerifier::generateNonce() {
    return AutofillCipher::base64Lines(AutofillCipher::randomDataWithLength(AutofillConstants::nonceLength));
}

std::optional<QString> AutofillVerifier::verifierForNonce(const QString &nonce, const QString &key) {
    // The nonce is both the text and the initialisation vector, so isValid() needs nothing beyond
    // the pair and the key.
    return AutofillCipher::encryptString(nonce, key, nonce);
}

bool AutofillVerifier::isValid(const std::optional<QString> &nonce, const std::optional<QString> &verifier,
                               const std::optional<QString> &key) {
    // An empty nonce would "decrypt" to itself without any key.
    if (!nonce || nonce->isEmpty() || !verifier || !key)
        return false;
    std::optional<QString> decrypted = AutofillCipher::decryptString(verifier, *key, *nonce);
    // A verifier that cannot be decrypted is an ordinary refusal, like a wrong one.
    if (!decrypted)
        return false;
    return Crypto::constantTimeEquals(decrypted->toUtf8(), nonce->toUtf8());
}

void AutofillVerifier::signRequest(AutofillRequest &request, const QString &key) {
    const QString nonce = generateNonce();
    request.setNonce(nonce);
    // The verifier must come from the very nonce set above. With an unusable key it has no value,
    // and isValid() then rejects the request.
    request.setVerifier(verifierForNonce(nonce, key));
}

bool AutofillVerifier::verifyRequest(const AutofillRequest &request, const std::optional<QString> &key) {
    return isValid(request.nonce(), request.verifier(), key);
}

void AutofillVerifier::signResponse(AutofillResponse &response, const QString &key) {
    const QString nonce = generateNonce();
    response.setNonce(nonce);
    response.setVerifier(verifierForNonce(nonce, key));
}

bool AutofillVerifier::verifyResponse(const AutofillResponse &response, const std::optional<QString> &key) {
    return isValid(response.nonce(), response.verifier(), key);
}
