#include "storage/SaveDatabaseTask.h"

#include "foundation/XDatabase.h"
#include "storage/DatabaseUtils.h"
#include "storage/LocalModel.h"

#include <QDebug>

namespace {

// Pipeline errors of codes 1 to 4 carry no text of their own: name the code and its cause instead.
QString consoleText(const Error &error) {
    if (!error.description.isEmpty())
        return error.description;
    QString text = QStringLiteral("%1 %2").arg(error.domain).arg(error.code);
    if (error.underlying)
        text += QStringLiteral(" (%1)").arg(error.underlying->description);
    return text;
}

} // namespace

SaveDatabaseTask::SaveDatabaseTask(QString databaseName) : DatabaseTask(std::move(databaseName)) {
    setTheWhat(Storage::TaskCode::Save);
}

void SaveDatabaseTask::execute() {
    const std::shared_ptr<LocalModel> model = databaseModel();
    if (!model || !model->isLoaded())
        return;
    // A loaded database always has its password; never fall back to writing it under an empty one.
    const std::optional<QString> password = model->password();
    if (!password) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Save database task"),
                                                             QStringLiteral("no password in memory"));
        return;
    }

    // Read before the root: every change whose save was asked for up to here is in that root.
    const quint64 request = model->saveRequestCount();
    // Only taking the root holds the lock: the root is an immutable snapshot (an edit copies it first),
    // so writing it, compression, key derivation and the file write run outside the lock and an edit
    // never waits for a save of the whole document.
    const XElementPtr root = model->getDatabase()->root();
    model->releaseDatabaseAndNotifyUpdate(false);

    Error error;
    if (!DatabaseUtils::saveDocumentToFile(model->fileName(), *root, *password, &error)) {
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Save database task"), consoleText(error));
        model->saveDatabaseDidFailWithError(error, request);
        return;
    }
    model->saveDatabaseDidComplete(request);
}
