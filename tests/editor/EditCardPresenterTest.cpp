/*
 * Drives the editor's presenter without opening a window. Each test starts an edit on a model,
 * builds a presenter around that same model, and then closes it, ends the editing of a field or
 * asks which commands apply. Because the model is shared, changes made through it after the
 * presenter exists are seen by the presenter too. Whether something was saved is read from the
 * number of transactions before and after closing.
 */
#include "EditorFixture.h"

#include "editor/EditCardPresenter.h"
#include "storage/MLabel.h"

namespace {

class EditCardPresenterTest : public EditorTest {
protected:
    // The presenter works on the fixture's own card list and labels, so what it selects on closing
    // can be read back from m_cards and m_labels.
    EditCardPresenter presenterFor(const std::shared_ptr<EditCardModel> &edit) {
        return EditCardPresenter(edit, m_cards, m_labels);
    }
};

TEST_F(EditCardPresenterTest, ClosingAnUnchangedCardRecordsItButSavesAndSelectsNothing) {
    const qint32 id = put(QStringLiteral("Bank"));
    ASSERT_TRUE(m_cards->selectCardWithId(id));
    const qint32 other = put(QStringLiteral("Mail"));
    auto edit = editModel();
    ASSERT_TRUE(edit->editCurrentCard());
    // The selection moves away after the edit has begun. The presenter must stay with the card
    // being edited, and closing must not pull the selection back to it.
    ASSERT_TRUE(m_cards->selectCardWithId(other));
    EditCardPresenter presenter = presenterFor(edit);
    EXPECT_EQ(presenter.cardId(), id);
    EXPECT_EQ(presenter.windowTitleKey(), QStringLiteral("edit_card_title"));
    const int before = transactions();
    EXPECT_FALSE(presenter.windowWillClose());
    EXPECT_EQ(transactions(), before);
    // An unchanged card still counts as recently used, though nothing was written for it.
    EXPECT_TRUE(isRecentCard(id));
    EXPECT_EQ(m_cards->currentCard()->itemId(), other);
}

TEST_F(EditCardPresenterTest, ClosingSavesOnceAndASecondCloseOrADiscardSavesNothing) {
    const qint32 id = put(QStringLiteral("Bank"), [](XCardBuilder &b) {
        b.addFieldWithName(QStringLiteral("Password"), QStringLiteral("old"), QStringLiteral("password"), QString());
    });
    ASSERT_TRUE(m_cards->selectCardWithId(id));

    // Discarded: the card stays as it was, though the edit holds changes.
    auto discarded = editModel();
    ASSERT_TRUE(discarded->editCurrentCard());
    discarded->setTitle(QStringLiteral("Changed"));
    EditCardPresenter discarding = presenterFor(discarded);
    // The discard has to come before the close, since it is windowWillClose that would otherwise
    // save the new title.
    discarding.discardChanges();
    const int before = transactions();
    EXPECT_FALSE(discarding.windowWillClose());
    EXPECT_EQ(transactions(), before);
    EXPECT_EQ(m_model->cardWithId(id)->title(), QStringLiteral("Bank"));

    // Saved once; the old password stays in the field's history.
    auto edit = editModel();
    ASSERT_TRUE(edit->editCurrentCard());
    edit->setFieldAtIndex(0, QStringLiteral("new"));
    EditCardPresenter presenter = presenterFor(edit);
    presenter.windowWillClose();
    EXPECT_EQ(transactions(), before + 1);
    // Closing leaves the discard flag set, so a second close takes the same path as a discarded
    // edit and writes nothing.
    EXPECT_TRUE(presenter.isDiscardChanges());
    presenter.windowWillClose();
    EXPECT_EQ(transactions(), before + 1);
    // Read again from the stored model, not from the edit, so this shows what the transaction
    // wrote.
    const XFieldPtr field = m_model->cardWithId(id)->fields().at(0);
    EXPECT_EQ(field->value(), QStringLiteral("new"));
    EXPECT_TRUE(field->history().contains(QStringLiteral("old")));
}

TEST_F(EditCardPresenterTest, NewCardsAreSelectedUnderALabelThatShowsThem) {
    const qint32 work = addLabel(QStringLiteral("Work"));
    struct Case {
        const char *what;
        qint32 currentLabel;
        bool isTemplate;
        qint32 expectedLabel;
        bool recent;
    };
    // A new card keeps the current label if that label can show it. The trash cannot, so the
    // selection falls back to all cards, and a template moves to the templates label. Templates
    // are also left out of the recent cards.
    for (const Case &c : {Case{"card under its user label", work, false, work, true},
                          Case{"card under the trash", LabelId::trash, false, LabelId::allCards, true},
                          Case{"template under all cards", LabelId::allCards, true, LabelId::templates, false}}) {
        m_labels->setCurrentLabelId(c.currentLabel);
        auto edit = editModel();
        if (c.isTemplate)
            edit->editNewTemplate();
        else
            edit->editNewCardFromTemplate(Storage::webLoginTemplateId);
        EditCardPresenter presenter = presenterFor(edit);
        EXPECT_EQ(presenter.windowTitleKey(),
                  c.isTemplate ? QStringLiteral("add_template_title") : QStringLiteral("add_card_title"));
        // The title gives the edit something to save and also identifies the stored card
        // afterwards. An untouched edit may store nothing, as the note at the end of this test
        // shows.
        edit->setTitle(QString::fromLatin1(c.what));
        EXPECT_TRUE(presenter.windowWillClose()) << c.what;
        const XCardPtr current = m_cards->currentCard();
        // Stops the test here on a null card, because the next lines dereference it.
        ASSERT_TRUE(current) << c.what;
        EXPECT_EQ(current->title(), QString::fromLatin1(c.what));
        EXPECT_EQ(m_labels->currentLabelId(), c.expectedLabel) << c.what;
        EXPECT_EQ(isRecentCard(current->itemId()), c.recent) << c.what;
    }

    // A new note without changes stores nothing: nothing to select, no rating asked.
    auto note = editModel();
    note->editNewNote();
    EditCardPresenter presenter = presenterFor(note);
    EXPECT_EQ(presenter.windowTitleKey(), QStringLiteral("add_note_title"));
    const int before = transactions();
    EXPECT_FALSE(presenter.windowWillClose());
    EXPECT_EQ(transactions(), before);
}

TEST_F(EditCardPresenterTest, CommandsFollowTheCardAsEdited) {
    auto edit = editModel();
    edit->editNewNote();
    EditCardPresenter note = presenterFor(edit);
    EXPECT_TRUE(note.isNote());
    EXPECT_FALSE(note.canSaveAsTemplate());

    edit->editNewCardFromTemplate(987654); // no such template: an empty card
    // The edit has been restarted as a card, so a new presenter is built for it; the one for the
    // note is not asked again.
    EditCardPresenter card = presenterFor(edit);
    EXPECT_TRUE(card.canSaveAsTemplate());
    EXPECT_FALSE(card.canUseWebsiteIcon());
    edit->addFieldWithName(QStringLiteral("Site"), QStringLiteral("https://example.com"), QStringLiteral("website"));
    // The same presenter now answers differently, so the command follows the fields as they are at
    // the moment, not as they were when it was built.
    EXPECT_TRUE(card.canUseWebsiteIcon());
}

TEST_F(EditCardPresenterTest, AWebsiteFillsOnlyAnEmptyTitle) {
    auto edit = editModel();
    edit->editNewCardFromTemplate(987654);
    EditCardPresenter presenter = presenterFor(edit);
    const int site = edit->addFieldWithName(QStringLiteral("Site"), QStringLiteral("https://login.example.co.uk/x"),
                                            QStringLiteral("website"));
    // The title is the registrable domain: from login.example.co.uk the subdomain and the path are
    // dropped, but co.uk counts as one suffix. Keeping just the last two parts would give "co.uk".
    EXPECT_TRUE(presenter.fieldEditingDidEnd(site).titleChanged);
    EXPECT_EQ(edit->card()->title(), QStringLiteral("example.co.uk"));

    edit->setTitle(QStringLiteral("Mine"));
    edit->setFieldAtIndex(site, QStringLiteral("https://other.org"));
    // The title is no longer empty, so another website leaves it alone.
    EXPECT_FALSE(presenter.fieldEditingDidEnd(site).titleChanged);
    EXPECT_EQ(edit->card()->title(), QStringLiteral("Mine"));
    // An index beyond the last field is answered with "no change".
    EXPECT_FALSE(presenter.fieldEditingDidEnd(99).titleChanged);
}

TEST_F(EditCardPresenterTest, ACardNumberPicksTheBrandOnlyWhileTheDefaultSymbolShows) {
    // Runs one card through the same steps and returns whether the symbol changed together with
    // the symbol it ended with. The default symbol is set before prepare runs, so prepare can
    // replace it or hide it behind a custom icon.
    auto numbered = [&](const std::function<void(EditCardModel &)> &prepare) {
        auto edit = editModel();
        edit->editNewCardFromTemplate(987654);
        edit->setSymbol(EditCardPresenter::defaultCreditCardSymbol);
        // An empty std::function converts to false, so numbered({}) leaves the default symbol in
        // place.
        if (prepare)
            prepare(*edit);
        edit->setAutofill(true); // the number gets the role "cc-number" from its name
        const int index = edit->addFieldWithName(QStringLiteral("Card number"), QStringLiteral("4111111111111111"),
                                                 QStringLiteral("number"));
        EXPECT_EQ(edit->card()->fields().at(index)->autofill(), QStringLiteral("cc-number"));
        EditCardPresenter presenter = presenterFor(edit);
        const bool changed = presenter.fieldEditingDidEnd(index).symbolChanged;
        return std::make_pair(changed, edit->card()->symbol());
    };
    // A number starting with 4 belongs to Visa, so 4111111111111111 replaces the default symbol
    // with "visa".
    EXPECT_EQ(numbered({}), std::make_pair(true, QStringLiteral("visa")));
    EXPECT_EQ(numbered([](EditCardModel &e) { e.setSymbol(QStringLiteral("bank")); }),
              std::make_pair(false, QStringLiteral("bank")));
    // A custom icon hides the symbol, so the brand is not applied although the default symbol is
    // still set underneath.
    EXPECT_EQ(numbered([](EditCardModel &e) { e.setCustomIcon(QByteArray("png")); }).first, false);
}

} // namespace
