// kestrova-extension: the browser's native-messaging host. The browser starts it and speaks framed
// JSON on standard input and output; the popup of the toolbar button is a window of this process.

#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SEStdioHost.h"
#include "extension/ui/SEAutomationServer.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/KeychainStore.h"
#include "platform/QtKeychainStore.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

namespace {
// Keychain calls block the event loop; a keychain that does not answer must not hold the page.
constexpr int keychainTimeoutMs = 10000;
} // namespace

int main(int argc, char **argv) {
    // Before anything can print: from here on, standard output carries frames only.
    const int frames = SEStdioHost::takeStandardOutput();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setQuitOnLastWindowClosed(false);
    KeychainStore::sharedSeam.plug(std::make_shared<QtKeychainStore>(keychainTimeoutMs));
    // The client reads its token from the keychain, which turns a nested event loop: built here,
    // before standard input is watched, no browser message can arrive in the middle of it.
    SEClient::instance();

    SEStdioHost host(STDIN_FILENO, frames);
    SEPopupViewController &popup = SEPopupViewController::instance();
    SEHandler::instance().setHost(&host);
    SEPopupModel::instance().setPopup(&popup);
    SEHost::Events events;
    events.pageMessage = [](const QString &name, const SEPage &page, const SEHost::Json &userInfo) {
        SEHandler::instance().messageReceived(name, page, userInfo);
    };
    events.contextMenu = [](const QString &command, const SEPage &page) {
        SEHandler::instance().contextMenuItemSelected(command, page);
    };
    events.toolbar = [&popup](const QRect &browserWindow) { popup.toggleForBrowserWindow(browserWindow); };
    host.setEvents(events);
    QObject::connect(&host, &SEStdioHost::finished, &app, &QCoreApplication::quit);

    SEAutomationServer automation;
    const QString automationPath = qEnvironmentVariable(ExtensionConstants::automationEnvironment);
    if (!automationPath.isEmpty() && !automation.listen(automationPath))
        std::fprintf(stderr, "kestrova-extension: cannot listen on %s\n", qPrintable(automationPath));

    return app.exec();
}
