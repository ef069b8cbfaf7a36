/*
 * Exercises the small view classes of the shell without a full window: the row stack fed by a
 * delegate, the table's context menu and the pictures that tasks and buttons need. The stack asks
 * its delegate for count, height and view of each row when the delegate is set or reloadData is
 * called, so a changed count takes effect only after a reload. The table test works on real row
 * positions and therefore needs a shown widget.
 */
#include "platform/ui/TintedImage.h"
#include "shell/SetupPlanModel.h"
#include "shell/SetupPlanTask.h"
#include "shell/ShellNames.h"
#include "shell/ui/SimpleTableView.h"
#include "shell/ui/StackCellView.h"
#include "shell/ui/StackView.h"
#include "shell/ui/StackViewDelegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Rows of one text field each.
class FieldRows : public StackViewDelegate {
public:
    qint64 m_rows = 3;
    qint64 numberOfRowsInStackView(StackView *) override { return m_rows; }
    // Each row gets a different height, so a mix-up of rows shows: row 2 must be 20 + 2 = 22 high.
    double heightOfRow(StackView *, qint64 row) override { return 20 + row; }
    QWidget *viewForRow(StackView *, qint64 row) override {
        auto *cell = new StackCellView;
        auto *layout = new QVBoxLayout(cell);
        auto *field = new QLineEdit(cell);
        field->setObjectName(QStringLiteral("field%1").arg(row));
        layout->addWidget(field);
        return cell;
    }
};
} // namespace

TEST(ViewKitTest, StackViewBuildsRowsFromItsDelegateAndTabWalksThemInOrder) {
    QWidget window;
    auto *stack = new StackView(&window);
    FieldRows rows;
    // Setting the delegate builds the rows at once; no reload is needed before the count below.
    stack->setDelegate(&rows);
    ASSERT_EQ(stack->rowCount(), 3);
    EXPECT_EQ(stack->viewAtRow(2)->height(), 22);
    EXPECT_EQ(stack->viewAtRow(-1), nullptr);
    EXPECT_EQ(stack->viewAtRow(3), nullptr);
    EXPECT_EQ(stack->rowForView(stack->viewAtRow(1)), 1);
    EXPECT_EQ(stack->rowForView(&window), -1);
    auto *first = StackCellView::keyViewOf(stack->viewAtRow(0));
    auto *last = StackCellView::keyViewOf(stack->viewAtRow(2));
    // Tab walks the rows in order and goes on from the last one to the window's next control: a
    // loop back to the first row would keep Tab from ever leaving the rows.
    QList<QWidget *> order;
    // Qt's focus chain is a ring, so the walk needs a bound; it stops after three fields. Other
    // widgets on the way, such as the cells, are passed over by name.
    for (QWidget *widget = first; widget && order.size() < 3; widget = widget->nextInFocusChain()) {
        if (widget->objectName().startsWith(QLatin1String("field")))
            order << widget;
    }
    EXPECT_EQ(order, (QList<QWidget *>{first, StackCellView::keyViewOf(stack->viewAtRow(1)), last}));
    EXPECT_NE(last->nextInFocusChain(), first);

    rows.m_rows = 0;
    stack->reloadData();
    EXPECT_EQ(stack->rowCount(), 0);
    stack->selectViewAtRow(0); // nothing to select
    rows.m_rows = 1;
    stack->reloadData();
    // Removing a row does not consult the delegate, which still reports one row here while the
    // stack has none.
    stack->removeRow(stack->viewAtRow(0));
    EXPECT_EQ(stack->rowCount(), 0);
    // The delegate lives on this function's stack and is destroyed before the window, so it is
    // detached first. A null delegate means no rows.
    stack->setDelegate(nullptr);
    EXPECT_EQ(stack->rowCount(), 0);
}

TEST(ViewKitTest, RightClickSelectsAnUnselectedRowAloneAndKeepsAMultipleSelection) {
    QStandardItemModel model(4, 1);
    SimpleTableView table;
    table.setModel(&model);
    QMenu menu;
    table.setMenu(&menu);
    table.resize(200, 200);
    // Row rectangles come from the table's layout, so it is shown before positions are computed.
    table.show();
    auto rowCenter = [&](int row) { return table.visualRect(model.index(row, 0)).center(); };
    auto selected = [&] { return table.selectionModel()->selectedRows().size(); };

    table.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 1 belongs to the selection of rows 0 and 1, so the menu applies to both and the
    // selection stays at 2.
    EXPECT_EQ(table.menuForPosition(rowCenter(1)), &menu);
    EXPECT_EQ(selected(), 2);
    // Row 3 lies outside the selection, so it replaces the two rows, and a menu action cannot hit
    // rows the user did not point at.
    table.menuForPosition(rowCenter(3));
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(table.selectionModel()->isRowSelected(3, QModelIndex()));
}

// A template picture that is missing draws nothing: the row would show a gap where its icon goes.
TEST(WindowPictures, EverySetupTaskAndEditorButtonHasItsPicture) {
    QStringList names;
    for (const SetupPlanTask &task : SetupPlanModel::instance().tasks())
        names << task.iconName();
    // Added by hand because the task list leaves out the biometric task on a machine without
    // biometrics.
    names << SetupPlanTask(ShellNames::Task::touchId).iconName();
    names << QStringLiteral("show_password") << QStringLiteral("hide_password") << QStringLiteral("calendar")
          << QStringLiteral("generator");
    // Five names are added by hand, so this fails when the model supplies fewer than three tasks
    // and the loop would check too little.
    EXPECT_GE(names.size(), 8);
    for (const QString &name : names) {
        EXPECT_TRUE(TintedImage::exists(name)) << name.toStdString();
        EXPECT_FALSE(TintedImage::pixmap(name, Qt::black, 16).toImage().isNull()) << name.toStdString();
    }
}
