/*
 * Gives the program its desktop parts: AppServices is installed first with the keychain store,
 * then the browser opener, the folder opener and the website icons follow.
 */
#include "shell/DesktopServices.h"

#include "platform/QtKeychainStore.h"
#include "shell/AppServices.h"
#include "storage/AutoBackupModel.h"
#include "storage/WebsiteIconModel.h"
#include "sync/OAuthLoopbackClient.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopServices::install() {
    AppServices::install(std::make_shared<QtKeychainStore>());
    OAuthLoopbackClient::setBrowserOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    AutoBackupModel::setRevealHandler(
        [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    WebsiteIconModel::install();
}
