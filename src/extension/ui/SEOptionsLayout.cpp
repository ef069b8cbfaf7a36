/*
 * Shows the extension's settings and saves each change as soon as the user makes it. The
 * constructor builds the controls and localizeView gives them their texts; viewDidAppear then
 * loads the stored values on each show. Saving hangs on signals that only user actions emit, so
 * loading does not write anything back. Combo rows, savePasswordsItems and savePasswordsSetting
 * share one order: 0 off, 1 ask, 2 auto.
 */
#include "extension/ui/SEOptionsLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {
// The pop-up's rows, in order: title key and stored value.
const std::array<std::pair<const char *, const char *>, 3> savePasswordsItems = {{
    {"off_text", "off"},
    {"ask_text", "ask"},
    {"automatically_text", "auto"},
}};
} // namespace

SEOptionsLayout::SEOptionsLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::options);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    m_hidePasswordsButton = named(new QCheckBox(this), "hidePasswordsButton");
    m_theCopyOtpButton = named(new QCheckBox(this), "theCopyOtpButton");
    m_savePasswordsPromptField = named(new QLabel(this), "savePasswordsPromptField");
    m_savePasswordsPopup = named(new QComboBox(this), "savePasswordsPopup");
    // Ties the label to the combo box, so a shortcut key in the label's text would move focus to
    // the box.
    m_savePasswordsPromptField->setBuddy(m_savePasswordsPopup);
    m_passwordGeneratorButton = named(new QPushButton(this), "passwordGeneratorButton");
    m_passwordGeneratorButton->setVisible(SEPopupViewController::canCreateLayout(LayoutName::generatePassword));
    QPushButton *helpButton = makeHelpButton();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    layout->addLayout(top);
    auto *body = new QVBoxLayout();
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(m_hidePasswordsButton);
    body->addWidget(m_theCopyOtpButton);
    body->addSpacing(8);
    auto *row = new QHBoxLayout();
    row->addWidget(m_savePasswordsPromptField);
    row->addWidget(m_savePasswordsPopup, 1);
    body->addLayout(row);
    body->addSpacing(8);
    body->addWidget(m_passwordGeneratorButton, 0, Qt::AlignLeft);
    layout->addLayout(body);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addStretch();
    layout->addLayout(bottom);

    // clicked is not emitted by setChecked, unlike toggled, so viewDidAppear can set the boxes
    // without saving.
    connect(m_hidePasswordsButton, &QCheckBox::clicked, this,
            [](bool checked) { SESettingsModel::instance().setIsHidePasswords(checked); });
    connect(m_theCopyOtpButton, &QCheckBox::clicked, this,
            [](bool checked) { SESettingsModel::instance().setIsCopyOtp(checked); });
    // Only the user's choice saves: showing the stored value must not rewrite it.
    connect(m_savePasswordsPopup, &QComboBox::activated, this, [this](int index) {
        // The bound keeps at() within the three rows: an index of -1 would become 0.
        setSavePasswords(QString::fromLatin1(savePasswordsItems.at(qBound(0, index, 2)).second));
    });
    connect(m_passwordGeneratorButton, &QPushButton::clicked, this, [this] {
        // Asks the generator screen to copy the password as well, since this screen does not use
        // the one it returns.
        popup().pushLayout(LayoutName::generatePassword, {{QStringLiteral("isCopyPassword"), true}});
    });
    // Comes last because it writes to all the text controls and fills the combo box, which must
    // exist by then.
    localizeView();
}

void SEOptionsLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("options_title")));
    m_hidePasswordsButton->setText(Strings::localized(QStringLiteral("hide_passwords_setting")));
    m_theCopyOtpButton->setText(Strings::localized(QStringLiteral("copy_otp_setting")));
    m_savePasswordsPromptField->setText(Strings::localized(QStringLiteral("save_passwords_setting")));
    m_passwordGeneratorButton->setText(Strings::localized(QStringLiteral("password_generator_button")));
    // Clearing first keeps a second call from doubling the rows. Refilling selects row 0 without
    // emitting activated, so nothing is saved; the stored choice shows again at the next
    // viewDidAppear.
    m_savePasswordsPopup->clear();
    for (const auto &[key, value] : savePasswordsItems)
        m_savePasswordsPopup->addItem(Strings::localized(QString::fromLatin1(key)), QString::fromLatin1(value));
}

// Reads the settings on each show, so a change made elsewhere in the meantime appears here.
void SEOptionsLayout::viewDidAppear() {
    SESettingsModel &settings = SESettingsModel::instance();
    m_hidePasswordsButton->setChecked(settings.isHidePasswords());
    m_theCopyOtpButton->setChecked(settings.isCopyOtp());
    m_savePasswordsPopup->setCurrentIndex(savePasswordsSetting(settings.savePasswords()));
    m_hidePasswordsButton->setFocus();
}

// Turns a stored value into its row. Empty or unknown text falls to row 1, "ask", so the combo box
// always has a selection. Reordering savePasswordsItems means changing these numbers too.
int SEOptionsLayout::savePasswordsSetting(const QString &value) {
    if (value == QLatin1String("off"))
        return 0;
    if (value == QLatin1String("auto"))
        return 2;
    return 1;
}

void SEOptionsLayout::setSavePasswordsSettingAtIndex(int index) {
    // Rows 0 and 2 pass through and anything else becomes 1: both -1 and 3 save "ask".
    const int row = index == 0 || index == 2 ? index : 1;
    SESettingsModel::instance().setSavePasswords(QString::fromLatin1(savePasswordsItems.at(row).second));
}

void SEOptionsLayout::setSavePasswords(const QString &value) {
    m_savePasswords = value;
    // What is saved comes from the combo box's current row. When activated fires, that row is
    // already the one the user chose, so it agrees with value.
    setSavePasswordsSettingAtIndex(m_savePasswordsPopup->currentIndex());
}
