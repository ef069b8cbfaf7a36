/*
 * Checks which commands a card list offers for a label kind and a selection. A table gives each
 * command a rule string with one character per label kind, and expected() turns a character into
 * the answer that the label's strategy must return. The other tests compare the delete questions
 * with their localized texts and map command names to commands and back.
 */
#include "mainwindow/ArchiveCardListStrategy.h"
#include "mainwindow/CardListStrategy.h"
#include "mainwindow/CommonCardListStrategy.h"
#include "mainwindow/TemplatesCardListStrategy.h"
#include "mainwindow/TrashCardListStrategy.h"
#include "platform/Strings.h"
#include "storage/MLabel.h"

#include <gtest/gtest.h>

namespace {

using Selection = CardListStrategy::Selection;
using C = CardCommand;

// One column per label kind: ordinary, archive, templates, trash. "1": exactly one card, "+": one
// or more, "2": two or more, "w": a selected card has a website, "-": never.
struct Row {
    CardCommand command;
    // Indexed by label kind, so its four characters must keep the order of the labels array in the
    // test below.
    const char *rule;
};
const Row table[] = {
    {C::EditCard, "111-"},      {C::CopyCardAsText, "1111"},     {C::PrintCard, "1111"},
    {C::ShareCard, "1111"},     {C::SaveCardAsTemplate, "11--"}, {C::DuplicateCards, "+++-"},
    {C::MoveCards, "+++-"},     {C::SelectCardColor, "+++-"},    {C::SelectCardSymbol, "+++-"},
    {C::UseCustomIcon, "+++-"}, {C::SetCardLabels, "+++-"},      {C::ExportCard, "++++"},
    {C::Delete, "++++"},        {C::ArchiveCard, "+--+"},        {C::UnarchiveCard, "-+--"},
    {C::RestoreCard, "---+"},   {C::MergeCards, "2222"},         {C::UseWebsiteIcon, "ww--"},
};

// For example, MergeCards has '2': one selected card gives false, two give true. Any character
// without a case, '-' included, means never.
bool expected(char rule, const Selection &s) {
    switch (rule) {
    case '1':
        return s.count == 1;
    case '+':
        return s.count >= 1;
    case '2':
        return s.count >= 2;
    case 'w':
        return s.hasWebsite;
    default:
        return false;
    }
}

TEST(CardListStrategy, EveryCommandFollowsItsLabelKindsRule) {
    const qint32 labels[] = {LabelId::favorites, LabelId::archived, LabelId::templates, LabelId::trash};
    // These counts lie on both sides of the limits 1 and 2, and one card is tried with and without
    // a website.
    const Selection selections[] = {{0, false}, {1, false}, {1, true}, {2, false}, {3, true}};
    // A command added without a row in the table fails here instead of going untested.
    ASSERT_EQ(std::size(table), size_t(allCardCommands().size()));
    for (const Row &row : table) {
        for (int kind = 0; kind < 4; ++kind) {
            const CardListStrategy &strategy = CardListStrategy::forLabel(labels[kind]);
            for (const Selection &s : selections)
                EXPECT_EQ(strategy.validateAction(row.command, s), expected(row.rule[kind], s))
                    << cardCommandName(row.command).toStdString() << " label " << labels[kind] << " n=" << s.count
                    << " website=" << s.hasWebsite;
        }
    }
}

TEST(CardListStrategy, DeleteQuestionsFollowTheLabelKind) {
    struct Case {
        qint32 label;
        const char *one;
        const char *many;
    };
    // The label 42 is none of the named ids used here and must get the same questions as allCards.
    const Case cases[] = {
        {LabelId::allCards, "delete_card_query", "delete_selected_cards_query"},
        {42, "delete_card_query", "delete_selected_cards_query"},
        {LabelId::archived, "delete_card_query", "delete_selected_cards_query"},
        {LabelId::templates, "delete_template_query", "delete_selected_templates_query"},
        {LabelId::trash, "delete_card_permanently_query", "delete_selected_cards_permanently_query"},
    };
    for (const Case &c : cases) {
        const CardListStrategy &strategy = CardListStrategy::forLabel(c.label);
        EXPECT_EQ(strategy.deleteCardQuery(), Strings::localized(QString::fromLatin1(c.one))) << c.label;
        EXPECT_EQ(strategy.deleteCardsQuery(), Strings::localized(QString::fromLatin1(c.many))) << c.label;
    }
}

// The round trip also shows that names are unique: two commands sharing a name could not both come
// back as themselves.
TEST(CardCommand, NamesRoundTripAndUnknownNamesAreNoCommand) {
    for (CardCommand command : allCardCommands())
        EXPECT_EQ(cardCommandNamed(cardCommandName(command)), command);
    EXPECT_EQ(cardCommandName(CardCommand::Delete), QStringLiteral("delete"));
    EXPECT_FALSE(cardCommandNamed(QStringLiteral("format:")));
}

} // namespace
