#pragma once

#include "sync/Cloud.h"

#include <QList>
#include <QString>
#include <memory>

class DatabaseModel;

// What the cloud configuration pane shows for one database: one row per cloud kind with the current
// account's title, state and re-sign-in button, the last-sync line and which buttons show. Derived
// afresh from the database model on every call; the pane keeps nothing. Main thread.
class ConfigureCloudModel {
public:
    struct Row {
        QString name;
        QString title;
        QString logo;
        bool isCurrent = false;
        QString stateText;
        Cloud::StateColor stateColor = Cloud::StateColor::ControlText;
        // Empty when the row shows no re-sign-in button.
        QString reauthenticateButton;
        // A kind this build cannot use: shown greyed with the reason, and it cannot be picked.
        bool isAvailable = true;
    };

    ConfigureCloudModel(std::shared_ptr<DatabaseModel> databaseModel, bool restoreMode);

    QList<Row> rows() const;
    // Shown when the last-sync line is; red for a failed synchronisation.
    bool showsLastSync(bool isShowingProgress) const;
    QString lastSync() const;
    bool isLastSyncRed() const;
    bool showsSyncButton(bool isShowingProgress) const;
    bool isSyncButtonEnabled() const;
    bool showsResolveErrorButton(bool isShowingProgress) const;
    QString title() const;
    // The current kind signs in in the system browser, and that sign-in runs now.
    bool isWaitingForBrowser() const;
    bool isRestoreMode() const { return m_restoreMode; }

    // The user picked a row: switches the database to that kind. Answers whether a sign-in follows
    // (the kind changed); a kind that is not available is never taken.
    bool selectRow(qint64 row);

    // Kinds that sign in through a provider need this build's client id; without one the sign-in
    // cannot start, and the row says so instead. iCloud has no record store on Linux at all.
    static bool isKindConfigured(const QString &name);
    // The plain-words reason a row of this kind cannot be picked.
    static QString notConfiguredText(const QString &name);

    const std::shared_ptr<DatabaseModel> &databaseModel() const { return m_databaseModel; }

private:
    std::shared_ptr<DatabaseModel> m_databaseModel;
    bool m_restoreMode;
};
