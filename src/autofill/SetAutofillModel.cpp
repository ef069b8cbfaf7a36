/*
 * Reads the card afresh from the edit model on each call and writes changes back through it,
 * keeping no copy of its own. Role strings and indexes are translated through
 * AutofillSet::values(), so the order of that list defines the indexes exchanged with the caller.
 */
#include "autofill/SetAutofillModel.h"

#include "autofill/AutofillSet.h"
#include "foundation/XAutofillUtils.h"
#include "foundation/XField.h"
#include "storage/EditCardModel.h"

SetAutofillModel::SetAutofillModel(std::shared_ptr<EditCardModel> model) : m_model(std::move(model)) {}

bool SetAutofillModel::isAutofill() const {
    const XCardPtr card = m_model->card();
    // Values other than 1 read as off, and so does a missing card.
    return card && card->autofill() == 1;
}

void SetAutofillModel::setAutofill(bool autofill) {
    m_model->setAutofill(autofill);
}

int SetAutofillModel::rowCount() const {
    const XCardPtr card = m_model->card();
    return card ? static_cast<int>(card->fields().size()) : 0;
}

QString SetAutofillModel::fieldNameAtRow(int row) const {
    const XCardPtr card = m_model->card();
    if (!card || row < 0 || row >= card->fields().size())
        return QString();
    return card->fields().at(row)->name();
}

int SetAutofillModel::roleIndexAtRow(int row) const {
    const XCardPtr card = m_model->card();
    const QString role =
        card && row >= 0 && row < card->fields().size() ? card->fields().at(row)->autofill() : QString();
    const qsizetype index = role.isEmpty() ? -1 : AutofillSet::values().indexOf(role);
    return static_cast<int>(index < 0 ? AutofillSet::values().indexOf(AutofillRole::off) : index);
}

void SetAutofillModel::setRoleIndexAtRow(int row, int index) {
    // rowCount() is 0 without a card, so this test also refuses every row when there is none.
    if (index < 0 || index >= AutofillSet::values().size() || row < 0 || row >= rowCount())
        return;
    m_model->setFieldAutofillAtIndex(row, AutofillSet::values().at(index));
}
