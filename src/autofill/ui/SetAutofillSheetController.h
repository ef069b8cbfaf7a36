#pragma once

#include "autofill/SetAutofillModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The card editor's sheet for autofill: whether the card takes part, and the role of each field.
// Every change goes to the edit model at once; the sheet has no result. Open it with open().
class SetAutofillSheetController : public QDialog {
    Q_OBJECT
public:
    SetAutofillSheetController(std::shared_ptr<EditCardModel> model, QWidget *parent);

    SetAutofillModel &model() { return m_model; }
    // Reads the check box and every row's role from the card.
    void updateButtons();
    void reloadTable();

private:
    SetAutofillModel m_model;
    QLabel *m_titleField;
    QTableWidget *m_tableView;
    QCheckBox *m_autofillButton;
    QPushButton *m_closeButton;
};
