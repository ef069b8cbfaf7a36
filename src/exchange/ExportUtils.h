#pragma once

#include "foundation/XCard.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ExportFlowSteps;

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

    // "<database name> [<what>] <yyyy-MM-dd>.<ext>" (no <what> for a whole database), the date in the user's calendar
    // and time zone.
    static QString proposedFileName(const QString &databaseName, const QString &what, const QString &ext,
                                    const QDate &date = QDate());

    // The whole export: the master password unless exactly one card is exported (a wrong one ends
    // in an alert, a cancelled one silently), the format, the file, then the task. Main thread.
    static void exportCards(std::optional<QList<XCardPtr>> cards, const QString &what,
                            std::shared_ptr<ExportFlowSteps> steps);
    // From the format on.
    static void doExportCards(std::optional<QList<XCardPtr>> cards, const QString &what,
                              std::shared_ptr<ExportFlowSteps> steps);

    // Posts the export on the current database model. False when
    // there is no current database.
    static bool postExport(std::optional<QList<XCardPtr>> cards, const QString &path, const QString &ext);
};
