#pragma once

#include "editor/ui/EditCardFieldCell.h"
#include "editor/ui/EditorPopover.h"
#include "editor/ui/SelectDateViewController.h"
#include "widgets/SheetController.h"

#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for the name and first value of a new field whose type was chosen from the add menu. The
// action button offers recent logins, the generator or a date, as the type's rows do. Both results
// are none after Cancel.
class AddFieldSheetController : public SheetController, public SelectDateViewControllerDelegate {
    Q_OBJECT
public:
    AddFieldSheetController(const std::optional<QString> &fieldName, const QString &fieldType,
                            QObject *parent = nullptr);

    const std::optional<QString> &fieldName() const { return m_fieldName; }
    const std::optional<QString> &fieldValue() const { return m_fieldValue; }
    const QString &fieldType() const { return m_fieldType; }
    bool isOkEnabled() const { return m_isOkEnabled; }
    void setFieldName(const QString &name);
    void setFieldValue(const QString &value);
    EditCardFieldCell::Action action() const { return m_action; }

    void okButtonDidClick();
    void cancelButtonDidClick();
    void actionButtonDidClick();
    void insertLogin(QAction *item);
    void dateSelector(SelectDateViewController *selector, const QDateTime &date) override;
    EditorPopover *popover() const { return m_popover; }

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;
    void sheetWillEnd() override;

private:
    void showPopover(QWidget *content);
    void closePopover();

    std::optional<QString> m_fieldName;
    std::optional<QString> m_fieldValue;
    QString m_fieldType;
    bool m_isOkEnabled = false;
    EditCardFieldCell::Action m_action = EditCardFieldCell::Action::None;
    QPointer<EditorPopover> m_popover;

    QLabel *m_titleField = nullptr;
    QLabel *m_fieldNamePrompt = nullptr;
    QLabel *m_fieldValuePrompt = nullptr;
    QLineEdit *m_fieldNameField = nullptr;
    QLineEdit *m_fieldValueField = nullptr;
    QToolButton *m_actionButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
