/*
 * Hosts a password generator inside a popup screen and passes its result on. The generator is
 * created on the first show, after the push has set the copy flag, and is reused on later shows.
 * Through the delegate calls it swaps the visible child between itself and its options view, and
 * reports a password or a cancel, both of which pop this screen. m_child tracks what is visible,
 * and focus and the Return and Escape keys follow it.
 */
#include "extension/ui/SEGeneratePasswordLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SEGeneratePasswordLayout::SEGeneratePasswordLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::generatePassword);
    // The generator view keeps its own margins.
    (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
}

void SEGeneratePasswordLayout::layoutDidPush(const QVariantMap &params) {
    m_isCopyPassword = params.value(QStringLiteral("isCopyPassword")).toBool();
}

// Waits for the first show instead of the constructor, because viewDidLoad reads m_isCopyPassword,
// which layoutDidPush sets. Later shows keep the same generator.
void SEGeneratePasswordLayout::viewWillAppear() {
    if (!m_generator)
        viewDidLoad();
}

void SEGeneratePasswordLayout::viewDidLoad() {
    // The extension's own generator settings, never the application's.
    SESettingsModel &settings = SESettingsModel::instance();
    // The generator becomes a child of this screen, which deletes it.
    m_generator = new GeneratePasswordViewController(settings.passwordGenerator(), settings.passwordSettings(), this);
    m_generator->setDelegate(this);
    // The OK text follows the push that first shows the screen in a run.
    if (m_isCopyPassword)
        m_generator->setOkButtonText(Strings::localized(QStringLiteral("copy_button")));
    // The generator's layout suits a sheet; the popup is narrower.
    m_generator->setTypesInOneColumn();
    // Drops the field's minimum width so that it can shrink with the popup. The field is looked up
    // by object name, and nothing happens if there is none.
    if (auto *field = m_generator->findChild<QLineEdit *>(QStringLiteral("passwordField")))
        field->setMinimumWidth(0);
    // Puts the generator on screen by the same path that later swaps take, so layout, focus and
    // toast order are handled in one place.
    passwordGeneratorControllerDidChange(m_generator);
}

void SEGeneratePasswordLayout::viewDidAppear() {
    if (m_child)
        m_child->setFocus();
}

void SEGeneratePasswordLayout::passwordGeneratorControllerDidChange(QWidget *controller) {
    // The outgoing view is hidden, not deleted: m_generator must stay valid while the options view
    // shows. Taking a widget out of a layout does not hide it, so hide() is needed as well.
    if (m_child && m_child != controller) {
        layout()->removeWidget(m_child);
        m_child->hide();
    }
    m_child = controller;
    controller->setParent(this);
    layout()->addWidget(controller);
    // Return presses a focused button, as on the other screens.
    for (QPushButton *button : controller->findChildren<QPushButton *>())
        button->setAutoDefault(true);
    // Changing a widget's parent hides it, so it must be shown explicitly.
    controller->show();
    // The newly added child is stacked on top and would otherwise cover the toast.
    toast()->raise();
    controller->setFocus();
}

void SEGeneratePasswordLayout::passwordGeneratorDidGeneratePassword(const QString &password) {
    m_password = password;
    if (m_isCopyPassword)
        copyTextToClipboard(password);
    popup().popLayout({{QStringLiteral("newPassword"), password}});
}

// Forgets an earlier password too. The "newPassword" key is still sent, so the screen below sees a
// cancel as empty text.
void SEGeneratePasswordLayout::passwordGeneratorDidCancel() {
    m_password.clear();
    popup().popLayout({{QStringLiteral("newPassword"), QString()}});
}

void SEGeneratePasswordLayout::keyPressEvent(QKeyEvent *event) {
    // Keys no control took: Return accepts, Escape cancels (or leaves the options view).
    const bool onGenerator = m_child == m_generator;
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // With the generator showing, Return finishes it. With the options view showing, both
        // Return and Escape press that view's okButton, which leads back. Without such a button
        // the key does nothing but is still consumed.
        if (onGenerator)
            m_generator->doneButtonDidClick();
        else if (auto *ok = m_child ? m_child->findChild<QPushButton *>(QStringLiteral("okButton")) : nullptr)
            ok->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (onGenerator)
            m_generator->cancelButtonDidClick();
        else if (auto *ok = m_child ? m_child->findChild<QPushButton *>(QStringLiteral("okButton")) : nullptr)
            ok->click();
        event->accept();
        return;
    }
    SELayoutViewController::keyPressEvent(event);
}
