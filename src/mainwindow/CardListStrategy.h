#pragma once

#include "mainwindow/CardCommand.h"

#include <QString>

class CardListModel;

// What the card list allows on its selection, by the kind of label shown: ordinary labels, the
// archive (-12), the templates (-2) and the trash (-3) each have one stateless strategy. Every answer
// is computed from the card list at the moment of asking.
class CardListStrategy {
public:
    // What the rules read of the selection: the selected cards of the visible list, and whether one
    // of them has a website.
    struct Selection {
        qsizetype count = 0;
        bool hasWebsite = false;
    };

    virtual ~CardListStrategy() = default;

    // The strategy of the label with that id.
    static const CardListStrategy &forLabel(qint32 labelId);
    static Selection selectionOf(const CardListModel &cards);

    bool validateAction(CardCommand command, const CardListModel &cards) const {
        return validateAction(command, selectionOf(cards));
    }
    virtual bool validateAction(CardCommand command, const Selection &selection) const = 0;
    // The localised question before deleting one card, and several.
    virtual QString deleteCardQuery() const = 0;
    virtual QString deleteCardsQuery() const = 0;

protected:
    // The rules the four strategies share: one card for reading commands, at least one for the
    // styling and moving ones, two for merging.
    static bool commonRule(CardCommand command, const Selection &selection);
};
