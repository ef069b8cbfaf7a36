#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Constants of the application shell.
namespace ShellNames {

// Auto-lock delay when the application locks as soon as it leaves the foreground.
inline constexpr qint32 lockOnLeavingDelaySeconds = 1;
// The least auto-lock delay while the user signs in to a cloud service in the browser.
inline constexpr qint32 cloudSignInLockDelaySeconds = 360;

} // namespace ShellNames

namespace ShellNames {

// Updates of the setup plan.
inline const QString setupPlanUpdated = QStringLiteral("setup_plan_updated");
inline const QString isShowSetupPlanChanged = QStringLiteral("is_show_setup_plan_changed");

// Setup-plan task ids, in list order.
namespace Task {
inline const QString importPasswords = QStringLiteral("import_passwords_task");
inline const QString cloudSync = QStringLiteral("cloud_sync_task");
inline const QString securitySettings = QStringLiteral("security_settings_task");
inline const QString autofill = QStringLiteral("autofill_task");
inline const QString uiPreferences = QStringLiteral("ui_preferences_task");
inline const QString autoBackup = QStringLiteral("auto_backup_task");
inline const QString installOnMobile = QStringLiteral("install_on_mobile_task");
inline const QString touchId = QStringLiteral("touch_id_task");
} // namespace Task

// Help identifiers.
namespace Help {
inline const QString all = QStringLiteral("mac_all");
inline const QString password = QStringLiteral("mac_password");
inline const QString setup = QStringLiteral("mac_setup");
inline const QString security = QStringLiteral("mac_security");
inline const QString options = QStringLiteral("mac_options");
inline const QString appearance = QStringLiteral("mac_appearance");
inline const QString compromised = QStringLiteral("mac_compromised");
} // namespace Help

// Settings of the help index: its stored bytes and when they were stored, and the two addresses.
// The addresses have no built-in value; without them help opens nothing.
namespace Key {
inline const QString helpData = QStringLiteral("help_data");
inline const QString lastHelpUpdate = QStringLiteral("last_help_update");
inline const QString helpIndexUrl = QStringLiteral("help_index_url");
inline const QString supportUrl = QStringLiteral("support_url");
inline const QString appleLanguages = QStringLiteral("AppleLanguages");
inline const QString appleLocale = QStringLiteral("AppleLocale");
inline const QString askAgainAfterInApp = QStringLiteral("ask_again_after_in_app");
// The maker's addresses shown in the about window; the built-in values stand until set.
inline const QString websiteUrl = QStringLiteral("website_url");
inline const QString supportEmail = QStringLiteral("support_email");
inline const QString privacyPolicyUrl = QStringLiteral("privacy_policy_url");
inline const QString mobileStoreUrl = QStringLiteral("mobile_store_url");
// The store's write-review page; no built-in value.
inline const QString reviewPageUrl = QStringLiteral("review_page_url");
// Set when a restore replaced the main database: the lock window says that the backup's master
// password opens it, until the next unlock.
inline const QString restoredBackupNotice = QStringLiteral("restored_backup_notice");
// The maker's video channel; no built-in value, and no menu item while it has none.
inline const QString videoChannelUrl = QStringLiteral("video_channel_url");
} // namespace Key

// The interface language that shows every text as its key: chosen by environment, never offered.
inline const QString keysLanguage = QStringLiteral("keys");

// The help index is downloaded again once it is this many whole days old.
inline constexpr qint64 helpUpdateDays = 15;

// The application's own URL scheme: URL events with it are not sign-in redirects.
inline const QString ownUrlScheme = QStringLiteral("vodora");

// The clipboard type that asks clipboard managers not to record a copied secret, and its value.
inline const QString passwordManagerHintType = QStringLiteral("x-kde-passwordManagerHint");
inline const QByteArray passwordManagerHintSecret = QByteArrayLiteral("secret");
inline const QString concealedType = QStringLiteral("org.nspasteboard.ConcealedType");

// The per-user local socket through which a second launch hands over to the running program.
inline const QString singleInstanceSocketPrefix = QStringLiteral("kestrova-");

// The environment variable that selects the interface language at start (tests pick "keys").
inline const QString languageEnvironment = QStringLiteral("KESTROVA_LANGUAGE");

} // namespace ShellNames
