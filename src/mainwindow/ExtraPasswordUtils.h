#pragma once

#include <QString>
#include <optional>

// Keeps every extra database's master password in a card of the main database, created on first
// need and updated whenever the password becomes known or changes. A card belongs to a database
// when its title contains the database's display name and one of its fields holds exactly the
// database's file name. Main thread.
class ExtraPasswordUtils {
public:
    // Nothing for the main database, an empty password, or while the main database is not loaded.
    static void savePassword(const std::optional<QString> &password, const QString &databaseName);
    // The id of the first such card among the main database's cards of the all-cards label; 0 when
    // there is none.
    static qint32 findCardWithDatabaseName(const QString &databaseName);
    static void addCardWithPassword(const QString &password, const QString &databaseName);
    static void updatePassword(const QString &password, qint32 cardId);
};
