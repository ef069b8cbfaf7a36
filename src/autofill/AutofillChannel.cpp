/*
 * Works out the socket path from the environment: an explicitly named socket wins, then the
 * runtime folder, else an empty path.
 */
#include "autofill/AutofillChannel.h"

#include "autofill/AutofillConstants.h"

#include <QDir>

QString AutofillChannel::socketPath() {
    const QString named = qEnvironmentVariable(socketEnvironment);
    if (!named.isEmpty())
        return named;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return QString();
    return QDir(runtime).filePath(folderName + QLatin1Char('/') + socketName);
}

QString AutofillChannel::clientSocketPath() {
    // The port only counts when no socket is named; with both set, the named socket is used.
    if (qEnvironmentVariableIsEmpty(socketEnvironment) &&
        !qEnvironmentVariableIsEmpty(AutofillConstants::portEnvironment))
        return QString();
    return socketPath();
}
