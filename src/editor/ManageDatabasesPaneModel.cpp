/*
 * Turns the state of the shared ManageDatabasesModel into a flat list of rows, a command list for
 * one database and answers about names. The functions keep nothing between calls, so a caller that
 * holds rows has to ask again after a database is added or a group is folded. A command travels as
 * an enum value from menuCommands to titleKey, which gives the key of its text. checkName and
 * placeholderName share one test for names in use, so a proposed placeholder passes the first
 * check of a typed name.
 */
#include "editor/ManageDatabasesPaneModel.h"

#include "sync/MDatabase.h"
#include "sync/ManageDatabasesModel.h"

// A folded group still gives its own row, so the list has at least two. With the first group
// folded and two extra databases under an open second one, the rows are group, group, database,
// database.
QList<ManageDatabasesPaneModel::Row> ManageDatabasesPaneModel::rows() {
    const ManageDatabasesModel &databases = ManageDatabasesModel::instance();
    QList<Row> rows;
    auto mainGroup = std::make_shared<MGroup>(MGroup::Kind::MainDatabase);
    rows.append(mainGroup);
    if (mainGroup->isExpanded()) {
        if (auto main = databases.mainDatabase())
            rows.append(main);
    }
    auto extraGroup = std::make_shared<MGroup>(MGroup::Kind::ExtraDatabases);
    rows.append(extraGroup);
    if (extraGroup->isExpanded()) {
        for (qint64 index = 0; index < databases.extraDatabaseCount(); ++index) {
            // A missing database is skipped, so no row holds a null one, and a row's distance from
            // its group need not equal the database's index.
            if (auto database = databases.extraDatabaseAtIndex(index))
                rows.append(database);
        }
    }
    return rows;
}

// The order of the appends is the menu order, whatever the order of the enum. A loaded main
// database that cannot sync and has no error gets ConfigureCloud, Show, ChangePassword, Backup and
// Restore.
QList<ManageDatabasesPaneModel::Command> ManageDatabasesPaneModel::menuCommands(const MDatabase &database) {
    QList<Command> commands;
    if (database.isLoaded())
        commands.append(Command::ConfigureCloud);
    if (database.canSync())
        commands.append(Command::Sync);
    if (database.hasSyncError())
        commands.append(Command::ResolveError);
    if (!database.isMainDatabase())
        commands.append(Command::Rename);
    if (!database.isLoaded())
        commands.append(Command::Load);
    commands.append(Command::Show);
    if (database.isLoaded())
        commands.append(Command::ChangePassword);
    commands.append({Command::Backup, Command::Restore});
    // Deleting cannot be undone: it comes last, apart from the commands a slip of the mouse
    // could otherwise reach from Rename.
    if (!database.isMainDatabase())
        commands.append(Command::Delete);
    return commands;
}

QString ManageDatabasesPaneModel::titleKey(Command command) {
    // There is no default case, so a compiler can warn when a new command has no title here.
    switch (command) {
    case Command::ConfigureCloud:
        return QStringLiteral("configure_cloud_command");
    case Command::Sync:
        return QStringLiteral("sync_command");
    case Command::ResolveError:
        return QStringLiteral("resolve_error_command");
    case Command::Rename:
        return QStringLiteral("rename_command");
    case Command::Delete:
        return QStringLiteral("delete_command");
    case Command::Load:
        return QStringLiteral("load_database_command");
    case Command::Show:
        return QStringLiteral("show_command");
    case Command::ChangePassword:
        return QStringLiteral("change_password_command");
    case Command::Backup:
        return QStringLiteral("backup_command");
    case Command::Restore:
        return QStringLiteral("restore_command");
    }
    return QString();
}

ManageDatabasesPaneModel::NameCheck ManageDatabasesPaneModel::checkName(const QString &typed) {
    // Trimming comes first, so " Work " is tested and handed back as "Work"; the name is filled in
    // even when an error key is set.
    NameCheck check{typed.trimmed(), std::nullopt};
    // The blank name is the main database's, so it counts as taken.
    if (ManageDatabasesModel::databaseWithNameAlreadyExists(check.name))
        check.errorKey = QStringLiteral("database_already_exists_error");
    else if (!ManageDatabasesModel::validateDatabaseName(check.name))
        check.errorKey = QStringLiteral("database_name_error");
    return check;
}

QString ManageDatabasesPaneModel::placeholderName() {
    const QString base = QStringLiteral("Unnamed");
    QString name = base;
    // Numbers start at 2 and the first gap wins: with "Unnamed" and "Unnamed 3" in use the answer
    // is "Unnamed 2". Nothing reserves the name, so two calls with no database created between
    // them give the same one.
    for (qint64 number = 2; ManageDatabasesModel::databaseWithNameAlreadyExists(name); ++number)
        name = QStringLiteral("%1 %2").arg(base).arg(number);
    return name;
}
