/*
 * Lets through only the listed commands, each still subject to commonRule(), and refuses the rest,
 * so a newly added CardCommand stays off in the trash until it is listed here.
 */
#include "mainwindow/TrashCardListStrategy.h"

#include "platform/Strings.h"

const TrashCardListStrategy &TrashCardListStrategy::instance() {
    static const TrashCardListStrategy strategy;
    return strategy;
}

bool TrashCardListStrategy::validateAction(CardCommand command, const Selection &selection) const {
    switch (command) {
    case CardCommand::CopyCardAsText:
    case CardCommand::PrintCard:
    case CardCommand::ShareCard:
    case CardCommand::ExportCard:
    case CardCommand::Delete:
    case CardCommand::ArchiveCard:
    case CardCommand::RestoreCard:
    case CardCommand::MergeCards:
        return commonRule(command, selection);
    default:
        return false;
    }
}

// Deleting from the trash is final, so both questions use the texts that say "permanently".
QString TrashCardListStrategy::deleteCardQuery() const {
    return Strings::localized(QStringLiteral("delete_card_permanently_query"));
}

QString TrashCardListStrategy::deleteCardsQuery() const {
    return Strings::localized(QStringLiteral("delete_selected_cards_permanently_query"));
}
