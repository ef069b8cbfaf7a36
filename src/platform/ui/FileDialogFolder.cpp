/*
 * Keeps one remembered folder per kind in the user defaults. Applying a kind to a dialog reads the
 * start folder from there and hooks up the selection signal, which writes the new folder back.
 */
#include "platform/ui/FileDialogFolder.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString lastFolderKey(const QString &kind) {
    return QStringLiteral("last_folder_%1").arg(kind);
}
} // namespace

QString FileDialogFolder::folderFor(const QString &kind) {
    const QString last = UserDefaults::standard().stringForKey(lastFolderKey(kind));
    // A remembered folder that has since been removed or unmounted fails isDir, and the documents
    // folder takes its place.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void FileDialogFolder::remember(const QString &kind, const QString &chosenPath) {
    if (chosenPath.isEmpty())
        return;
    // Choosing /a/b.txt stores /a, and choosing the existing folder /a stores /a itself. A file
    // that does not exist yet is no folder either, so its parent is stored.
    const QFileInfo chosen(chosenPath);
    UserDefaults::standard().setObject(lastFolderKey(kind),
                                       chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath());
}

void FileDialogFolder::apply(QFileDialog *dialog, const QString &kind) {
    dialog->setDirectory(folderFor(kind));
    // The kind is captured by value because the lambda outlives this call.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [kind](const QString &path) { FileDialogFolder::remember(kind, path); });
}
