#pragma once

#include "widgets/SheetController.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a field's name and type (the organise sheet's add and edit). A type that is not one of
// the listed ones reads as text as soon as the sheet loads. result() is true only after OK.
class EditFieldSheetController : public SheetController {
    Q_OBJECT
public:
    EditFieldSheetController(const QString &name, const QString &type, QObject *parent = nullptr);

    bool result() const { return m_result; }
    const QString &name() const { return m_name; }
    void setName(const QString &name);
    const QString &type() const { return m_type; }
    QString typeValue() const;
    // The localised type name chosen in the pop-up; sets the type.
    void setTypeValue(const QString &typeValue);
    bool isOkEnabled() const { return m_isOkEnabled; }

    void okButtonDidClick();
    void cancelButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;

private:
    QString m_name;
    QString m_type;
    bool m_isOkEnabled = false;
    bool m_result = false;

    QLabel *m_titleField = nullptr;
    QLabel *m_nameField = nullptr;
    QLabel *m_typeField = nullptr;
    QLineEdit *m_nameEntry = nullptr;
    QComboBox *m_typePopup = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
