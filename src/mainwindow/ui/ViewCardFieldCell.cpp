/*
 * Shows one field's name and value and handles clicks on the value and its two buttons. setField()
 * stores the field, fills the views through setViews() and then calls start(), which follows the
 * hide-passwords setting. The methods that fill the views dereference m_field, so it has to be set
 * first. m_shouldShowPassword links the parts: the setting initialises it, the password button
 * flips it for this cell, and a later change of the setting overwrites it. The value's text and
 * font and the password button's look all follow from it.
 */
#include "mainwindow/ui/ViewCardFieldCell.h"

#include "foundation/FoundationNames.h"
#include "foundation/SettingsModel.h"
#include "foundation/UrlUtils.h"
#include "mainwindow/ViewCardFieldModel.h"
#include "mainwindow/ui/SearchHighlight.h"
#include "platform/Strings.h"
#include "shell/ui/ClickableTextField.h"
#include "shell/ui/Outlet.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Theme icons where the desktop has them, else a plain glyph: never a broken image.
void setButtonLook(QToolButton *button, const char *themeName, const QString &glyph, const QString &toolTipKey) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (icon.isNull()) {
        // Each branch sets both icon and text, because the action button is reused for different
        // types and would otherwise keep part of its earlier look.
        button->setIcon(QIcon());
        button->setText(glyph);
    } else {
        button->setIcon(icon);
        button->setText(QString());
    }
    button->setToolTip(Strings::localized(toolTipKey));
    // A glyph or an icon: a screen reader reads the tip.
    button->setAccessibleName(button->toolTip());
}
} // namespace

ViewCardFieldCell::ViewCardFieldCell(QWidget *parent)
    : QWidget(parent), m_nameField(Outlet::named(new QLabel(this), QStringLiteral("nameField"))),
      m_valueField(Outlet::named(new ClickableTextField(this), QStringLiteral("valueField"))),
      m_actionButton(Outlet::named(new QToolButton(this), QStringLiteral("actionButton"))),
      m_historyButton(Outlet::named(new QToolButton(this), QStringLiteral("historyButton"))),
      m_valueColumn(new QVBoxLayout), m_accessory(new QWidget(this)) {
    m_nameField->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_nameField->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_nameField->setFont(small);
    // setValue() passes in the HTML built by SearchHighlight, which a plain text label would show
    // as markup.
    m_valueField->setTextFormat(Qt::RichText);
    m_valueField->setCursor(Qt::PointingHandCursor);
    m_valueField->setToolTip(Strings::localized(QStringLiteral("copy_command")));
    // The value can be reached with the Tab key, but a click on it does not take the focus.
    m_valueField->setFocusPolicy(Qt::TabFocus);
    m_actionButton->setAutoRaise(true);
    m_historyButton->setAutoRaise(true);
    setButtonLook(m_historyButton, "document-open-recent", QStringLiteral("\u21BA"), QStringLiteral("history_title"));

    m_valueColumn->setSpacing(2);
    m_valueColumn->addWidget(m_nameField);
    m_valueColumn->addWidget(m_valueField);
    auto *accessoryLayout = new QHBoxLayout(m_accessory);
    accessoryLayout->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 4, 16, 4);
    // The stretch of 1 gives spare width to the name and value, which keeps the buttons at the far
    // edge.
    layout->addLayout(m_valueColumn, 1);
    layout->addWidget(m_accessory);
    layout->addWidget(m_actionButton);
    layout->addWidget(m_historyButton);

    connect(m_valueField, &ClickableTextField::clicked, this, [this] { Q_EMIT cellValueDidClick(this); });
    connect(m_actionButton, &QToolButton::clicked, this, &ViewCardFieldCell::actionButtonDidClick);
    connect(m_historyButton, &QToolButton::clicked, this, [this] { Q_EMIT cellHistoryButtonDidClick(this); });
}

ViewCardFieldCell::~ViewCardFieldCell() {
    // Not stop(): a subclass's part is gone here; the observers are weak and forget the cell alone.
    if (m_observerToken)
        SettingsModel::instance().removeObserver(m_observerToken);
}

// May be called again to show another field, since start() replaces the earlier observer. The
// field must not be null: setName() dereferences it at once.
void ViewCardFieldCell::setField(const XFieldPtr &field, int index, const QString &searchQuery) {
    m_field = field;
    m_searchQuery = searchQuery;
    m_index = index;
    setViews();
    start();
}

void ViewCardFieldCell::setViews() {
    // Filling the cell again drops a reveal or masking made with the button and goes back to the
    // setting.
    m_shouldShowPassword = !SettingsModel::instance().isHidePasswords();
    setName();
    setValue();
    setAction();
}

void ViewCardFieldCell::setName() {
    m_nameField->setText(m_field->name());
    // A screen reader names the value by its field; the value itself is its description.
    m_valueField->setAccessibleName(m_field->name());
}

void ViewCardFieldCell::setValue() {
    QFont font = m_valueField->font();
    // A hidden field's value gets the fixed-width font only while it is revealed. Both branches
    // carry over the label's point size, so toggling swaps the typeface and an 11 point value
    // stays at 11.
    if (m_field->isHidden() && m_shouldShowPassword) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font.pointSizeF());
        font = fixed;
    } else {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setPointSizeF(font.pointSizeF());
        font = system;
    }
    m_valueField->setFont(font);
    m_valueField->setText(SearchHighlight::html(displayValue(), m_searchQuery));
    // Uses the same text as the label, so a screen reader is given what is on screen, without the
    // highlight's markup.
    m_valueField->setAccessibleDescription(displayValue());
}

QString ViewCardFieldCell::displayValue() const {
    return m_field ? ViewCardFieldModel::displayValue(*m_field, m_shouldShowPassword) : QString();
}

QString ViewCardFieldCell::clipboardValue() const {
    // Takes no account of m_shouldShowPassword, so revealing or masking the value makes no
    // difference here.
    return m_field ? ViewCardFieldModel::clipboardValue(*m_field) : QString();
}

void ViewCardFieldCell::setAction() {
    setActionType(ViewCardFieldModel::actionType(*m_field));
    m_historyButton->setVisible(ViewCardFieldModel::showsHistoryButton(*m_field));
}

void ViewCardFieldCell::setActionType(const QString &type) {
    // Kept for types without a button too, because actionButtonDidClick() and
    // hidePasswordSettingDidChange() decide by it.
    m_actionType = type;
    if (type == QLatin1String("website"))
        setButtonLook(m_actionButton, "internet-web-browser", QStringLiteral("\u2197"),
                      QStringLiteral("browse_button"));
    else if (type == QLatin1String("email"))
        setButtonLook(m_actionButton, "mail-message-new", QStringLiteral("\u2709"), QStringLiteral("compose_button"));
    else if (type == QLatin1String("phone"))
        setButtonLook(m_actionButton, "call-start", QStringLiteral("\u260E"), QStringLiteral("call_button"));
    else if (type == QLatin1String("password"))
        setButtonLook(m_actionButton, m_shouldShowPassword ? "view-hidden" : "view-visible",
                      m_shouldShowPassword ? QStringLiteral("\u25CC") : QStringLiteral("\u25C9"),
                      m_shouldShowPassword ? QStringLiteral("hide_button") : QStringLiteral("show_button"));
    else {
        m_actionButton->hide();
        // Leaves early so that the show() below does not undo the hide().
        return;
    }
    m_actionButton->show();
    // With no value there is nothing to open or reveal, so the button stays visible but cannot be
    // pressed.
    m_actionButton->setEnabled(m_field->hasValue());
}

void ViewCardFieldCell::actionButtonDidClick() {
    if (m_actionType == QLatin1String("website"))
        UrlUtils::openWebsite(m_field->value());
    else if (m_actionType == QLatin1String("email"))
        UrlUtils::sendEmail(m_field->value());
    else if (m_actionType == QLatin1String("phone"))
        UrlUtils::dialPhoneNumber(m_field->value());
    else if (m_actionType == QLatin1String("password")) {
        // Flips this cell alone; the setting is not written. The type passed to setActionType() is
        // unchanged, but the call is needed to switch the icon and tip between show and hide.
        m_shouldShowPassword = !m_shouldShowPassword;
        setValue();
        setActionType(m_actionType);
    }
}

// The token identifies this cell's subscription and is created on the first call. Removing before
// adding leaves one observer however often this runs: two setField() calls end with one, not two.
void ViewCardFieldCell::start() {
    if (!m_observerToken)
        m_observerToken = std::make_shared<int>(0);
    SettingsModel::instance().removeObserver(m_observerToken);
    // The callback holds a weak pointer instead of this, so a notice that comes after the cell is
    // destroyed does nothing.
    QPointer<ViewCardFieldCell> self(this);
    SettingsModel::instance().addObserver(
        m_observerToken,
        [self](int &, const Update &) {
            if (self)
                self->hidePasswordSettingDidChange();
        },
        SettingsKey::hidePasswords);
}

void ViewCardFieldCell::stop() {
    // The token itself is kept, so a later start() subscribes again with the same one.
    if (m_observerToken)
        SettingsModel::instance().removeObserver(m_observerToken);
}

void ViewCardFieldCell::hidePasswordSettingDidChange() {
    m_shouldShowPassword = !SettingsModel::instance().isHidePasswords();
    setValue();
    // The web, mail and phone buttons look the same whether passwords are shown or not, so only
    // this type is refreshed.
    if (m_actionType == QLatin1String("password"))
        setActionType(m_actionType);
}
