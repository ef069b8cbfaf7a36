/*
 * Declares the archive's own command check and delete questions, shared through one stateless
 * instance.
 */
#pragma once

#include "mainwindow/CardListStrategy.h"

// The archive (-12): unarchiving in place of archiving.
class ArchiveCardListStrategy : public CardListStrategy {
public:
    static const ArchiveCardListStrategy &instance();

    using CardListStrategy::validateAction;
    // This override would hide the base overload taking a CardListModel, were it not for the
    // using-declaration above.
    bool validateAction(CardCommand command, const Selection &selection) const override;
    QString deleteCardQuery() const override;
    QString deleteCardsQuery() const override;
};
