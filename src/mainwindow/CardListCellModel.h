#pragma once

#include "foundation/XCard.h"

#include <QString>

class Model;

// The texts of a card list row: the line under the title (the subtitle, or while searching a
// preview of what matched), and the labels and login texts that the card view's header shares.
class CardListCellModel {
public:
    struct Line {
        QString text;
        // A search preview (small, highlighted) rather than the subtitle.
        bool isPreview = false;
    };

    // The line under the title for the query and the "cards_subtitle", "search_preview" and
    // "search_by_labels" settings as they are now.
    static Line lineForCard(const Model *model, const XCard &card, const QString &searchQuery);

    // The card's label names, sorted ignoring case in the user's locale, joined with ", ".
    static QString cardLabels(const Model *model, const XCard &card);
    // The login; else the first e-mail, login or number field with a value (a number in groups of
    // four); else the website; else empty.
    static QString cardLogin(const XCard &card);
};
