/*
 * Starts the tool: the first argument picks a command group from a table, the group gets the
 * remaining arguments, and its result becomes the exit code. The helpers that commands share stand
 * here as well, for output, options, files, secrets and errors. main keeps argv before any command
 * runs, because handToNetworkTool starts the other program with that same array.
 */
#include "Commands.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <map>
#include <unistd.h>

// One stream serves the whole process; a second one over stdout would buffer on its own and could
// put lines out of order.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}

int usage(const QString &text) {
    err() << "usage: kstool " << text << Qt::endl;
    return 1;
}

// Takes the first occurrence together with its value, so callers can treat the rest as operands:
// "--format F a b" gives F and leaves "a b". A name that stands last has no value; it stays in the
// list and the result is empty, as for an absent option.
QString takeOption(QStringList &arguments, const QString &name) {
    const int index = arguments.indexOf(name);
    if (index < 0 || index + 1 >= arguments.size())
        return QString();
    QString value = arguments.at(index + 1);
    arguments.remove(index, 2);
    return value;
}

bool readFile(const QString &path, QByteArray *bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "cannot read " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool readSecretFile(const QString &path, QString *secret) {
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return false;
    // At most one line ending is dropped, the newline before the carriage return, so "abc\r\n" and
    // "abc" give the same secret while other trailing blanks remain part of it.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Stateless makes a character cut off at the end of the file an error instead of a wait for
    // more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *secret = decoder.decode(bytes);
    if (decoder.hasError() || secret->isEmpty()) {
        err() << path << ": not a UTF-8 secret" << Qt::endl;
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    // QSaveFile replaces the target only in commit, so a failed write leaves the earlier file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err() << "cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

int printError(const Error &error) {
    QString text = error.description;
    // Pipeline errors of codes 1 to 4 carry their cause only as the underlying error.
    if (text.isEmpty() && error.underlying)
        text = error.underlying->description;
    err() << error.domain << ' ' << error.code << ": " << text << Qt::endl;
    return 2;
}

namespace {
char **keptArguments = nullptr;
} // namespace

void keepArguments(char **argv) {
    keptArguments = argv;
}

int handToNetworkTool() {
    // A successful execv drops this process's buffers unwritten, so pending text has to go out
    // first.
    out().flush();
    err().flush();
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/kstool-network");
    // The array's first entry will point into these bytes, so they must outlive the execv call.
    const QByteArray program = QFile::encodeName(path);
    keptArguments[0] = const_cast<char *>(program.constData());
    ::execv(program.constData(), keptArguments);
    // Reached only when execv failed, since on success it does not return.
    err() << "cannot run " << path << ": " << QString::fromLocal8Bit(std::strerror(errno)) << Qt::endl;
    return 2;
}

int main(int argc, char **argv) {
    keepArguments(argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
    const std::map<QString, CommandGroup> groups = {
        {QStringLiteral("db"), runDbCommand},         {QStringLiteral("doc"), runDocCommand},
        {QStringLiteral("expiry"), runExpiryCommand}, {QStringLiteral("import"), runImportCommand},
        {QStringLiteral("otp"), runOtpCommand},       {QStringLiteral("strength"), runStrengthCommand},
        {QStringLiteral("url"), runUrlCommand},       {QStringLiteral("vault"), runVaultCommand},
    };
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || !groups.count(arguments.first())) {
        QStringList names;
        for (const auto &[name, group] : groups)
            names << name;
        // The map is sorted by key, so the names appear in alphabetical order.
        return usage(QStringLiteral("<%1> ...").arg(names.join(QLatin1Char('|'))));
    }
    const CommandGroup group = groups.at(arguments.takeFirst());
    const int code = group(arguments);
    out().flush();
    err().flush();
    return code;
}
