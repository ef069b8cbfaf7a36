/*
 * Feeds the editor's field list from the card model and writes the rows' changes back. The stack
 * view asks for the row count, heights and views; each field row reports to this object as its
 * delegate, and edits, deletions and additions go to the model. Typing updates the model without
 * rebuilding rows, while adding or deleting a field reloads the whole stack, which replaces the
 * row widgets.
 */
#include "editor/ui/EditCardFieldsTab.h"

#include "editor/ui/AddFieldSheetController.h"
#include "editor/ui/EditCardWindowController.h"
#include "foundation/FieldTypeSet.h"
#include "shell/ui/StackView.h"
#include "storage/EditCardModel.h"

#include <QMenu>
#include <QTimer>

EditCardFieldsTab::EditCardFieldsTab(EditCardWindowController *controller) : EditCardTab(controller) {
    controller->fieldStack()->setDelegate(this);
}

qint64 EditCardFieldsTab::numberOfRowsInStackView(StackView *) {
    // One extra row holds the add button: three fields give four rows, with fields at 0 to 2 and
    // the button at 3. An empty card shows just the button, at row 0.
    return model()->card()->fields().size() + 1;
}

double EditCardFieldsTab::heightOfRow(StackView *, qint64 row) {
    if (isAddFieldCellAtRow(row))
        return addRowHeight;
    const XFieldPtr field = fieldAtIndex(row);
    return field && field->isPassword() ? passwordRowHeight : fieldRowHeight;
}

QWidget *EditCardFieldsTab::viewForRow(StackView *, qint64 row) {
    if (isAddFieldCellAtRow(row))
        return buttonRow(QStringLiteral("add_field_button"), [this]() { addFieldButtonDidClick(); });
    const XFieldPtr field = fieldAtIndex(row);
    EditCardFieldCell *cell = field->isPassword() ? EditCardFieldCell::passwordCell() : EditCardFieldCell::cell();
    // The delegate comes after the field, so building the row reports no change.
    cell->setField(field);
    cell->setDelegate(this);
    // cellEditingDidEnd finds the field by this index. It is fixed when the row is built, so rows
    // must be rebuilt after fields are added or removed.
    cell->setIndex(row);
    return cell;
}

XFieldPtr EditCardFieldsTab::fieldAtIndex(qint64 index) const {
    const QList<XFieldPtr> fields = model()->card()->fields();
    return index >= 0 && index < fields.size() ? fields.at(index) : nullptr;
}

bool EditCardFieldsTab::isAddFieldCellAtRow(qint64 row) const {
    return row == model()->card()->fields().size();
}

void EditCardFieldsTab::update() {
    controller()->fieldStack()->reloadData();
}

void EditCardFieldsTab::cell(EditCardFieldCell *cell, const QString &value) {
    // The position is asked of the stack, not taken from the cell's index; -1 means the cell is
    // not in the stack, and its value is dropped.
    const qint64 row = controller()->fieldStack()->rowForView(cell);
    if (row != -1)
        model()->setFieldAtIndex(int(row), value);
}

void EditCardFieldsTab::cellEditingDidEnd(EditCardFieldCell *cell) {
    controller()->updateCardIcon();
    // The index may lie past the end after a deletion: with three fields cut to two, a row built
    // with index 2 finds no field and stops here.
    if (!fieldAtIndex(cell->index()))
        return;
    const EditCardPresenter::EditingEnd end = controller()->presenter().fieldEditingDidEnd(int(cell->index()));
    if (end.titleChanged)
        controller()->setTitle(model()->card()->title());
    // The refresh above ran before the presenter, so a symbol changed by the presenter needs
    // another one.
    if (end.symbolChanged)
        controller()->updateCardIcon();
}

void EditCardFieldsTab::insertLogin(QAction *item) {
    if (auto *row = qobject_cast<EditCardFieldCell *>(item->property("representedObject").value<QObject *>()))
        row->setValue(item->text());
}

void EditCardFieldsTab::deleteField(QAction *item) {
    auto *view = qobject_cast<QWidget *>(item->property("representedObject").value<QObject *>());
    const qint64 row = view ? controller()->fieldStack()->rowForView(view) : -1;
    if (row == -1)
        return;
    model()->deleteFieldAtIndex(int(row));
    // Later: the row whose menu sent this is among the rows the reload deletes.
    QTimer::singleShot(0, this, &EditCardFieldsTab::update);
}

void EditCardFieldsTab::addFieldButtonDidClick() {
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &name : FieldTypeSet::names()) {
        QAction *item = menu->addAction(name);
        // The menu shows the name and the data carries the type; addField reads both.
        item->setData(FieldTypeSet::valueByName(name));
    }
    connect(menu, &QMenu::triggered, this, &EditCardFieldsTab::addField);
    m_addMenu = menu;
    // The last row is the add button, so the menu opens beneath it, or at the mouse pointer if
    // that row has no view.
    QWidget *button = controller()->fieldStack()->viewAtRow(controller()->fieldStack()->rowCount() - 1);
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void EditCardFieldsTab::addField(QAction *item) {
    const QString type = item->data().toString();
    // The plain text type passes no name to the sheet; other types pass the name shown in the
    // menu.
    const std::optional<QString> name =
        type == QLatin1String("text") ? std::nullopt : std::optional<QString>(item->text());
    auto *sheet = new AddFieldSheetController(name, type);
    // The tab may be destroyed while the sheet is open, so the callback checks this guarded
    // pointer first. An empty or absent name adds nothing.
    QPointer<EditCardFieldsTab> self(this);
    sheet->beginSheet(controller()->window(), [self, sheet, type]() {
        const QString fieldName = sheet->fieldName().value_or(QString());
        if (!self || fieldName.isEmpty())
            return;
        self->addFieldWithName(fieldName, sheet->fieldValue().value_or(QString()), type);
    });
}

void EditCardFieldsTab::addFieldWithName(const QString &name, const QString &value, const QString &type) {
    const int index = model()->addFieldWithName(name, value, type);
    StackView *stack = controller()->fieldStack();
    // The new field has no row until the reload, so selecting it and looking up its view must come
    // afterwards.
    stack->reloadData();
    stack->selectViewAtRow(index);
    if (auto *row = qobject_cast<EditCardFieldCell *>(stack->viewAtRow(index)))
        cellEditingDidEnd(row);
}
