/*
 * Checks the logic behind the organize sheet without widgets. Rows are the fields of the edit
 * model's card, in order; a command changes that card at once and returns the row to select next,
 * or -1 when none is left. validateAction() then decides from such a row which commands are open.
 */
#include "EditorFixture.h"

#include "editor/OrganizeFieldsModel.h"

namespace {

using Action = OrganizeFieldsModel::Action;

class OrganizeFieldsModelTest : public EditorTest {
protected:
    // The value is the name in lower case, "A" with "a", so a test can tell whether a value stayed
    // with its field.
    std::shared_ptr<EditCardModel> withFields(const QStringList &names) {
        auto edit = editModel();
        edit->editNewCardFromTemplate(987654);
        for (const QString &name : names)
            edit->addFieldWithName(name, name.toLower(), QStringLiteral("text"));
        return edit;
    }

    static QStringList names(const OrganizeFieldsModel &fields) {
        QStringList list;
        for (int row = 0; row < fields.rowCount(); ++row)
            list << fields.nameAtRow(row);
        return list;
    }
};

TEST_F(OrganizeFieldsModelTest, CommandsAreAllowedByTheSelectedRow) {
    OrganizeFieldsModel fields(withFields({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    struct Case {
        int row;
        bool remove, edit, up, down;
    };
    // With three fields the limits are row 0, which cannot go up, and row 2, which cannot go down;
    // -1 stands for no selection.
    for (const Case &c : {Case{-1, false, false, false, false}, Case{0, true, true, false, true},
                          Case{1, true, true, true, true}, Case{2, true, true, true, false}}) {
        EXPECT_EQ(fields.validateAction(Action::Remove, c.row), c.remove) << c.row;
        EXPECT_EQ(fields.validateAction(Action::Edit, c.row), c.edit) << c.row;
        EXPECT_EQ(fields.validateAction(Action::Up, c.row), c.up) << c.row;
        EXPECT_EQ(fields.validateAction(Action::Down, c.row), c.down) << c.row;
        // Add and Close do not depend on a row, so they are open even at -1.
        EXPECT_TRUE(fields.validateAction(Action::Add, c.row));
        EXPECT_TRUE(fields.validateAction(Action::Close, c.row));
    }
}

TEST_F(OrganizeFieldsModelTest, MovesAndRemovesKeepASensibleSelection) {
    auto edit = withFields({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    OrganizeFieldsModel fields(edit);
    EXPECT_EQ(fields.moveDown(0), 1);
    EXPECT_EQ(names(fields), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    // From B, A, C the field at row 2 changes places with row 1, giving B, C, A; the returned row
    // follows C.
    EXPECT_EQ(fields.moveUp(2), 1);
    EXPECT_EQ(names(fields), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // Values travel with their fields.
    EXPECT_EQ(edit->card()->fields().at(2)->value(), QStringLiteral("a"));
    EXPECT_EQ(fields.moveUp(0), 0); // refused at the top
    EXPECT_EQ(names(fields).first(), QStringLiteral("B"));

    // Removing A from B, C, A leaves two fields, so row 2 is gone and the last row, 1, is
    // returned. Removing row 0 next returns 0, where C now stands.
    EXPECT_EQ(fields.remove(2), 1); // the new last field
    EXPECT_EQ(fields.remove(0), 0);
    EXPECT_EQ(fields.remove(0), -1); // none left
    EXPECT_EQ(fields.rowCount(), 0);
    // On an empty list remove() has to return a row that Remove refuses, so its result can be used
    // as the selection unchecked.
    EXPECT_FALSE(fields.validateAction(Action::Remove, fields.remove(0)));
}

TEST_F(OrganizeFieldsModelTest, AddedAndEditedFieldsGoToTheEditModel) {
    auto edit = withFields({QStringLiteral("A")});
    // Autofill is on before the field is added. add() gets just a name and a type, and the new
    // password field still carries a role.
    edit->setAutofill(true);
    OrganizeFieldsModel fields(edit);
    const int row = fields.add(QStringLiteral("Password"), QStringLiteral("password"));
    EXPECT_EQ(row, 1);
    const XFieldPtr added = edit->card()->fields().at(row);
    EXPECT_TRUE(added->value().isEmpty());
    EXPECT_EQ(added->autofill(), QStringLiteral("current-password"));

    // The row stays the same and the value "a" is kept, though both name and type change.
    EXPECT_EQ(fields.edit(0, QStringLiteral("Mail"), QStringLiteral("email")), 0);
    EXPECT_EQ(fields.nameAtRow(0), QStringLiteral("Mail"));
    EXPECT_EQ(fields.typeAtRow(0), QStringLiteral("email"));
    EXPECT_EQ(edit->card()->fields().at(0)->value(), QStringLiteral("a"));
}

} // namespace
