#pragma once
#include <QString>

// Configuration keys, settings keys and update names of the password tools.
namespace ToolsConstants {
// Generator settings (user defaults); each setter posts its key as update name.
inline const QString passwordLengthKey = QStringLiteral("password_length");
inline const QString passwordTypeKey = QStringLiteral("password_type");
inline const QString excludeSimilarCharactersKey = QStringLiteral("exclude_similar_characters");
inline const QString symbolsAlphabetKey = QStringLiteral("symbols_alphabet");
inline const QString separatorAlphabetKey = QStringLiteral("separator_alphabet");

// Breached-password range service (user defaults): its address and the key it expects. The key
// is the user's own; nothing is built in, and the header is left out while it is empty.
inline const QString breachRangeServiceUrlKey = QStringLiteral("breach_range_service_url");
inline const QString breachRangeServiceApiKeyKey = QStringLiteral("breach_range_service_api_key");
inline const QString defaultBreachRangeServiceUrl = QStringLiteral("https://api.pwnedpasswords.com");

// Breached-password check updates.
inline const QString checkPasswordsProgressUpdate = QStringLiteral("check_passwords_progress");
inline const QString checkPasswordsFailedUpdate = QStringLiteral("check_passwords_failed");
inline const QString checkPasswordsCanceledUpdate = QStringLiteral("check_passwords_canceled");
inline const QString checkPasswordsCompletedUpdate = QStringLiteral("check_passwords_completed");
inline const QString compromisedPasswordsModelUpdate = QStringLiteral("compromised_passwords_model_update");
// Keys of the progress object (the first is spelled so in the protocol of the views).
inline const QString progressCurrentCardKey = QStringLiteral("curentCard");
inline const QString progressTotalCardsKey = QStringLiteral("totalCards");

// The record that holds the breached passwords of a database.
inline constexpr qint32 compromisedPasswordsRecordId = 999;
} // namespace ToolsConstants

namespace ToolsConstants {
// Website icons: the icon service's address (user defaults) and the cache folder in Documents.
inline const QString websiteIconServiceUrlKey = QStringLiteral("website_icon_service_url");
inline const QString defaultWebsiteIconServiceUrl = QStringLiteral("https://www.google.com");
inline const QString websiteIconsFolder = QStringLiteral("Icons");
inline const QString websiteIconsIndexFile = QStringLiteral("index.dat");
} // namespace ToolsConstants
