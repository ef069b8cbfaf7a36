#pragma once

#include "editor/OrganizeFieldsModel.h"
#include "widgets/SheetController.h"

#include <memory>

class EditCardModel;
class QPushButton;
class QLabel;
class QTableWidget;

// Lists the card's fields by name and type and adds, removes, edits and moves them; every change
// goes straight into the editor's edit model, so the sheet has no result.
class OrganizeFieldsSheetController : public SheetController {
    Q_OBJECT
public:
    explicit OrganizeFieldsSheetController(std::shared_ptr<EditCardModel> model, QObject *parent = nullptr);

    const OrganizeFieldsModel &fields() const { return m_fields; }
    int selectedRow() const;
    bool validateAction(OrganizeFieldsModel::Action action) const;
    void updateButtons();
    void updateTableAndSelectRow(int row);

    void addButtonDidClick();
    void removeButtonDidClick();
    void editButtonDidClick();
    void upButtonDidClick();
    void downButtonDidClick();
    void closeButtonDidClick();
    void doubleClick();

    QTableWidget *tableView() const { return m_tableView; }

protected:
    void buildSheet(QDialog *dialog) override;
    void sheetWillEnd() override;

private:
    void reloadTable();

    OrganizeFieldsModel m_fields;
    QTableWidget *m_tableView = nullptr;
    QLabel *m_titleField = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_upButton = nullptr;
    QPushButton *m_downButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
