/*
 * Shows one card's details in a grid with copy buttons, and returns the card to the layout below
 * on Back or Select. layoutDidPush stores the card and viewWillAppear fills the fields from it, so
 * the push must come first. Copying reads the stored card, not the labels, which is why a masked
 * code does not affect it. A star change updates that same card and the popup model, and goes back
 * with the card.
 */
#include "extension/ui/SEShowCardLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SECardText.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SEStarButton.h"
#include "platform/Strings.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Three U+25CF: the length of the code is not given away.
const QString cscMask = QString(3, QChar(0x25CF));

// The Ignored policy and tiny minimum width let a long value be cut instead of widening the popup.
// The field is returned so the call can wrap its creation.
QLabel *valueField(QLabel *field) {
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setMinimumWidth(1);
    field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return field;
}
} // namespace

SEShowCardLayout::SEShowCardLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::showCard);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    m_starButton = SEStarButton::make(this);
    m_cardNumberPromptField = named(new QLabel(this), "cardNumberPromptField");
    m_cardNumberField = valueField(named(new QLabel(this), "cardNumberField"));
    m_cardNumberField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_nameOnCardPromptField = named(new QLabel(this), "nameOnCardPromptField");
    m_nameOnCardField = valueField(named(new QLabel(this), "nameOnCardField"));
    m_expiresPromptField = named(new QLabel(this), "expiresPromptField");
    m_expiresField = valueField(named(new QLabel(this), "expiresField"));
    m_cscPromptField = named(new QLabel(this), "cscPromptField");
    m_cscField = valueField(named(new QLabel(this), "cscField"));
    m_showCscButton = makeToolButton("showCscButton", QString(), Strings::localized(QStringLiteral("show_button")));
    m_selectButton = named(new QPushButton(this), "selectButton");
    // As the default button, it answers Return in a dialog even while another widget that does not
    // use the key has the focus.
    m_selectButton->setDefault(true);
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    QPushButton *helpButton = makeHelpButton();

    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    top->addWidget(m_starButton);

    auto *grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    // One entry per grid line, from top to bottom. The entries copy the label pointers, so the
    // labels must exist by now; a new line needs only an entry here with its copy action.
    const struct {
        QLabel *prompt;
        QLabel *value;
        const char *copy;
        void (SEShowCardLayout::*action)();
    } rows[] = {
        {m_cardNumberPromptField, m_cardNumberField, "copyCardNumberButton",
         &SEShowCardLayout::copyCardNumberButtonDidClick},
        {m_nameOnCardPromptField, m_nameOnCardField, "copyNameOnCardButton",
         &SEShowCardLayout::copyNameOnCardButtonDidClick},
        {m_expiresPromptField, m_expiresField, "copyExpiresButton", &SEShowCardLayout::copyExpiresButtonDidClick},
        {m_cscPromptField, m_cscField, "copyCscButton", &SEShowCardLayout::copyCscButtonDidClick},
    };
    int row = 0;
    // Collects the widgets in the order in which Tab should visit them, since the order of
    // creation differs: the select button, for instance, is created before the copy buttons.
    QList<QWidget *> tabOrder = {navigationButton, m_starButton};
    for (const auto &line : rows) {
        line.prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(line.prompt, row, 0);
        grid->addWidget(line.value, row, 1);
        QToolButton *copy = makeCopyButton(line.copy);
        connect(copy, &QToolButton::clicked, this, line.action);
        // Only the code line has a reveal button. It takes column 2 and the copy buttons take
        // column 3, so those stay aligned on all lines.
        if (line.value == m_cscField) {
            grid->addWidget(m_showCscButton, row, 2);
            tabOrder << m_showCscButton;
        }
        grid->addWidget(copy, row, 3);
        tabOrder << copy;
        ++row;
    }

    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_selectButton);
    tabOrder << m_selectButton;

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);
    // setTabOrder links two widgets at a time, so the list is walked in neighbouring pairs: its
    // eight widgets give seven calls, the first from the navigation button to the star.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    connect(m_starButton, &QToolButton::clicked, this, &SEShowCardLayout::starButtonDidClick);
    connect(m_showCscButton, &QToolButton::clicked, this, &SEShowCardLayout::showCscButtonDidClick);
    connect(m_selectButton, &QPushButton::clicked, this, &SEShowCardLayout::selectButtonDidClick);
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SEShowCardLayout::reportProblem);
    // Needs the prompts and buttons created above, as it sets their texts through the members.
    localizeView();
    setToast();
}

QToolButton *SEShowCardLayout::makeCopyButton(const char *name) {
    return makeToolButton(name, QStringLiteral("edit-copy"), Strings::localized(QStringLiteral("copy_text_button")));
}

void SEShowCardLayout::localizeView() {
    m_cardNumberPromptField->setText(Strings::localized(QStringLiteral("card_number_prompt")));
    m_nameOnCardPromptField->setText(Strings::localized(QStringLiteral("name_on_card_prompt")));
    m_expiresPromptField->setText(Strings::localized(QStringLiteral("expires_prompt")));
    m_cscPromptField->setText(Strings::localized(QStringLiteral("csc_prompt")));
    m_selectButton->setText(Strings::localized(QStringLiteral("select_button")));
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

// Only stores the card; a missing parameter gives a default-constructed one, whose absent texts
// show as empty.
void SEShowCardLayout::layoutDidPush(const QVariantMap &params) {
    m_card = params.value(QStringLiteral("card")).value<AFCard>();
}

// Refills the fields on each appearance, which also puts the code back to the visibility chosen in
// the settings, even if it was revealed before.
void SEShowCardLayout::viewWillAppear() {
    m_layoutTitleField->setText(m_card.title2().value_or(QString()));
    m_cardNumberField->setText(m_card.number().value_or(QString()));
    m_nameOnCardField->setText(m_card.name().value_or(QString()));
    m_expiresField->setText(SECardText::expireDate(m_card));
    setStarButton();
    setCardCsc();
}

// Select takes the focus, so the keyboard can choose the card at once.
void SEShowCardLayout::viewDidAppear() {
    m_selectButton->setFocus();
}

void SEShowCardLayout::setStarButton() {
    SEStarButton::set(m_starButton, m_card.hasStar());
}

// The setting decides only the starting state; the reveal button can change it afterwards without
// touching the setting.
void SEShowCardLayout::setCardCsc() {
    const bool hide = SESettingsModel::instance().isHidePasswords();
    m_cscField->setText(hide ? cscMask : m_card.csc().value_or(QString()));
    setShowCsc(!hide);
}

// Records the state and updates the button but leaves the text alone, so each caller must set the
// matching text itself.
void SEShowCardLayout::setShowCsc(bool show) {
    m_isShowCsc = show;
    setRevealButton(m_showCscButton, show);
}

void SEShowCardLayout::navigationButtonDidClick() {
    backButtonDidClick();
}

// Returns the card under the plain key, so a star changed here reaches the list without the card
// being selected.
void SEShowCardLayout::backButtonDidClick() {
    popup().popLayout({{QStringLiteral("card"), QVariant::fromValue(m_card)}});
}

// The separate key marks this as a choice, and the card list then fills this card.
void SEShowCardLayout::selectButtonDidClick() {
    popup().popLayout({{QStringLiteral("selectedCard"), QVariant::fromValue(m_card)}});
}

// The card is changed first, because both the button and the model read the star from it.
void SEShowCardLayout::starButtonDidClick() {
    m_card.setHasStar(!m_card.hasStar());
    setStarButton();
    SEPopupModel::instance().setCardHasStar(m_card);
}

// The text is chosen from the old state before setShowCsc flips it. If the code is visible, the
// flag is true, so the mask is set and the flag becomes false; the next click does the reverse.
void SEShowCardLayout::showCscButtonDidClick() {
    m_cscField->setText(m_isShowCsc ? cscMask : m_card.csc().value_or(QString()));
    setShowCsc(!m_isShowCsc);
}

void SEShowCardLayout::copyCardNumberButtonDidClick() {
    copyTextToClipboard(m_card.number());
}

void SEShowCardLayout::copyNameOnCardButtonDidClick() {
    copyTextToClipboard(m_card.name());
}

// Uses the same formatting as the field, so the copied date matches the one shown.
void SEShowCardLayout::copyExpiresButtonDidClick() {
    copyTextToClipboard(SECardText::expireDate(m_card));
}

// Copies the real code even while the field shows the mask.
void SEShowCardLayout::copyCscButtonDidClick() {
    copyTextToClipboard(m_card.csc());
}
