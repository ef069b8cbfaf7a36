/*
 * Builds the preferences pane for browser integration and ties its controls to the static
 * functions of AutofillPaneModel. The constructor lays out two group boxes, reads the stored state
 * into the widgets and only then connects the authentication controls, so filling the pane writes
 * nothing back. After that each user choice goes straight to the model. The pane keeps no copy of
 * a setting, and setAskPassword can be called again to show the stored choice afresh.
 */
#include "autofill/ui/AutofillViewController.h"

#include "autofill/AutofillPaneModel.h"
#include "autofill/ui/Outlet.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

AutofillViewController::AutofillViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AutofillViewController"));
    m_browserIntegrationBox =
        Outlet::named(new QGroupBox(Strings::localized(QStringLiteral("browser_integration_title"))),
                      QStringLiteral("browserIntegrationBox"));
    m_installExtensionField = Outlet::named(new QLabel(Strings::localized(QStringLiteral("install_extension_text"))),
                                            QStringLiteral("installExtensionField"));
    m_installExtensionField->setWordWrap(true);
    auto *storeRow = new QHBoxLayout();
    // The short name serves twice in the loop: "chrome" gives the text key chrome_button and the
    // object name chromeButton, so a new store needs both a matching text and a Browser value.
    const QList<QPair<AutofillPaneModel::Browser, QString>> stores{
        {AutofillPaneModel::Browser::Chrome, QStringLiteral("chrome")},
        {AutofillPaneModel::Browser::Opera, QStringLiteral("opera")},
        {AutofillPaneModel::Browser::Firefox, QStringLiteral("firefox")},
        {AutofillPaneModel::Browser::Edge, QStringLiteral("edge")}};
    for (const auto &[browser, name] : stores) {
        auto *button = Outlet::named(new QPushButton(Strings::localized(name + QStringLiteral("_button"))),
                                     name + QStringLiteral("Button"));
        // The browser value is copied into the slot, because the list it comes from is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [browser] { AutofillPaneModel::openStore(browser); });
        storeRow->addWidget(button);
    }
    storeRow->addStretch();
    auto *browserLayout = new QVBoxLayout(m_browserIntegrationBox);
    browserLayout->addWidget(m_installExtensionField);
    browserLayout->addLayout(storeRow);

    m_authenticationBox = Outlet::named(new QGroupBox(Strings::localized(QStringLiteral("authentication_prompt"))),
                                        QStringLiteral("authenticationBox"));
    m_askPasswordField = Outlet::named(new QLabel(Strings::localized(QStringLiteral("require_password_setting"))),
                                       QStringLiteral("askPasswordField"));
    m_askPasswordPopup = Outlet::named(new QComboBox(), QStringLiteral("askPasswordPopup"));
    m_askPasswordField->setBuddy(m_askPasswordPopup);
    m_touchIDButton = Outlet::named(new QCheckBox(Strings::localized(QStringLiteral("touch_id_button"))),
                                    QStringLiteral("touchIDButton"));
    // Set before toggled is connected further down, since toggled also fires for changes made by
    // code and would write the value back.
    m_touchIDButton->setChecked(AutofillPaneModel::isTouchID());
    m_touchIDButton->setEnabled(AutofillPaneModel::isTouchIDEnabled());
    auto *authLayout = new QFormLayout(m_authenticationBox);
    authLayout->addRow(m_askPasswordField, m_askPasswordPopup);
    authLayout->addRow(m_touchIDButton);
    // No biometric unlock on this system: no check box for it.
    authLayout->setRowVisible(m_touchIDButton, AutofillPaneModel::isTouchIDEnabled());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browserIntegrationBox);
    layout->addWidget(m_authenticationBox);
    layout->addStretch();

    setAskPassword();
    // The activated signal fires only when the user picks an entry, so refilling the box from code
    // does not store a choice.
    connect(m_askPasswordPopup, &QComboBox::activated, this,
            [](int index) { AutofillPaneModel::setAskPasswordIndex(index); });
    connect(m_touchIDButton, &QCheckBox::toggled, this, [](bool checked) { AutofillPaneModel::setIsTouchID(checked); });
}

void AutofillViewController::setAskPassword() {
    // Clearing and refilling changes the current index several times; the blocker hides those
    // passing values from listeners.
    const QSignalBlocker blocker(m_askPasswordPopup);
    m_askPasswordPopup->clear();
    m_askPasswordPopup->addItems(AutofillPaneModel::askPasswordTitles());
    // Comes last because adding entries to an empty box makes the first one current. An index of
    // -1 leaves nothing selected.
    m_askPasswordPopup->setCurrentIndex(AutofillPaneModel::askPasswordIndex());
}
