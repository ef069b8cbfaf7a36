#pragma once

#include <QString>
#include <QtGlobal>

// Fixed values of the browser autofill protocol, shared by the application's server and the
// browser-extension client.
namespace AutofillConstants {
// Loopback port of the autofill server.
inline constexpr quint16 port = 19756;
// Protocol version written into every reply.
inline constexpr qint64 protocolVersion = 13;
// Length in bytes of a nonce and of an access token before base64.
inline constexpr qint64 nonceLength = 16;
inline constexpr qint64 tokenLength = 16;
} // namespace AutofillConstants

// Command names of the protocol.
namespace AutofillCommand {
inline const QString testHandshake = QStringLiteral("test_handshake");
inline const QString handshake = QStringLiteral("handshake");
inline const QString authenticate = QStringLiteral("authenticate");
inline const QString getWebAccounts = QStringLiteral("get_web_accounts_2");
inline const QString getLogins = QStringLiteral("get_logins");
inline const QString addCard = QStringLiteral("add_card");
inline const QString canFastUnlock = QStringLiteral("can_fast_unlock");
inline const QString fastUnlock = QStringLiteral("fast_unlock");
inline const QString formSubmit = QStringLiteral("form_submit");
inline const QString getCards = QStringLiteral("get_cards");
inline const QString startAuthorization = QStringLiteral("start_authorization");
inline const QString getAuthorizationResult = QStringLiteral("get_authorization_result");
inline const QString canAuthorize = QStringLiteral("can_authorize");
inline const QString getAllAccounts = QStringLiteral("get_all_accounts");
inline const QString assignAccount = QStringLiteral("assign_account");
inline const QString changePassword = QStringLiteral("change_password");
inline const QString getCount = QStringLiteral("get_count");
inline const QString changeSubmit = QStringLiteral("change_submit");
inline const QString setHasStar = QStringLiteral("set_has_star");
} // namespace AutofillCommand

// Values of a request's "savePasswords".
namespace AutofillSaveOption {
inline const QString off = QStringLiteral("off");
inline const QString ask = QStringLiteral("ask");
inline const QString automatic = QStringLiteral("auto");
} // namespace AutofillSaveOption

namespace AutofillConstants {
// Environment variable that moves the server's port; for tests only.
inline constexpr const char *portEnvironment = "KST_AUTOFILL_PORT";
// Seconds during which a granted authorization can be collected.
inline constexpr qint64 authorizationLifetime = 30;
// Failed password checks allowed before "authenticate" is held off, and the longest hold.
inline constexpr int freePasswordFailures = 5;
inline constexpr qint64 maxPasswordHoldMs = 60'000;
} // namespace AutofillConstants

// Build settings: where each browser's store offers the add-on, and the help page of the pane.
namespace AutofillStore {
inline const QString chrome = QStringLiteral("https://chromewebstore.google.com/search/Kestrova");
inline const QString opera = QStringLiteral("https://addons.opera.com/en/search/?query=Kestrova");
inline const QString firefox = QStringLiteral("https://addons.mozilla.org/en-US/firefox/search/?q=Kestrova");
inline const QString edge = QStringLiteral("https://microsoftedge.microsoft.com/addons/search/Kestrova");
inline const QString helpId = QStringLiteral("mac_autofill");
} // namespace AutofillStore

// The host name that the window texts carry in place of the page's host.
namespace AutofillText {
inline const QString hostPlaceholder = QStringLiteral("example.com");
} // namespace AutofillText
