// The autofill server's request parser and the decryption of items a client sends or receives.
#include "FuzzSupport.h"
#include "autofill/AFAccount.h"
#include "autofill/AFCard.h"
#include "autofill/AutofillCipher.h"
#include "autofill/AutofillRequest.h"
#include "autofill/AutofillResponse.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // What a request reads it writes again, and the written form reads back the same.
    const AutofillRequest request = AutofillRequest::fromData(bytes);
    const QByteArray written = request.data();
    if (AutofillRequest::fromData(written).data() != written)
        FuzzSupport::failWith("request write -> read -> write is not stable", bytes);

    // Items decrypt with a fixed key and the nonce the message carries, as the server does.
    const QString key = QStringLiteral("MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=");
    const QString iv = request.nonce().value_or(QStringLiteral("MDEyMzQ1Njc4OWFiY2RlZg=="));
    AutofillResponse response = AutofillResponse::fromData(bytes);
    for (AFAccount account : response.accounts().value_or(QList<AFAccount>()))
        account.decryptWithKey(key, iv);
    for (AFCard card : response.cards().value_or(QList<AFCard>()))
        card.decryptWithKey(key, iv);
    if (request.key())
        AutofillCipher::decryptString(request.key(), key, iv);
    return 0;
}
