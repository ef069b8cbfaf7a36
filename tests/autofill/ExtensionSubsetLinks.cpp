// Links only the libraries the browser extension may use, never storage: that it builds at all is
// the main check; the run shows that each part of the subset works on its own.
#include "autofill/AutofillCipher.h"
#include "foundation/DomainModel.h"
#include "foundation/PasswordStrengthModel.h"
#include "tools/OTPGenerator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    auto check = [&failures](bool ok, const char *what) {
        if (!ok) {
            std::fprintf(stderr, "extension subset: %s failed\n", what);
            ++failures;
        }
    };

    // RFC 4226, appendix D: the first value of the test secret.
    const auto otp =
        OTPGenerator::create(QByteArrayLiteral("12345678901234567890"), OTPGenerator::defaultAlgorithm(), 6);
    check(otp && otp->generateOTPForCounter(0) == QStringLiteral("755224"), "one-time password");

    check(PasswordStrengthModel::instance().strengthOfPassword(QStringLiteral("correct horse")).has_value(),
          "strength");
    check(DomainModel::instance().domainForHost(QStringLiteral("www.example.co.uk")) == QStringLiteral("example.co.uk"),
          "registrable domain");

    const QString key = QString::fromLatin1(AutofillCipher::randomDataWithLength(32).toBase64());
    const QString nonce = QString::fromLatin1(AutofillCipher::randomDataWithLength(16).toBase64());
    const auto sealed = AutofillCipher::encryptString(QStringLiteral("secret"), key, nonce);
    check(AutofillCipher::decryptString(sealed, key, nonce) == QStringLiteral("secret"), "autofill cipher");
    return failures == 0 ? 0 : 1;
}
