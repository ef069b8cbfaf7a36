/*
 * Translates card commands to action names and back through one constant table, which also
 * supplies the list of all commands. Both lookups scan it from the top and take the first match,
 * so commands and names must each stay unique for a name to lead back to its command. A command
 * added to the enum needs a row here, or it has no name and is left out of allCardCommands().
 */
#include "mainwindow/CardCommand.h"

#include <QList>
#include <array>

namespace {
struct Entry {
    CardCommand command;
    const char *name;
};
// The rows keep the enum's declaration order, which allCardCommands() hands on to its callers.
constexpr std::array entries{
    Entry{CardCommand::EditCard, "editCard"},
    Entry{CardCommand::CopyCardAsText, "copyCardAsText"},
    Entry{CardCommand::PrintCard, "printCard"},
    Entry{CardCommand::ShareCard, "shareCard"},
    Entry{CardCommand::SaveCardAsTemplate, "saveCardAsTemplate"},
    Entry{CardCommand::DuplicateCards, "duplicateCards"},
    Entry{CardCommand::MoveCards, "moveCards"},
    Entry{CardCommand::SelectCardColor, "selectCardColor"},
    Entry{CardCommand::SelectCardSymbol, "selectCardSymbol"},
    Entry{CardCommand::UseCustomIcon, "useCustomIcon"},
    Entry{CardCommand::UseWebsiteIcon, "useWebsiteIcon"},
    Entry{CardCommand::SetCardLabels, "setCardLabels"},
    Entry{CardCommand::Delete, "delete"},
    Entry{CardCommand::ArchiveCard, "archiveCard"},
    Entry{CardCommand::UnarchiveCard, "unarchiveCard"},
    Entry{CardCommand::RestoreCard, "restoreCard"},
    Entry{CardCommand::MergeCards, "mergeCards"},
    Entry{CardCommand::ExportCard, "exportCard"},
};
} // namespace

QString cardCommandName(CardCommand command) {
    for (const Entry &entry : entries) {
        if (entry.command == command)
            return QString::fromLatin1(entry.name);
    }
    // Reached for a command without a row; cardCommandNamed() finds no command for this null
    // string either.
    return QString();
}

std::optional<CardCommand> cardCommandNamed(const QString &name) {
    for (const Entry &entry : entries) {
        // The match is exact and case-sensitive: "delete" is found, "Delete" is not.
        if (name == QLatin1String(entry.name))
            return entry.command;
    }
    return std::nullopt;
}

const QList<CardCommand> &allCardCommands() {
    static const QList<CardCommand> commands = [] {
        QList<CardCommand> list;
        for (const Entry &entry : entries)
            list << entry.command;
        return list;
    }();
    return commands;
}
