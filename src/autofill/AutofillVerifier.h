#pragma once

#include <QString>
#include <optional>

class AutofillRequest;
class AutofillResponse;

// Nonces and verifiers of the autofill protocol. A nonce is base64 of 16 fresh random bytes; its
// verifier is the nonce text encrypted under the shared key with the nonce itself as initialisation
// vector, so only a holder of the key can make one. Nothing is remembered: a pair made once with a
// key verifies every time it is presented. Stateless; any thread.
class AutofillVerifier {
public:
    static QString generateNonce();
    // No value when the key is unusable.
    static std::optional<QString> verifierForNonce(const QString &nonce, const QString &key);
    // True only when nonce, verifier and key are all present and the verifier decrypts to the nonce;
    // the comparison takes the same time wherever the texts differ.
    static bool isValid(const std::optional<QString> &nonce, const std::optional<QString> &verifier,
                        const std::optional<QString> &key);

    // The client's side: a fresh nonce and its verifier on an outgoing request.
    static void signRequest(AutofillRequest &request, const QString &key);
    static bool verifyRequest(const AutofillRequest &request, const std::optional<QString> &key);
    // The application's side: a fresh nonce and its verifier on a reply to a verified request.
    static void signResponse(AutofillResponse &response, const QString &key);
    static bool verifyResponse(const AutofillResponse &response, const std::optional<QString> &key);
};
