#pragma once

#include "tools/GeneratePasswordModel.h"

#include <QPointer>
#include <QWidget>

class PasswordGenerator;
class PasswordOptionsViewController;
class PasswordSettings;
class QButtonGroup;
class QGridLayout;
class QLineEdit;
class QLabel;
class QPushButton;
class QSlider;
class StrengthIndicator;

// What a host of the generator view hears from it.
class GeneratePasswordViewControllerDelegate {
public:
    virtual ~GeneratePasswordViewControllerDelegate() = default;
    virtual void passwordGeneratorDidGeneratePassword(const QString &password) = 0;
    virtual void passwordGeneratorDidCancel() = 0;
    // The host shows this view in place of what it shows (the options view, or the generator again).
    virtual void passwordGeneratorControllerDidChange(QWidget *controller) = 0;
};

// The generator view: type, length, the password with its strength, refresh, options, accept and
// cancel. The type and length are stored only on accept.
class GeneratePasswordViewController : public QWidget {
    Q_OBJECT
public:
    // Over the application's generator and settings.
    explicit GeneratePasswordViewController(QWidget *parent = nullptr);
    // Over a generator and settings of another defaults store (the browser extension keeps its own).
    GeneratePasswordViewController(PasswordGenerator &generator, PasswordSettings &settings, QWidget *parent = nullptr);
    ~GeneratePasswordViewController() override;

    void setDelegate(GeneratePasswordViewControllerDelegate *delegate) { m_delegate = delegate; }
    // Replaces "ok_button" on the accept button.
    void setOkButtonText(const QString &text);
    // Puts the four types in one column, for narrow hosts such as the browser popup.
    void setTypesInOneColumn();
    void setType(qint64 type);
    void setLength(qint64 length);
    QString password() const { return m_model.password(); }
    const GeneratePasswordModel &model() const { return m_model; }

    void refreshButtonDidClick();
    void optionsButtonDidClick();
    void doneButtonDidClick();
    void cancelButtonDidClick();
    void passwordOptionsDidClose();

private:
    void showPassword();

    GeneratePasswordModel m_model;
    PasswordSettings &m_settings;
    GeneratePasswordViewControllerDelegate *m_delegate = nullptr;
    QPointer<PasswordOptionsViewController> m_options;
    QButtonGroup *m_matrix;
    QGridLayout *m_typeGrid;
    QSlider *m_lengthSlider;
    QLabel *m_lengthField;
    QLineEdit *m_passwordField;
    StrengthIndicator *m_strengthIndicator;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};
