/*
 * Shows a card's icon, title, labels and star in one row, with warning buttons for password and
 * expiry problems. The constructor builds the row once with the warnings hidden; setCard() fills
 * it and ends in setButtons(), which decides which warnings show. Clicks on the icon, title and
 * star leave as signals carrying the cell, while the warnings call the cell's own methods.
 * setButtons() dereferences m_card, so a card has to be set before it runs.
 */
#include "mainwindow/ui/ViewCardHeaderCell.h"

#include "foundation/SettingsModel.h"
#include "mainwindow/ui/CardIconImage.h"
#include "mainwindow/ui/SearchHighlight.h"
#include "platform/Strings.h"
#include "shell/ui/ClickableTextField.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/StarButton.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/SamePasswordsModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by the button's icon size and the pixmap requested in setCard(), so that the two agree.
constexpr int iconSize = 48;
} // namespace

ViewCardHeaderCell::ViewCardHeaderCell(QWidget *parent)
    : QWidget(parent), m_cardIconButton(Outlet::named(new QToolButton(this), QStringLiteral("cardIconButton"))),
      m_titleField(Outlet::named(new ClickableTextField(this), QStringLiteral("titleField"))),
      m_labelsField(Outlet::named(new QLabel(this), QStringLiteral("labelsField"))),
      m_starButton(Outlet::named(new StarButton(this), QStringLiteral("starButton"))),
      m_compromisedPasswordButton(
          warningButton(QStringLiteral("compromisedPasswordButton"), QStringLiteral("compromised_password_message"))),
      m_weakPasswordButton(
          warningButton(QStringLiteral("weakPasswordButton"), QStringLiteral("weak_password_message"))),
      m_samePasswordButton(
          warningButton(QStringLiteral("samePasswordButton"), QStringLiteral("same_passwords_message"))),
      m_expiringButton(warningButton(QStringLiteral("expiringButton"), QStringLiteral("card_expiring_warning"))),
      m_expiredButton(warningButton(QStringLiteral("expiredButton"), QStringLiteral("card_expired_warning"))) {
    m_cardIconButton->setAutoRaise(true);
    m_cardIconButton->setIconSize(QSize(iconSize, iconSize));
    m_cardIconButton->setToolTip(Strings::localized(QStringLiteral("card_icon_menu")));
    // Icon-only: what a screen reader reads is the tip.
    m_cardIconButton->setAccessibleName(m_cardIconButton->toolTip());
    QFont title = m_titleField->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setBold(true);
    m_titleField->setFont(title);
    // setCard() passes in HTML with the search matches highlighted.
    m_titleField->setTextFormat(Qt::RichText);
    m_titleField->setCursor(Qt::PointingHandCursor);
    m_labelsField->setForegroundRole(QPalette::PlaceholderText);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // This stretch and the one after the labels share the spare height, which keeps the two texts
    // centred beside the icon.
    texts->addStretch();
    texts->addWidget(m_titleField);
    texts->addWidget(m_labelsField);
    texts->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_cardIconButton);
    layout->addLayout(texts, 1);
    // A hidden widget takes no room in the layout, so without warnings the star follows directly
    // after the texts.
    for (QToolButton *button :
         {m_compromisedPasswordButton, m_weakPasswordButton, m_samePasswordButton, m_expiringButton, m_expiredButton})
        layout->addWidget(button);
    layout->addWidget(m_starButton);

    connect(m_titleField, &ClickableTextField::clicked, this, [this] { Q_EMIT cellTitleDidClick(this); });
    connect(m_starButton, &StarButton::clicked, this, [this] { Q_EMIT cellStarDidClick(this); });
    connect(m_cardIconButton, &QToolButton::clicked, this, [this] { Q_EMIT cellCardIconDidClick(this); });
    connect(m_compromisedPasswordButton, &QToolButton::clicked, this,
            &ViewCardHeaderCell::compromisedPasswordButtonDidClick);
    connect(m_weakPasswordButton, &QToolButton::clicked, this, &ViewCardHeaderCell::weakPasswordButtonDidClick);
    connect(m_samePasswordButton, &QToolButton::clicked, this, &ViewCardHeaderCell::samePasswordButtonDidClick);
    connect(m_expiringButton, &QToolButton::clicked, this, &ViewCardHeaderCell::expiringButtonDidClick);
    connect(m_expiredButton, &QToolButton::clicked, this, &ViewCardHeaderCell::expiredButtonDidClick);
}

// Runs in the constructor's initializer list, when later members are not set yet, so it must rely
// on the QWidget base and its arguments alone. The cell is the button's parent and deletes it.
QToolButton *ViewCardHeaderCell::warningButton(const QString &name, const QString &toolTipKey) {
    auto *button = Outlet::named(new QToolButton(this), name);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("\u26A0"));
    button->setToolTip(Strings::localized(toolTipKey));
    // Changes a copy of the button's own palette, so the other colours stay as they were.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0xE6, 0x3B, 0x2E));
    button->setPalette(palette);
    // Stays hidden until setButtons() finds a reason to show it, so a cell without a card shows no
    // warning.
    button->hide();
    return button;
}

void ViewCardHeaderCell::setCard(const XCardPtr &card, const QString &labels, const QString &searchQuery) {
    m_card = card;
    // The card must not be null. The pixel ratio is passed along because a 48 point icon needs 96
    // pixels to look sharp at a ratio of 2.
    m_cardIconButton->setIcon(QIcon(CardIconImage::pixmap(*card, iconSize, devicePixelRatioF())));
    m_titleField->setText(SearchHighlight::html(card->title(), searchQuery));
    // The plain title, because the label's own text may contain highlighting markup.
    m_titleField->setAccessibleDescription(card->title());
    // Labels are highlighted only while the search covers them. Format and text must switch
    // together: as plain text a label such as "a<b" is shown literally, while the highlighted HTML
    // needs rich text.
    m_labelsField->setTextFormat(SettingsModel::instance().isSearchByLabels() ? Qt::RichText : Qt::PlainText);
    m_labelsField->setText(SettingsModel::instance().isSearchByLabels() ? SearchHighlight::html(labels, searchQuery)
                                                                        : labels);
    // A deleted card still shows its star state, but the star cannot be clicked.
    m_starButton->setEnabled(!card->isDeleted());
    m_starButton->setState(card->hasStar());
    setButtons();
}

// Sets each button to shown or hidden, so warnings left from an earlier card disappear. The tests
// are independent and several warnings can show together. Two answers come from application-wide
// models, the other three from the card itself.
void ViewCardHeaderCell::setButtons() {
    m_compromisedPasswordButton->setVisible(CompromisedPasswordsModel::instance().cardHasCompromisedPassword(*m_card));
    m_weakPasswordButton->setVisible(m_card->hasWeakPasswords());
    m_samePasswordButton->setVisible(SamePasswordsModel::instance().hasSamePassword(*m_card));
    m_expiringButton->setVisible(m_card->isExpiring());
    m_expiredButton->setVisible(m_card->isExpired());
}
