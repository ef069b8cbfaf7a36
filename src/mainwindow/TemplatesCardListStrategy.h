#pragma once

#include "mainwindow/CardListStrategy.h"

// The templates (-2): no template of a template, no archive, no website icon.
class TemplatesCardListStrategy : public CardListStrategy {
public:
    static const TemplatesCardListStrategy &instance();

    using CardListStrategy::validateAction;
    bool validateAction(CardCommand command, const Selection &selection) const override;
    QString deleteCardQuery() const override;
    QString deleteCardsQuery() const override;
};
