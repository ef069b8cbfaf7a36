#pragma once

#include <QString>
#include <QtGlobal>

// Message names and fields between the extension and the page script it injects.
namespace PageMessage {
inline const QString getDocument = QStringLiteral("get_document");
inline const QString findForms = QStringLiteral("find_forms");
inline const QString findInputs = QStringLiteral("find_inputs");
inline const QString getAutofillIds = QStringLiteral("get_autofill_ids");
inline const QString autofill = QStringLiteral("autofill");
inline const QString paste = QStringLiteral("paste");
inline const QString showMessage = QStringLiteral("show_message");
inline const QString formSubmit = QStringLiteral("form_submit");
inline const QString changeSubmit = QStringLiteral("change_submit");
// The first step of an identifier-first sign-in: the login alone, before the page asks the password.
inline const QString loginStep = QStringLiteral("login_step");

inline constexpr const char *messageId = "messageId";
inline constexpr const char *document = "mDocument";
inline constexpr const char *href = "href";
inline constexpr const char *url = "url";
// The host a fill or paste was chosen for: the page's frames of other sites ignore it.
inline constexpr const char *host = "host";
inline constexpr const char *account = "account";
inline constexpr const char *card = "card";
inline constexpr const char *searchFor = "searchFor";
inline constexpr const char *extras = "extras";
inline constexpr const char *autofillIds = "autofillIds";
inline constexpr const char *command = "command";
inline constexpr const char *password = "password";
inline constexpr const char *message = "message";
inline constexpr const char *loginForm = "loginForm";
inline constexpr const char *registrationForm = "registrationForm";
inline constexpr const char *changePasswordForm = "changePasswordForm";
inline constexpr const char *cardForm = "cardForm";
inline constexpr const char *login = "login";
inline constexpr const char *hasLoginInput = "hasLoginInput";
inline constexpr const char *newPassword = "newPassword";
inline constexpr const char *passcode = "passcode";
inline constexpr const char *name = "name";
inline constexpr const char *value = "value";

// Message ids are drawn from [0, this).
inline constexpr quint32 messageIdBound = 0x7fffffff;
} // namespace PageMessage

// Context-menu commands; every other command is a paste whose name the page script reads.
namespace ExtensionCommand {
inline const QString generatePassword = QStringLiteral("generate_password");
inline const QString pastePassword = QStringLiteral("paste_password");
} // namespace ExtensionCommand

// Frames between the browser's relay and this process (besides the page messages they carry).
namespace RelayFrame {
inline constexpr const char *type = "type";
inline constexpr const char *pageMessage = "page_message";
inline constexpr const char *contextMenu = "context_menu";
inline constexpr const char *toolbar = "toolbar";
inline constexpr const char *activePage = "active_page";
inline constexpr const char *getActivePage = "get_active_page";
inline constexpr const char *dispatch = "dispatch";
inline constexpr const char *openUrl = "open_url";
inline constexpr const char *requestId = "requestId";
inline constexpr const char *page = "page";
inline constexpr const char *name = "name";
inline constexpr const char *userInfo = "userInfo";
inline constexpr const char *command = "command";
inline constexpr const char *tabId = "tabId";
inline constexpr const char *documentId = "documentId";
inline constexpr const char *url = "url";
// The host a fill or paste was chosen for: the page's frames of other sites ignore it.
inline constexpr const char *host = "host";
inline constexpr const char *title = "title";
inline constexpr const char *window = "window";

// The browser never sends us more than this; anything larger is dropped unread.
inline constexpr qint64 maxFrameBytes = 1024 * 1024;
} // namespace RelayFrame

// Settings keys of the extension's own defaults.
namespace ExtensionSettingsKey {
inline const QString hidePasswords = QStringLiteral("hide_passwords");
inline const QString copyOneTimePassword = QStringLiteral("copy_one_time_password");
inline const QString savePasswords = QStringLiteral("save_passwords");
// Where earlier versions left the access token in clear; moved to the keychain once.
inline const QString legacyToken = QStringLiteral("token");
// Address of the problem-report form; the page, version and browser go in its query.
inline const QString reportProblemUrl = QStringLiteral("report_problem_url");
inline const QString helpUrl = QStringLiteral("browser_help_url");
} // namespace ExtensionSettingsKey

namespace ExtensionConstants {
// The extension's keychain item of the access token.
inline const QString keychainService = QStringLiteral("Kestrova Browser Extension");
inline const QString keychainAccount = QStringLiteral("access_token");
// A host that no card carries: asking for its accounts tells whether the token is still good.
inline const QString placeholderHost = QStringLiteral("token-check.kestrova.invalid");
inline const QString browserName = QStringLiteral("Chromium");
inline const QString helpId = QStringLiteral("browsers_all");
inline const QString defaultReportProblemUrl = QStringLiteral("https://kestrova.app/support/report");
inline const QString defaultHelpUrl = QStringLiteral("https://kestrova.app/help/browsers");
// Reply error when the verifier does not check out; a fixed text by design.
inline const QString restartBrowserError = QStringLiteral("Please restart Safari to complete the installation.");
inline constexpr int requestTimeoutMs = 5000;
// Names a Unix socket through which a test drives the popup; unset in normal use.
inline constexpr const char *automationEnvironment = "KST_EXTENSION_AUTOMATION";
} // namespace ExtensionConstants

// Names of the popup's screens.
namespace LayoutName {
inline const QString password = QStringLiteral("PasswordLayout");
inline const QString fastUnlock = QStringLiteral("FastUnlockLayout");
inline const QString idle = QStringLiteral("IdleLayout");
inline const QString error = QStringLiteral("ErrorLayout");
inline const QString options = QStringLiteral("OptionsLayout");
inline const QString selectAccount = QStringLiteral("SelectAccountLayout");
inline const QString searchAccount = QStringLiteral("SearchAccountLayout");
inline const QString query = QStringLiteral("QueryLayout");
inline const QString notFound = QStringLiteral("NotFoundLayout");
inline const QString showAccount = QStringLiteral("ShowAccountLayout");
inline const QString selectCard = QStringLiteral("SelectCardLayout");
inline const QString showCard = QStringLiteral("ShowCardLayout");
inline const QString selectAction = QStringLiteral("SelectActionLayout");
inline const QString selectForm = QStringLiteral("SelectFormLayout");
inline const QString addAccount = QStringLiteral("AddAccountLayout");
inline const QString changePassword = QStringLiteral("ChangePasswordLayout");
inline const QString generatePassword = QStringLiteral("GeneratePasswordLayout");
} // namespace LayoutName
