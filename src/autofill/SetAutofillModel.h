#pragma once

#include <QString>
#include <memory>

class EditCardModel;

// What the set-autofill sheet shows and does over the card editor's edit model: whether the card
// takes part in autofill, and the role of each field, chosen among the roles of AutofillSet. Every
// change goes to the edit model at once. Main thread.
class SetAutofillModel {
public:
    explicit SetAutofillModel(std::shared_ptr<EditCardModel> model);

    // On only for an explicit decision to take part (an automatic one shows as off).
    bool isAutofill() const;
    // Turning it on guesses the roles of fields that have none or "off"; off keeps the roles.
    void setAutofill(bool autofill);

    int rowCount() const;
    QString fieldNameAtRow(int row) const;
    // Index into AutofillSet::values() of the field's role; "off" for none or an unknown one.
    int roleIndexAtRow(int row) const;
    // Indexes outside the roles are ignored.
    void setRoleIndexAtRow(int row, int index);
    // The role choices can be used only while the card takes part.
    bool isRoleEnabled() const { return isAutofill(); }

    const std::shared_ptr<EditCardModel> &model() const { return m_model; }

private:
    std::shared_ptr<EditCardModel> m_model;
};
