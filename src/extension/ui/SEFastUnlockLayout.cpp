/*
 * Takes a few symbols in a masked field and hands them to the popup model once enough are there. A
 * push stores the mode, viewWillAppear enables the field and picks the prompt for that mode, and
 * viewDidAppear focuses it. Each edit then goes through setFastUnlock, where the field's enabled
 * state doubles as the "not sent yet" flag.
 */
#include "extension/ui/SEFastUnlockLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int symbolCount = 4;
}

SEFastUnlockLayout::SEFastUnlockLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(QStringLiteral("FastUnlockLayout"));
    m_promptField = named(new QLabel(this), "promptField");
    m_promptField->setWordWrap(true);
    m_promptField->setAlignment(Qt::AlignCenter);
    m_secureField = named(new QLineEdit(this), "secureField");
    m_secureField->setEchoMode(QLineEdit::Password);
    // Follows setEchoMode, which sets this attribute itself and would overwrite an earlier value.
    m_secureField->setAttribute(Qt::WA_InputMethodEnabled, true);
    m_secureField->setAlignment(Qt::AlignCenter);
    QPushButton *help = makeHelpButton();
    QPushButton *options = makeOptionsButton();

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_promptField);
    layout->addWidget(m_secureField);
    layout->addStretch();
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(options);
    layout->addLayout(bottom);

    connect(m_secureField, &QLineEdit::textChanged, this, &SEFastUnlockLayout::setFastUnlock);
}

void SEFastUnlockLayout::layoutDidPush(const QVariantMap &params) {
    m_mode = params.value(QStringLiteral("mode")).toLongLong();
}

// Runs after layoutDidPush, so the prompt can follow the new mode. Enabling the field also allows
// the next send, because setFastUnlock sends nothing while it is disabled.
void SEFastUnlockLayout::viewWillAppear() {
    m_secureField->setEnabled(true);
    localizeView();
}

void SEFastUnlockLayout::viewDidAppear() {
    m_secureField->setFocus();
}

void SEFastUnlockLayout::localizeView() {
    m_promptField->setText(Strings::localized(m_mode == 1 ? QStringLiteral("first_4_symbols_prompt")
                                                          : QStringLiteral("last_4_symbols_prompt")));
}

// Serves both typing, through textChanged, and calls from code. The setText below emits
// textChanged and re-enters this method; storing the symbols first makes that nested call stop at
// the comparison.
void SEFastUnlockLayout::setFastUnlock(const QString &symbols) {
    if (symbols == m_fastUnlock)
        return;
    m_fastUnlock = symbols;
    if (m_secureField->text() != symbols)
        m_secureField->setText(symbols);
    // Typing "abcd" only stores at sizes 1, 2 and 3, then sends at 4. A paste of six symbols skips
    // past 4 and is sent whole, hence the >= test.
    if (symbols.size() >= symbolCount && m_secureField->isEnabled()) {
        // Disabled before the call, so an edit made while the model works cannot send a second
        // time.
        m_secureField->setEnabled(false);
        SEPopupModel::instance().fastUnlockWithSymbols(symbols);
    }
}
