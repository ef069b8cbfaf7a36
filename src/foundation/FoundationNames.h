/*
 * Gives the settings and update names one spelling each, so that the code that stores a value and
 * the code that listens for its change cannot drift apart. Being inline, each constant is a single
 * object across all the sources that include it, and QStringLiteral lays its characters out at
 * build time. The C++ names can be changed freely; the strings identify stored values, so changing
 * one leaves a value saved under the old string unread.
 */
#pragma once

#include <QString>

// Settings keys of the application's user defaults. Each is also the update name that its setter
// posts, except that "search_by_labels" and "search_passwords" post "global_search".
namespace SettingsKey {
inline const QString lockAtExit = QStringLiteral("lock_at_exit");
inline const QString autoLock = QStringLiteral("auto_lock");
inline const QString touchId = QStringLiteral("touch_id");
inline const QString fastUnlock = QStringLiteral("fast_unlock");
inline const QString emptyClipboard = QStringLiteral("empty_clipboard");
inline const QString warnAppExit = QStringLiteral("warn_app_exit");
// The default label and the last used one are stored apart, so writing either leaves the other as
// it was.
inline const QString defaultLabel = QStringLiteral("default_label");
inline const QString lastUsedLabel = QStringLiteral("last_used_label");
inline const QString passwordAttempts = QStringLiteral("password_attempts");
inline const QString useWebsiteIcons = QStringLiteral("use_website_icons");
inline const QString crashReporting = QStringLiteral("crash_reporting");
inline const QString usageStatistics = QStringLiteral("usage_statistics");
inline const QString savePasswords = QStringLiteral("save_passwords");
inline const QString hidePasswords = QStringLiteral("hide_passwords");
inline const QString showCardCount = QStringLiteral("show_card_count");
inline const QString cardsSubtitle = QStringLiteral("cards_subtitle");
inline const QString warnExpiringCards = QStringLiteral("warn_expiring_cards");
// This name does double duty: it is a setting of its own and the update for the two search keys
// below. A listener to it cannot tell from the name which of the three changed.
inline const QString globalSearch = QStringLiteral("global_search");
inline const QString requirePassword = QStringLiteral("require_password");
// Use this key and the next to read or store the value, but not to listen: a registration under
// either string would not hear its setter.
inline const QString searchByLabels = QStringLiteral("search_by_labels");
inline const QString searchPasswords = QStringLiteral("search_passwords");
inline const QString favoritesAtTop = QStringLiteral("favorites_at_top");
inline const QString searchPreview = QStringLiteral("search_preview");
inline const QString askPassword = QStringLiteral("ask_password");
inline const QString copyOneTimePassword = QStringLiteral("copy_one_time_password");
inline const QString aboveAll = QStringLiteral("above_all");
inline const QString touchIdAutofill = QStringLiteral("touch_id_autofill");
inline const QString sorting = QStringLiteral("sorting");
// Each of these five expanded states has its own key and update, so changing one does not announce
// the others.
inline const QString kestrovaExpanded = QStringLiteral("kestrova_expanded");
inline const QString labelsExpanded = QStringLiteral("labels_expanded");
inline const QString specialExpanded = QStringLiteral("special_expanded");
inline const QString securityExpanded = QStringLiteral("security_expanded");
inline const QString categoriesExpanded = QStringLiteral("categories_expanded");
// The backup settings are split: these three have registered defaults, while the time and the
// bookmark at the end do not.
inline const QString backupInterval = QStringLiteral("backup_interval");
inline const QString backupLocation = QStringLiteral("backup_location");
inline const QString lastBackupFailed = QStringLiteral("last_backup_failed");
inline const QString setupTasksToDo = QStringLiteral("setup_tasks_to_do");
// Three separate updates: code that depends on background, text and texture together has to
// register for each.
inline const QString lockScreenBackground = QStringLiteral("lock_screen_background");
inline const QString lockScreenText = QStringLiteral("lock_screen_text");
inline const QString lockScreenTexture = QStringLiteral("lock_screen_texture");
inline const QString migrateGen1 = QStringLiteral("migrate_gen1");
inline const QString defaultDatabase = QStringLiteral("default_database");
// Keys with accessors but no registered default.
inline const QString lockIfWindowClosed = QStringLiteral("lock_if_window_closed");
// With no default registered, a reader must cope with a value that was never set, as before the
// first backup.
inline const QString lastBackupTime = QStringLiteral("last_backup_time");
// Kept under a different key from backup_location, so storing one does not update the other.
inline const QString backupLocationBookmark = QStringLiteral("backup_location_bookmark");
} // namespace SettingsKey

// Update names of the foundation's own models (besides the settings keys above).
namespace FoundationUpdate {
// Key under which a proxy keeps its forwarder for the registration that wants every update.
inline const QString nilUpdate = QStringLiteral("nil_update");
} // namespace FoundationUpdate
