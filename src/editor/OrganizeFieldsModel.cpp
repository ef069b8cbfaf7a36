/*
 * Turns commands on a row into changes of the shared EditCardModel and works out which row to
 * select next. No copy of the fields is kept: each query reads the card's list again, so a row
 * number is simply an index into that list at that moment. Commands on an existing row first go
 * through validateAction, the same test a view can use to enable its buttons, so a row that no
 * longer exists changes nothing.
 */
#include "editor/OrganizeFieldsModel.h"

#include "foundation/FieldTypeSet.h"
#include "storage/EditCardModel.h"

OrganizeFieldsModel::OrganizeFieldsModel(std::shared_ptr<EditCardModel> model) : m_model(std::move(model)) {}

int OrganizeFieldsModel::rowCount() const {
    return int(m_model->card()->fields().size());
}

QString OrganizeFieldsModel::nameAtRow(int row) const {
    const QList<XFieldPtr> fields = m_model->card()->fields();
    return row >= 0 && row < fields.size() ? fields.at(row)->name() : QString();
}

QString OrganizeFieldsModel::typeAtRow(int row) const {
    const QList<XFieldPtr> fields = m_model->card()->fields();
    return row >= 0 && row < fields.size() ? fields.at(row)->type() : QString();
}

QString OrganizeFieldsModel::typeNameAtRow(int row) const {
    return FieldTypeSet::nameOfValue(typeAtRow(row));
}

bool OrganizeFieldsModel::validateAction(Action action, int selectedRow) const {
    const int count = rowCount();
    const bool selected = selectedRow >= 0 && selectedRow < count;
    switch (action) {
    case Action::Remove:
    case Action::Edit:
        return selected;
    case Action::Up:
        return selected && selectedRow > 0;
    // With three fields row 1 may move down, but row 2 may not, as 2 + 1 is not below 3.
    case Action::Down:
        return selected && selectedRow + 1 < count;
    case Action::Add:
    case Action::Close:
        return true;
    }
    return false;
}

// On an empty list the last row works out as -1, so removing the only field, row 0, answers "no
// selection".
int OrganizeFieldsModel::clampedRow(int row) const {
    return row >= rowCount() ? rowCount() - 1 : row;
}

int OrganizeFieldsModel::add(const QString &name, const QString &type) {
    return clampedRow(m_model->addFieldWithName(name, QString(), type));
}

int OrganizeFieldsModel::remove(int row) {
    if (!validateAction(Action::Remove, row))
        return clampedRow(row);
    m_model->deleteFieldAtIndex(row);
    // The same number now means the field that followed: of three fields, removing row 1 answers
    // 1, and removing row 2 answers 1 as well, the new last row.
    return clampedRow(row);
}

int OrganizeFieldsModel::edit(int row, const QString &name, const QString &type) {
    if (!validateAction(Action::Edit, row))
        return clampedRow(row);
    m_model->setFieldNameAtIndex(row, name);
    m_model->setFieldTypeAtIndex(row, type);
    return clampedRow(row);
}

int OrganizeFieldsModel::moveUp(int row) {
    if (!validateAction(Action::Up, row))
        return clampedRow(row);
    m_model->moveFieldFromIndex(row, row - 1);
    // No clamping is needed, since validateAction has shown that the row above exists.
    return row - 1;
}

int OrganizeFieldsModel::moveDown(int row) {
    if (!validateAction(Action::Down, row))
        return clampedRow(row);
    m_model->moveFieldFromIndex(row, row + 1);
    return row + 1;
}
