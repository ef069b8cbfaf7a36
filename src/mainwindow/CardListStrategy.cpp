/*
 * Picks the rules for the label being shown and reduces the selection to the two facts they read.
 * A check starts with forLabel(); validateAction() on the card list then calls selectionOf() and
 * passes the result to the strategy's override. An override such as the archive's settles its own
 * cases and hands the rest to commonRule().
 */
#include "mainwindow/CardListStrategy.h"

#include "mainwindow/ArchiveCardListStrategy.h"
#include "mainwindow/CommonCardListStrategy.h"
#include "mainwindow/TemplatesCardListStrategy.h"
#include "mainwindow/TrashCardListStrategy.h"
#include "storage/CardListModel.h"
#include "storage/MLabel.h"

const CardListStrategy &CardListStrategy::forLabel(qint32 labelId) {
    switch (labelId) {
    case LabelId::archived:
        return ArchiveCardListStrategy::instance();
    case LabelId::trash:
        return TrashCardListStrategy::instance();
    case LabelId::templates:
        return TemplatesCardListStrategy::instance();
    // Any id not named above gets the ordinary rules, so the lookup has an answer for every id.
    default:
        return CommonCardListStrategy::instance();
    }
}

CardListStrategy::Selection CardListStrategy::selectionOf(const CardListModel &cards) {
    Selection selection;
    const QSet<qsizetype> indexes = cards.selectedCardIndexes();
    // Counted before the loop, whose early exit would otherwise cut it short. An index without a
    // card is passed over below but still counts.
    selection.count = indexes.size();
    for (qsizetype index : indexes) {
        const XCardPtr card = cards.cards().cardAtIndex(index);
        if (card && card->website()) {
            selection.hasWebsite = true;
            break;
        }
    }
    return selection;
}

bool CardListStrategy::commonRule(CardCommand command, const Selection &selection) {
    const qsizetype n = selection.count;
    switch (command) {
    case CardCommand::EditCard:
    case CardCommand::CopyCardAsText:
    case CardCommand::PrintCard:
    case CardCommand::ShareCard:
    case CardCommand::SaveCardAsTemplate:
        return n == 1;
    case CardCommand::DuplicateCards:
    case CardCommand::MoveCards:
    case CardCommand::SelectCardColor:
    case CardCommand::SelectCardSymbol:
    case CardCommand::UseCustomIcon:
    case CardCommand::SetCardLabels:
    case CardCommand::ExportCard:
    case CardCommand::Delete:
    case CardCommand::ArchiveCard:
    case CardCommand::UnarchiveCard:
    case CardCommand::RestoreCard:
        return n >= 1;
    case CardCommand::MergeCards:
        return n >= 2;
    case CardCommand::UseWebsiteIcon:
        // The count plays no part: one card with a website among ten is enough, and an empty
        // selection is refused because it has none.
        return selection.hasWebsite;
    }
    // The switch has no default, so a compiler can warn about a command without a case; a value
    // outside the enum is refused here.
    return false;
}
