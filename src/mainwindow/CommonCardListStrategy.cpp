/*
 * Refuses two commands outright, leaves every other one to commonRule, and supplies the localized
 * delete questions.
 */
#include "mainwindow/CommonCardListStrategy.h"

#include "platform/Strings.h"

const CommonCardListStrategy &CommonCardListStrategy::instance() {
    // Built on the first call; all callers share this one object.
    static const CommonCardListStrategy strategy;
    return strategy;
}

bool CommonCardListStrategy::validateAction(CardCommand command, const Selection &selection) const {
    switch (command) {
    case CardCommand::UnarchiveCard:
    case CardCommand::RestoreCard:
        return false;
    default:
        return commonRule(command, selection);
    }
}

QString CommonCardListStrategy::deleteCardQuery() const {
    return Strings::localized(QStringLiteral("delete_card_query"));
}

QString CommonCardListStrategy::deleteCardsQuery() const {
    return Strings::localized(QStringLiteral("delete_selected_cards_query"));
}
