/*
 * Asks a file manager over the session bus to show a file, and hands folders to the desktop's URL
 * handler.
 */
#include "platform/ui/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void FileManager::revealFile(const QString &path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes URIs, not paths.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the caller for up to three seconds. A timeout or a missing service comes back as an
    // error message, not a ReplyMessage, and leads to the folder.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (answer.type() != QDBusMessage::ReplyMessage)
        openFolder(QFileInfo(path).absolutePath());
}

void FileManager::openFolder(const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
