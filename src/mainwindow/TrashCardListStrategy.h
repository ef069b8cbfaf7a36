#pragma once

#include "mainwindow/CardListStrategy.h"

// The trash (-3): reading, exporting, deleting for good, restoring, archiving and merging; no edits.
class TrashCardListStrategy : public CardListStrategy {
public:
    static const TrashCardListStrategy &instance();

    using CardListStrategy::validateAction;
    bool validateAction(CardCommand command, const Selection &selection) const override;
    QString deleteCardQuery() const override;
    QString deleteCardsQuery() const override;
};
