#pragma once

#include <QList>
#include <QString>
#include <optional>

// The commands of the card list on its selected cards. The pane enables each through the strategy
// of the label being shown and performs it; the menus and the command router name them by
// cardCommandName().
enum class CardCommand {
    EditCard,
    CopyCardAsText,
    PrintCard,
    ShareCard,
    SaveCardAsTemplate,
    DuplicateCards,
    MoveCards,
    SelectCardColor,
    SelectCardSymbol,
    UseCustomIcon,
    UseWebsiteIcon,
    SetCardLabels,
    Delete,
    ArchiveCard,
    UnarchiveCard,
    RestoreCard,
    MergeCards,
    ExportCard,
};

// "editCard", "copyCardAsText", ... "delete", ... "exportCard": the command's action name.
QString cardCommandName(CardCommand command);
// The command of an action name; none for another name.
std::optional<CardCommand> cardCommandNamed(const QString &name);
// Every command, in declaration order.
const QList<CardCommand> &allCardCommands();
