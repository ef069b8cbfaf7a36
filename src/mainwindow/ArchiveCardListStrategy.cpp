/*
 * Refuses two commands outright in the archive and leaves the rest to the shared commonRule(). It
 * holds no state, so one static instance serves every caller.
 */
#include "mainwindow/ArchiveCardListStrategy.h"

#include "platform/Strings.h"

const ArchiveCardListStrategy &ArchiveCardListStrategy::instance() {
    static const ArchiveCardListStrategy strategy;
    return strategy;
}

bool ArchiveCardListStrategy::validateAction(CardCommand command, const Selection &selection) const {
    switch (command) {
    // Refused whatever is selected; commonRule() alone would allow both from one card up.
    case CardCommand::ArchiveCard:
    case CardCommand::RestoreCard:
        return false;
    default:
        return commonRule(command, selection);
    }
}

QString ArchiveCardListStrategy::deleteCardQuery() const {
    return Strings::localized(QStringLiteral("delete_card_query"));
}

QString ArchiveCardListStrategy::deleteCardsQuery() const {
    return Strings::localized(QStringLiteral("delete_selected_cards_query"));
}
