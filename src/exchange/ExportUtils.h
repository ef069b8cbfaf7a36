#pragma once

#include "foundation/XCard.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The headless half of exporting cards: whether the master password must be asked, the proposed
// file name, and handing the job to the current database model. The sheets and the save panel
// live with the windows.
class ExportUtils {
public:
    // The words that name what is exported, in the proposed file name.
    static inline const QString cardsWhat = QStringLiteral("cards");
    static inline const QString labelWhat = QStringLiteral("label");
    static inline const QString databaseWhat = QStringLiteral("database");

    // Exactly one card goes without the password; any other number, none or the whole database asks.
    static bool isPasswordRequired(const std::optional<QList<XCardPtr>> &cards);

    // Whether the entered password opens the current database; an empty answer (cancelled) never does.
    static bool isMasterPassword(const QString &password);

    // "<database file>_<what>_<yyyy-MM-dd>.<ext>", the date in the user's calendar and time zone.
    static QString proposedFileName(const QString &databaseFileName, const QString &what, const QString &ext,
                                    const QDate &date = QDate());

    // The export without the password check: posts it on the current database model. False when
    // there is no current database.
    static bool doExportCards(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext);
};
