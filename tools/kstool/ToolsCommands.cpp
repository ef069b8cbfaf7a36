/*
 * Answers small questions without opening a database: a one-time passcode, the strength of a
 * password, the time an expiry text stands for. The commands check their arguments, pass the text
 * to a shared model or utility and print what it returns. Code 1 means wrong usage, 2 input that
 * could not be used.
 */
#include "Commands.h"

#include "foundation/ExpiryUtils.h"
#include "foundation/PasswordStrengthModel.h"
#include "tools/OneTimePasswordModel.h"

#include <QFile>

int runOtpCommand(const QStringList &arguments) {
    QStringList rest = arguments;
    const QString time = takeOption(rest, QStringLiteral("--time"));
    bool timeOk = true;
    // Text that is no whole number clears timeOk and ends in the usage text; without the option
    // timeOk stays true and the 0 is never used.
    const qint64 seconds = time.isEmpty() ? 0 : time.toLongLong(&timeOk);
    if (rest.size() != 1 || !timeOk)
        return usage(QStringLiteral("otp <SECRET|otpauth://...> [--time UNIX_SECONDS]"));
    const OneTimePasswordModel &model = OneTimePasswordModel::instance();
    const auto key = model.secretKeyFromString(rest.first());
    if (!key) {
        err() << "no one-time-password secret in the text" << Qt::endl;
        return 2;
    }
    // The option counts seconds, the model milliseconds: --time 59 is passed on as 59000.
    const auto code =
        time.isEmpty() ? model.passcodeForSecretKey(*key) : model.passcodeForSecretKey(*key, seconds * 1000);
    if (!code) {
        err() << "unsupported algorithm or number of digits" << Qt::endl;
        return 2;
    }
    out() << *code << Qt::endl;
    return 0;
}

int runStrengthCommand(const QStringList &arguments) {
    if (!arguments.isEmpty())
        return usage(QStringLiteral("strength < PASSWORD"));
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    // Only the first line is read, and its line ending must go or it would be scored too:
    // "abc\r\n" becomes "abc".
    QString password = QString::fromUtf8(input.readLine());
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    const auto strength = PasswordStrengthModel::instance().strengthOfPassword(password);
    // Having no strength to report is an answer, not a failure, hence code 0.
    if (!strength) {
        out() << "none" << Qt::endl;
        return 0;
    }
    out() << "score=" << strength->score << Qt::endl;
    out() << "seconds=" << strength->seconds << Qt::endl;
    return 0;
}

int runExpiryCommand(const QStringList &arguments) {
    if (arguments.size() != 1)
        return usage(QStringLiteral("expiry TEXT"));
    out() << ExpiryUtils::expiryMillisFromString(arguments.first()) << Qt::endl;
    return 0;
}
