#pragma once

#include <QString>

// Configuration keys and update names of the password tools.
namespace ToolsConstants {
// Per-database configuration: change hash of the expiring cards the user was last warned about.
inline const QString expiringCardsHashKey = QStringLiteral("expiring_cards_hash");
} // namespace ToolsConstants
