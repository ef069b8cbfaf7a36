/*
 * Edits a PasswordSettings object directly: user edits go through the connected lambdas into its
 * setters, and showSettings() copies the values the other way. Closing is only a signal; the
 * widget neither hides nor deletes itself, so the listener has to take it off the screen. The
 * settings are held by reference and must outlive the widget.
 */
#include "tools/ui/PasswordOptionsViewController.h"

#include "platform/Strings.h"
#include "platform/ui/Outlet.h"
#include "tools/PasswordSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

PasswordOptionsViewController::PasswordOptionsViewController(QWidget *parent)
    : PasswordOptionsViewController(PasswordSettings::instance(), parent) {}

PasswordOptionsViewController::PasswordOptionsViewController(PasswordSettings &settings, QWidget *parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("PasswordOptionsViewController"));
    auto *memorableBox =
        Outlet::named(new QGroupBox(localized("memorable_text"), this), QStringLiteral("memorableBox"));
    m_separatorsField = Outlet::named(new QLineEdit(memorableBox), QStringLiteral("separatorsField"));
    auto *memorableLayout = new QFormLayout(memorableBox);
    memorableLayout->addRow(localized("password_separators_prompt"), m_separatorsField);
    auto *randomBox = Outlet::named(new QGroupBox(localized("random_text"), this), QStringLiteral("randomBox"));
    m_symbolsField = Outlet::named(new QLineEdit(randomBox), QStringLiteral("symbolsField"));
    auto *randomLayout = new QFormLayout(randomBox);
    randomLayout->addRow(localized("password_symbols_prompt"), m_symbolsField);
    m_excludeSimilarCharactersButton = Outlet::named(
        new QCheckBox(localized("exclude_similar_characters_prompt") + QStringLiteral(" 1-l-I, 0-O"), this),
        QStringLiteral("excludeSimilarCharactersButton"));

    // textEdited reports the user's edits but not setText(), so showSettings() can fill both text
    // fields without writing the values back.
    connect(m_separatorsField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_settings.setSeparatorAlphabet(text); });
    connect(m_symbolsField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_settings.setSymbolsAlphabet(text); });
    // toggled, unlike textEdited, also fires when code changes the state, which is why
    // showSettings() blocks the signals of this box.
    connect(m_excludeSimilarCharactersButton, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.setExcludeSimilarCharacters(on); });

    auto *restoreButton =
        Outlet::named(new QPushButton(localized("restore_button"), this), QStringLiteral("restoreButton"));
    connect(restoreButton, &QPushButton::clicked, this, &PasswordOptionsViewController::restoreButtonDidClick);
    auto *okButton = Outlet::named(new QPushButton(localized("ok_button"), this), QStringLiteral("okButton"));
    // Enter presses a default button only when the view sits in a dialog.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &PasswordOptionsViewController::okButtonDidClick);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(restoreButton);
    buttonRow->addStretch();
    buttonRow->addWidget(okButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memorableBox);
    layout->addWidget(randomBox);
    layout->addWidget(m_excludeSimilarCharactersButton);
    layout->addStretch();
    layout->addLayout(buttonRow);
    showSettings();
}

void PasswordOptionsViewController::showSettings() {
    m_separatorsField->setText(m_settings.separatorAlphabet());
    m_symbolsField->setText(m_settings.symbolsAlphabet());
    // Without the blocker, a setChecked() that changes the box would store the value that was just
    // read from the settings.
    const QSignalBlocker blocker(m_excludeSimilarCharactersButton);
    m_excludeSimilarCharactersButton->setChecked(m_settings.excludeSimilarCharacters());
}

void PasswordOptionsViewController::okButtonDidClick() {
    // Nothing is left to save here, as each edit has already reached the settings.
    Q_EMIT passwordOptionsDidClose();
}

void PasswordOptionsViewController::restoreButtonDidClick() {
    // The setters are called directly because refilling the text fields does not trigger them. The
    // defaults therefore hold at once, before OK is pressed, and showSettings() then brings the
    // controls into line.
    m_settings.setSeparatorAlphabet(PasswordSettings::defaultSeparatorAlphabet);
    m_settings.setSymbolsAlphabet(PasswordSettings::defaultSymbolsAlphabet);
    m_settings.setExcludeSimilarCharacters(false);
    showSettings();
}
