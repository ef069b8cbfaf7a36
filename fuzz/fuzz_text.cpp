// The small text parsers: one-time-password addresses, expiry dates, hosts and field histories.
#include "FuzzSupport.h"
#include "foundation/ExpiryUtils.h"
#include "foundation/MiscUtils.h"
#include "foundation/XHistory.h"
#include "tools/OneTimePasswordModel.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    const OneTimePasswordModel &otp = OneTimePasswordModel::instance();
    if (const auto secret = otp.secretKeyFromString(text)) {
        // The clock is a fixed moment in milliseconds, so an input that fails once fails again on
        // the next run. No code at all is accepted; an empty one is not.
        const std::optional<QString> code = otp.passcodeForSecretKey(*secret, 1'700'000'000'000);
        if (code && code->isEmpty())
            FuzzSupport::failWith("an empty one-time code", bytes);
    }

    // The day order is set through a static call and outlasts this input. Setting it before both
    // parsers on each pass keeps an earlier input from deciding how this one is read.
    for (bool dayFirst : {false, true}) {
        ExpiryUtils::setDayFirst(dayFirst);
        ExpiryUtils::expiryMillisFromString(text);
        ExpiryUtils::expiryDateFromString(text);
    }

    // The sanitizer gets both the extracted host and the raw text, which reaches it without that
    // first step.
    const QString host = MiscUtils::hostForWebsite(text);
    MiscUtils::sanitizeHost(host);
    MiscUtils::sanitizeHost(text);

    // A history writes what it read, and the written form reads back the same.
    const XHistory history(text);
    if (const std::optional<QString> json = history.json()) {
        // The baseline is the first written form, not the input text, which may hold the same
        // history spelled differently.
        if (XHistory(*json).json() != json)
            FuzzSupport::failWith("history write -> read -> write is not stable", bytes);
    }
    return 0;
}
