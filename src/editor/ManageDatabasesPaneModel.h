#pragma once

#include "foundation/MGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

class MDatabase;

// What the databases pane lists and offers, without widgets: the rows (two collapsible groups, the
// main database under the first and the extra databases under the second), the commands of a
// database's actions menu, the check of a typed database name and the placeholder name of a
// database restored from a cloud. Reads ManageDatabasesModel; main thread.
class ManageDatabasesPaneModel {
public:
    using Row = std::variant<MGroupPtr, std::shared_ptr<const MDatabase>>;

    // The commands of the actions menu, in menu order.
    enum class Command {
        ConfigureCloud,
        Sync,
        ResolveError,
        Rename,
        Delete,
        Load,
        Show,
        ChangePassword,
        Backup,
        Restore,
    };

    // Rebuilt on every call from the current snapshots and the groups' stored expanded state.
    static QList<Row> rows();
    // Only the commands that apply to the database, in menu order.
    static QList<Command> menuCommands(const MDatabase &database);
    static QString titleKey(Command command);

    // The typed name, trimmed; or the error text key to show for it ("database_already_exists_error"
    // for a name in use in any letter case, the blank name included; "database_name_error" for a
    // character that is neither a letter or digit of any script nor a space).
    struct NameCheck {
        QString name;
        std::optional<QString> errorKey;
    };
    static NameCheck checkName(const QString &typed);

    // "Unnamed", else "Unnamed 2", "Unnamed 3"... : the first no database bears, in any letter case.
    static QString placeholderName();
};
