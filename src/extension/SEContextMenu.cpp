/*
 * Turns a context-menu command into a paste message for the page script. The command is stored in
 * SEData, the client must hold a token, and the active page is asked for afresh. Then either a new
 * password is made or the host's account is pasted: from SEData when it is stored for that host,
 * otherwise from the client, whose first match is stored and packed the same way.
 */
#include "extension/SEContextMenu.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEClient.h"
#include "extension/SEClipboard.h"
#include "extension/SEData.h"
#include "extension/SEHandler.h"
#include "extension/SESettingsModel.h"
#include "platform/NeverDestroyed.h"
#include "platform/Strings.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"

#include <nlohmann/json.hpp>

SEContextMenu &SEContextMenu::instance() {
    static NeverDestroyed<SEContextMenu> menu([] { return SEContextMenu(); });
    return *menu;
}

void SEContextMenu::commandDidSelect(const QString &command, const SEPage &) {
    // Stored before any lookup, because currentAccountForUrl reads it back to put "command" into
    // the packed account; pasteCommandDidSelect leaves its own command argument unused.
    SEData::instance().setCurrentCommand(command);
    if (!SEClient::instance().token()) {
        SEHandler::instance().showMessage(Strings::localized(QStringLiteral("locked_error")));
        return;
    }
    SEHandler::instance().getUrl([this, command](const std::optional<SEPage> &page) {
        if (!page)
            return;
        if (command == ExtensionCommand::generatePassword)
            generatePasswordCommandDidSelectForUrl(page->url);
        else
            pasteCommandDidSelect(command, page->url);
    });
}

void SEContextMenu::generatePasswordCommandDidSelectForUrl(const QUrl &url) {
    SESettingsModel &settings = SESettingsModel::instance();
    const QString password = settings.passwordGenerator().passwordWithLength(
        settings.passwordSettings().passwordLength(), settings.passwordSettings().passwordType());
    // The clipboard gets the password even when the paste is dropped, for example because the
    // active page has moved to another host.
    SEClipboard::setText(password);
    SEHandler::Json message = SEHandler::Json::object();
    message[PageMessage::password] = password.toStdString();
    message[PageMessage::command] = ExtensionCommand::pastePassword.toStdString();
    SEHandler::instance().pasteAccount(message, url.host());
}

void SEContextMenu::pasteCommandDidSelect(const QString &, const QUrl &url) {
    const QString host = url.host();
    if (const std::optional<SEHandler::Json> packed = SEData::instance().currentAccountForUrl(host)) {
        SEHandler::instance().pasteAccount(*packed, host);
        return;
    }
    SEClient::instance().getAccountsForUrl(host, [host](const SEClientResponse &response) {
        SEHandler &handler = SEHandler::instance();
        if (response.hasError()) {
            handler.showMessage(response.error());
        } else if (!response.isSuccess()) {
            handler.showMessage(Strings::localized(QStringLiteral("locked_error")));
        } else if (!response.accounts() || response.accounts()->isEmpty()) {
            handler.showMessage(Strings::localized(QStringLiteral("not_found_error")));
        } else {
            // With several matches the first is taken without asking. Storing it makes the host
            // check in the next call succeed, and a later paste on the same host then needs no
            // client request.
            SEData::instance().setCurrentAccount(response.accounts()->first(), host);
            if (const std::optional<SEHandler::Json> packed = SEData::instance().currentAccountForUrl(host))
                handler.pasteAccount(*packed, host);
        }
    });
}
