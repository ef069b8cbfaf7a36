#pragma once

#include "editor/TemplatePickerModel.h"
#include "widgets/SheetController.h"

class QLabel;
class QListWidget;
class QPushButton;

// Chooses the template a new card starts from: the current database's templates, recently used
// first. templateId() is the choice, 0 after Cancel. The default templates can be put back.
class SelectTemplateSheetController : public SheetController {
    Q_OBJECT
public:
    explicit SelectTemplateSheetController(QObject *parent = nullptr);

    qint32 templateId() const { return m_model.templateId(); }
    const TemplatePickerModel &templates() const { return m_model; }

    void templateDidSelectAtRow(int row);
    void okButtonDidClick();
    void cancelButtonDidClick();
    void restoreButtonDidClick();
    void doubleClick(int row);

    QListWidget *tableView() const { return m_tableView; }

protected:
    void buildSheet(QDialog *dialog) override;

private:
    void reloadTable();

    TemplatePickerModel m_model;
    QListWidget *m_tableView = nullptr;
    QLabel *m_titleField = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_restoreButton = nullptr;
};
