/*
 * Declares the shared strategy for ordinary labels, reached through instance().
 */
#pragma once

#include "mainwindow/CardListStrategy.h"

// Ordinary labels: everything but unarchiving and restoring.
class CommonCardListStrategy : public CardListStrategy {
public:
    static const CommonCardListStrategy &instance();

    using CardListStrategy::validateAction;
    // Without the using-declaration above, this override would hide the base class's other
    // overloads.
    bool validateAction(CardCommand command, const Selection &selection) const override;
    QString deleteCardQuery() const override;
    QString deleteCardsQuery() const override;
};
