/*
 * Builds the password prompt and routes both the OK button and Return to validateTypedPassword,
 * which asks the model and either closes the window or shows an alert and leaves it open for
 * another try. Cancel goes straight to close. The model is told of the end from closeEvent and
 * again from the destructor, so its windowWillClose must tolerate a second call.
 */
#include "autofill/ui/AuthorizationWindowController.h"

#include "autofill/ui/Outlet.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "platform/ui/WidgetUtils.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AuthorizationWindowController::AuthorizationWindowController(AutofillHandler &handler, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_model(handler) {
    setObjectName(QStringLiteral("AuthorizationWindowController"));
    // Closing deletes the window, so create it with new and do not keep a plain pointer to it past
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(MiscUtils::appName());
    m_promptField = Outlet::named(new QLabel(Strings::localized(QStringLiteral("authorize_browser_text"))),
                                  QStringLiteral("promptField"));
    m_promptField->setWordWrap(true);
    m_passwordField = Outlet::named(new QLineEdit(), QStringLiteral("passwordField"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    m_passwordField->setPlaceholderText(Strings::localized(QStringLiteral("master_password_placeholder")));
    auto *buttons = new QDialogButtonBox();
    m_okButton =
        Outlet::named(buttons->addButton(Strings::localized(QStringLiteral("ok_button")), QDialogButtonBox::AcceptRole),
                      QStringLiteral("okButton"));
    m_cancelButton = Outlet::named(
        buttons->addButton(Strings::localized(QStringLiteral("cancel_button")), QDialogButtonBox::RejectRole),
        QStringLiteral("cancelButton"));
    WidgetUtils::setDefaultButton(this, m_okButton);
    // The widgets were made without a parent; the layout places them under this window, which then
    // owns and deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_promptField);
    layout->addWidget(m_passwordField);
    layout->addWidget(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &AuthorizationWindowController::validateTypedPassword);
    connect(m_passwordField, &QLineEdit::returnPressed, this, &AuthorizationWindowController::validateTypedPassword);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
}

AuthorizationWindowController::~AuthorizationWindowController() {
    // Covers a window destroyed without being closed, for instance along with its parent, when
    // closeEvent does not run.
    m_model.windowWillClose();
}

void AuthorizationWindowController::validateTypedPassword() {
    const QString password = m_passwordField->text();
    // Cleared before the check, so the typed text does not stay in the field behind the alert and
    // the next try starts empty.
    m_passwordField->clear();
    if (m_model.submitPassword(password)) {
        close();
        return;
    }
    CustomAlert::beginSheetModal(
        CustomAlert::alertWithMessage(
            AuthorizationModel::databaseDisplayName(), QStringList{Strings::localized(QStringLiteral("ok_button"))},
            Strings::localized(QStringLiteral("wrong_password_error")), CustomAlert::WarningStyle),
        this, [](int) {});
}

void AuthorizationWindowController::closeEvent(QCloseEvent *event) {
    m_model.windowWillClose();
    QWidget::closeEvent(event);
}
