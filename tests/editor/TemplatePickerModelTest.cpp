/*
 * Checks which templates the picker offers, in what order, and what choosing one leaves behind. A
 * choice sets templateId() and enters the shared recent list, which ranks the rows once reset()
 * has rebuilt them. Tests therefore call reset() after a choice or a change in the database,
 * before they rely on row numbers again. The later tests turn to the templates a new database
 * comes with: that the ids used elsewhere exist in it, that their fields fit their kind, and that
 * deleted ones can be restored.
 */
#include "EditorFixture.h"

#include "editor/EditorNames.h"
#include "editor/TemplatePickerModel.h"
#include "mainwindow/AddActionSet.h"
#include "storage/BuiltInLabel.h"

namespace {

class TemplatePickerModelTest : public EditorTest {
protected:
    // With an itemId of 0 the builder's id is left alone. The returned id is the one to look the
    // template up by.
    qint32 putTemplate(const QString &title, qint32 itemId = 0) {
        return put(title, [itemId](XCardBuilder &b) {
            b.setIsTemplate(true);
            if (itemId)
                b.setItemId(itemId);
        });
    }

    // Goes by the template flag alone, so it also deletes templates a test has put itself; call it
    // before adding any.
    void deleteSeedTemplates() {
        m_model->executeTransaction([](Model &m) {
            for (const XCardPtr &card : m.cards()) {
                if (card->isTemplate())
                    m.deleteCardWithId(card->itemId());
            }
            return true;
        });
    }

    // The field types of the card the editor starts from the template, in order.
    QStringList newCardFieldTypes(qint32 templateId) {
        const auto edit = editModel();
        edit->editNewCardFromTemplate(templateId);
        QStringList types;
        for (const XFieldPtr &field : edit->card()->fields())
            types << field->type();
        return types;
    }

    static QStringList titles(const TemplatePickerModel &picker) {
        QStringList list;
        for (const XCardPtr &card : picker.templates().objects())
            list << card->title();
        return list;
    }

    // The recent ones among the ids, oldest first.
    static QList<qint32> recentTemplates(const QList<qint32> &ids) {
        // QMap keeps its keys sorted, so values() comes out by rising recent index, and a higher
        // index means a later use. Ids that are not in the recent list are left out.
        QMap<qint64, qint32> byIndex;
        for (qint32 id : ids) {
            const qint64 index = RecentModel::instance().indexOfCardId(id, Storage::RecentType::templates);
            if (index != RecentModel::notFound)
                byIndex.insert(index, id);
        }
        return byIndex.values();
    }
};

TEST_F(TemplatePickerModelTest, RecentTemplatesLeadNewestFirstAndTheFixedOneIsLast) {
    // Only ours: the seed's templates out of the way.
    deleteSeedTemplates();
    putTemplate(QStringLiteral("zeta"), EditorTemplates::lastTemplateId);
    const qint32 beta = putTemplate(QStringLiteral("Beta"));
    const qint32 alpha = putTemplate(QStringLiteral("alpha"));
    const qint32 yankee = putTemplate(QStringLiteral("Yankee"));
    TemplatePickerModel picker;
    // Sorting ignores case: comparing plain character codes would put Beta and Yankee before
    // alpha.
    EXPECT_EQ(titles(picker), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("Yankee"),
                                           QStringLiteral("zeta")}));

    // Used: Yankee, then the fixed one, then Beta.
    ASSERT_TRUE(picker.templateDidSelectAtRow(2));
    EXPECT_EQ(picker.templateId(), yankee);
    ASSERT_TRUE(picker.templateDidSelectAtRow(3));
    EXPECT_EQ(picker.templateId(), EditorTemplates::lastTemplateId);
    picker.reset();
    // The rows have moved with the reset, so Beta is looked up by title instead of by its old
    // number.
    ASSERT_TRUE(picker.templateDidSelectAtRow(titles(picker).indexOf(QStringLiteral("Beta"))));
    picker.reset();
    // Beta was used last and Yankee before it, so they lead in that order; unused alpha follows.
    // The fixed template was used between the two and still stays at the end.
    EXPECT_EQ(titles(picker), (QStringList{QStringLiteral("Beta"), QStringLiteral("Yankee"), QStringLiteral("alpha"),
                                           QStringLiteral("zeta")}));
    EXPECT_TRUE(picker.isRecent(*picker.templates().cardAtIndex(0)));
    EXPECT_FALSE(picker.isRecent(*picker.templates().cardAtIndex(2)));
    Q_UNUSED(alpha);
    Q_UNUSED(beta);

    // No row: nothing chosen, nothing recorded.
    TemplatePickerModel fresh;
    EXPECT_FALSE(fresh.templateDidSelectAtRow(-1));
    EXPECT_FALSE(fresh.templateDidSelectAtRow(99));
    EXPECT_EQ(fresh.templateId(), 0);
}

TEST_F(TemplatePickerModelTest, AtMostFiveRecentTemplatesAndTheNewestAgainChangesNothing) {
    QList<qint32> ids;
    // Six templates are one more than the recent list keeps.
    for (int i = 0; i < 6; ++i)
        ids << putTemplate(QStringLiteral("T%1").arg(i));
    TemplatePickerModel picker;
    // Each choice can reorder the rows, so the list is rebuilt and the template searched by id
    // every time. False means the id is not in the list or the row was refused.
    auto choose = [&](qint32 id) {
        picker.reset();
        for (int row = 0; row < picker.templates().count(); ++row) {
            if (picker.templates().cardAtIndex(row)->itemId() == id)
                return picker.templateDidSelectAtRow(row);
        }
        return false;
    };
    for (qint32 id : ids)
        ASSERT_TRUE(choose(id));
    // T0 to T5 were used in turn, so the oldest, T0, has dropped out and T1 to T5 remain, oldest
    // first.
    EXPECT_EQ(recentTemplates(ids), ids.mid(1));
    // T5 is already the newest: choosing it again must neither enter it twice nor push out T1.
    ASSERT_TRUE(choose(ids.last()));
    EXPECT_EQ(recentTemplates(ids), ids.mid(1));
}

TEST_F(TemplatePickerModelTest, ANewDatabaseHoldsEveryTemplateTheProgramNames) {
    QList<qint32> named{EditorTemplates::lastTemplateId, Storage::webLoginTemplateId};
    for (qint32 id : AddActionSet::templateIds()) {
        // 0 is no template's id; the picker uses it for "nothing chosen", so there is no card to
        // look up.
        if (id != 0)
            named << id;
    }
    for (qint32 id : named) {
        const XCardPtr card = m_model->cardWithId(id);
        ASSERT_TRUE(card) << id;
        EXPECT_TRUE(card->isTemplate() && !card->isDeleted()) << id;
        // A title from the string table, not a key.
        EXPECT_FALSE(card->title().isEmpty() || card->title().contains(u'_')) << id << card->title().toStdString();
    }
    // Each kind with the typed fields and roles of its kind.
    const qint32 webAccount = AddActionSet::templateIdByValue(QStringLiteral("add_web_account"));
    EXPECT_EQ(newCardFieldTypes(webAccount),
              (QStringList{QStringLiteral("login"), QStringLiteral("password"), QStringLiteral("website"),
                           QStringLiteral("one_time_password")}));
    // The types above come from the card the editor starts, while the roles are read from the
    // template itself.
    const XCardPtr web = m_model->cardWithId(webAccount);
    EXPECT_EQ(web->fields().at(0)->autofill(), QStringLiteral("username"));
    EXPECT_EQ(web->fields().at(1)->autofill(), QStringLiteral("current-password"));
    EXPECT_EQ(web->fields().at(2)->autofill(), QStringLiteral("url"));
    EXPECT_TRUE(newCardFieldTypes(AddActionSet::templateIdByValue(QStringLiteral("add_totp")))
                    .contains(QStringLiteral("one_time_password")));
    EXPECT_TRUE(newCardFieldTypes(AddActionSet::templateIdByValue(QStringLiteral("add_id_passport")))
                    .contains(QStringLiteral("expiry")));
    // A filled credit card counts as one for the sidebar's credit-card label.
    const auto edit = editModel();
    edit->editNewCardFromTemplate(AddActionSet::templateIdByValue(QStringLiteral("add_credit_card")));
    XCardBuilder filled(*edit->card());
    // The old fields have to go first, because addFieldWithName() adds to what is there and the
    // card would end up with both the empty and the filled ones.
    filled.element().removeElementsWithName(u"field");
    // Name, type and role are kept and the same number goes into each field, so whichever fields
    // isCreditCard() looks at have a value.
    for (const XFieldPtr &field : edit->card()->fields())
        filled.addFieldWithName(field->name(), QStringLiteral("4111 1111 1111 1111"), field->type(), field->autofill());
    EXPECT_TRUE(BuiltInLabel::isCreditCard(*filled.build()));
}

TEST_F(TemplatePickerModelTest, RestoringPutsEveryDeletedSeedTemplateBack) {
    TemplatePickerModel picker;
    const qsizetype seeded = picker.templates().count();
    // Without a lower bound, a database with no templates would pass the rest of the test with
    // counts of 0.
    ASSERT_GE(seeded, 10);
    deleteSeedTemplates();
    picker.reset();
    ASSERT_EQ(picker.templates().count(), 0);
    // No reset() follows: restoreTemplates() has to bring the picker's own list up to date as well
    // as the database.
    picker.restoreTemplates();
    EXPECT_EQ(picker.templates().count(), seeded);
    // The restored templates are put in order too, so the fixed one is back in the last row.
    EXPECT_EQ(picker.templates().cardAtIndex(seeded - 1)->itemId(), EditorTemplates::lastTemplateId);
    picker.restoreTemplates(); // nothing missing: the same list
    EXPECT_EQ(picker.templates().count(), seeded);
}

} // namespace
