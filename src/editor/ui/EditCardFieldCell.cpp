/*
 * Builds and runs one editable field row. setField loads it: it fills the name and value, masks
 * the value if needed and picks the action button from the field's type. Typing, a generated
 * password and Escape all pass through setValue, which keeps m_value, the line edit and the
 * strength bar in step and then tells the delegate; a chosen date takes a similar path in
 * dateSelector. The field itself is only read here, so storing a change is up to the delegate.
 * Menus and popovers open without blocking, and their results come back later through callbacks.
 */
#include "editor/ui/EditCardFieldCell.h"

#include "shell/ui/GeneratorPopoverView.h"

#include "autofill/RecentLoginUtils.h"
#include "editor/ui/EditCardTextField.h"
#include "editor/ui/EditorPopover.h"
#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "platform/ui/TintedImage.h"
#include "shell/ui/Outlet.h"
#include "tools/PasswordGenerator.h"
#include "tools/PasswordSettings.h"
#include "tools/ui/StrengthIndicator.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

QWidget *EditCardFieldCell::generatorContent(std::function<void(const QString &)> didGenerate,
                                             std::function<void()> didCancel) {
    // Created without a parent, so whoever shows the view has to take it over;
    // actionButtonDidClick passes it on to showPopover.
    return new GeneratorPopoverView(std::move(didGenerate), std::move(didCancel));
}

QString EditCardFieldCell::generatePassword() {
    PasswordSettings &settings = PasswordSettings::instance();
    return PasswordGenerator::instance().passwordWithLength(settings.passwordLength(), settings.passwordType());
}

EditCardFieldCell *EditCardFieldCell::cell(QWidget *parent) {
    return new EditCardFieldCell(false, parent);
}

EditCardFieldCell *EditCardFieldCell::passwordCell(QWidget *parent) {
    return new EditCardFieldCell(true, parent);
}

EditCardFieldCell::EditCardFieldCell(bool password, QWidget *parent) : StackCellView(parent) {
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setVerticalSpacing(2);
    m_nameField = new QLabel(this);
    m_nameField->setProperty("tag", int(NameTag));
    QFont small = m_nameField->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_nameField->setFont(small);
    m_nameField->setForegroundRole(QPalette::PlaceholderText);
    m_valueField = Outlet::named(new EditCardTextField(this), QStringLiteral("valueField"));
    m_valueField->setProperty("tag", int(ValueTag));
    m_valueField->installEventFilter(this);
    // QLineEdit represents the action by a tool button that is its direct child. The loop below
    // and the one in updateMask look for that button, so the action must be added before either
    // runs.
    m_revealAction = m_valueField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_revealAction->setObjectName(QStringLiteral("revealButton"));
    m_revealAction->setVisible(false);
    // The show and hide button inside the value is a stop of its own for keyboard users.
    for (QToolButton *inside : m_valueField->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        inside->setFocusPolicy(Qt::TabFocus);
    connect(m_revealAction, &QAction::triggered, this, [this] { setRevealed(!m_isRevealed); });
    m_actionButton = Outlet::named(new QToolButton(this), QStringLiteral("actionButton"));
    m_actionButton->setProperty("tag", int(ActionTag));
    m_actionButton->setAutoRaise(true);
    // Reached by Tab, not by a click, so that clicking keeps the focus in the value.
    m_actionButton->setFocusPolicy(Qt::TabFocus);
    // Rows without an action keep its room, so that the value fields line up.
    QSizePolicy keepRoom = m_actionButton->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_actionButton->setSizePolicy(keepRoom);
    m_actionButton->hide();
    m_deleteButton = Outlet::named(new QToolButton(this), QStringLiteral("deleteButton"));
    m_deleteButton->setProperty("tag", int(DeleteTag));
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setFocusPolicy(Qt::TabFocus);
    m_deleteButton->setText(QStringLiteral("\u2715"));
    m_deleteButton->setToolTip(localized("delete_command"));
    // Symbols only: a screen reader reads the tips.
    m_deleteButton->setAccessibleName(m_deleteButton->toolTip());
    // The name spans all three columns. The strength bar further down takes only the first, so it
    // lines up with the value and not with the buttons.
    layout->addWidget(m_nameField, 0, 0, 1, 3);
    layout->addWidget(m_valueField, 1, 0);
    layout->addWidget(m_actionButton, 1, 1);
    layout->addWidget(m_deleteButton, 1, 2);
    if (password) {
        // Made for password rows only; in other rows the pointer stays null, which setValue checks
        // before using it.
        m_strengthIndicator = new StrengthIndicator(this);
        m_strengthIndicator->setProperty("tag", int(StrengthTag));
        layout->addWidget(m_strengthIndicator, 2, 0);
    }
    // textEdited fires for the user's edits but not for setText(), so the setText() call inside
    // setValue does not come back here.
    connect(m_valueField, &QLineEdit::textEdited, this, &EditCardFieldCell::setValue);
    // QLineEdit emits this on Return as well as when the focus leaves. The delegate is looked up
    // at that moment, so one set after construction is still reached.
    connect(m_valueField, &QLineEdit::editingFinished, this, [this]() {
        if (m_delegate)
            m_delegate->cellEditingDidEnd(this);
    });
    connect(m_actionButton, &QToolButton::clicked, this, &EditCardFieldCell::actionButtonDidClick);
    connect(m_deleteButton, &QToolButton::clicked, this, &EditCardFieldCell::deleteButtonDidClick);
}

// The tests run in order and the first match wins: a field that counted as both a login and a
// password would get the logins menu. Fields matching none of them get no button.
EditCardFieldCell::Action EditCardFieldCell::actionForField(const XField &field) {
    if (field.isLogin() || field.isEmail())
        return Action::InsertLogins;
    if (field.isPassword())
        return Action::GeneratePassword;
    if (field.isDate() || field.isExpiry())
        return Action::SelectDate;
    return Action::None;
}

QMenu *EditCardFieldCell::recentLoginsMenu(QObject *context, const std::function<void(QAction *)> &onChoose) {
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("loginsMenu"));
    const QStringList logins = RecentLoginUtils::recentLogins();
    for (const QString &login : logins) {
        QAction *item = menu->addAction(login);
        // The callback is copied into each connection because the menu is still open after this
        // function, and the caller's reference, are gone.
        QObject::connect(item, &QAction::triggered, context, [item, onChoose]() { onChoose(item); });
    }
    if (logins.isEmpty())
        menu->addAction(localized("no_logins_command"))->setEnabled(false);
    return menu;
}

void EditCardFieldCell::setUpActionButton(QToolButton *button, Action action) {
    // Pictures rather than symbol characters, which many fonts lack.
    button->setIcon(QIcon());
    // Each case below sets either a text or an icon, so both are cleared first; otherwise a button
    // set up again for another action would show the two together.
    button->setText(QString());
    switch (action) {
    case Action::InsertLogins:
        button->setText(QStringLiteral("\u25BE"));
        button->setToolTip(localized("insert_logins_button"));
        break;
    case Action::GeneratePassword:
        button->setIcon(TintedImage::icon(QStringLiteral("generator")));
        button->setToolTip(localized("generate_password_button"));
        break;
    case Action::SelectDate:
        button->setIcon(TintedImage::icon(QStringLiteral("calendar")));
        button->setToolTip(localized("select_date_button"));
        break;
    case Action::None:
        break;
    }
    button->setAccessibleName(button->toolTip());
    button->setVisible(action != Action::None);
}

void EditCardFieldCell::setField(const XFieldPtr &field) {
    // Must be set before setValue and updateMask, since both consult m_field: the first to decide
    // whether to feed the strength bar, the second to decide whether to mask.
    m_field = field;
    m_nameField->setText(field->name());
    m_valueField->setAccessibleName(field->name());
    // The size stays what the layout gave; only the face changes.
    QFont font = field->isHidden() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPointSizeF(m_valueField->font().pointSizeF());
    m_valueField->setFont(font);
    setValue(field->value());
    updateMask();
    m_action = actionForField(*field);
    setUpActionButton(m_actionButton, m_action);
}

bool EditCardFieldCell::isMasked() const {
    return m_valueField->echoMode() != QLineEdit::Normal;
}

void EditCardFieldCell::setRevealed(bool revealed) {
    m_isRevealed = revealed;
    updateMask();
}

// Works out the echo mode and the reveal button afresh from the field, the setting and
// m_isRevealed. For a hidden field with the setting on, the value starts masked with a show
// button; after setRevealed(true) it is readable and the button offers to hide it. With the
// setting off, the value is readable and the button disappears. The setting is read on each call,
// so a change to it shows at the next call.
void EditCardFieldCell::updateMask() {
    const bool hidden = m_field && m_field->isHidden() && SettingsModel::instance().isHidePasswords();
    const bool masked = hidden && !m_isRevealed;
    m_valueField->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_revealAction->setVisible(hidden);
    if (!hidden)
        return;
    // The button says what a click does, like the card view's show and hide button.
    m_revealAction->setIcon(
        TintedImage::icon(masked ? QStringLiteral("show_password") : QStringLiteral("hide_password")));
    const QString title = localized(masked ? "show_button" : "hide_button");
    m_revealAction->setText(title);
    m_revealAction->setToolTip(title);
    for (QToolButton *inside : m_valueField->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        inside->setAccessibleName(title);
}

void EditCardFieldCell::setValue(const QString &value) {
    m_value = value;
    // During typing the line edit already holds this text. Setting it again would move the cursor
    // to the end and drop the undo history, so setText() runs only for values that come from
    // elsewhere, such as a login or the generator.
    if (m_valueField->text() != value)
        m_valueField->setText(value);
    if (m_field && m_field->isPassword() && m_strengthIndicator)
        m_strengthIndicator->setPassword(value);
    // Reported even when the value is the same as before. While the row is being built no delegate
    // is set yet, so loading a field reports nothing.
    if (m_delegate)
        m_delegate->cell(this, value);
}

void EditCardFieldCell::showMenu(QMenu *menu, QWidget *button) {
    // A guarded pointer: it turns null by itself once the menu has closed and been deleted.
    m_lastMenu = menu;
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void EditCardFieldCell::actionButtonDidClick() {
    switch (m_action) {
    case Action::InsertLogins: {
        // The chosen item is tagged with this row before it goes to the delegate, which finds the
        // row through the property and the login in the item's text.
        QMenu *menu = recentLoginsMenu(this, [this](QAction *item) {
            item->setProperty("representedObject", QVariant::fromValue<QObject *>(this));
            if (m_delegate)
                m_delegate->insertLogin(item);
        });
        showMenu(menu, m_actionButton);
        break;
    }
    case Action::GeneratePassword: {
        // m_popover is a guarded pointer and is null when no popover exists, so a second click
        // while one is open does nothing. The date case relies on the same check.
        if (m_popover)
            return;
        if (QWidget *generator = generatorContent(
                [this](const QString &password) {
                    // Stores and reports the password first, then closes the popover it came from.
                    setValue(password);
                    closePopover();
                },
                [this]() { closePopover(); }))
            showPopover(generator);
        else
            setValue(generatePassword());
        break;
    }
    case Action::SelectDate: {
        if (m_popover)
            return;
        auto *selector = new SelectDateViewController;
        selector->setDelegate(this);
        showPopover(selector);
        break;
    }
    case Action::None:
        break;
    }
}

void EditCardFieldCell::showPopover(QWidget *content) {
    EditorPopover::present(m_popover, content, m_actionButton);
}

void EditCardFieldCell::closePopover() {
    EditorPopover::dismiss(m_popover);
}

void EditCardFieldCell::dateSelector(SelectDateViewController *, const QDateTime &date) {
    const QString text = MiscUtils::dateStringFromDate(date);
    // setText() does not emit textEdited, so the value is stored here and the delegate told below
    // by hand. The popover is already dismissed by the time the delegate hears of the date.
    m_value = text;
    m_valueField->setText(text);
    closePopover();
    if (m_delegate)
        m_delegate->cell(this, text);
}

void EditCardFieldCell::deleteButtonDidClick() {
    auto *menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *item = menu->addAction(localized("delete_command"));
    item->setProperty("representedObject", QVariant::fromValue<QObject *>(this));
    // The delegate is checked when the item is chosen, not when the menu opens. With this row as
    // the context, the connection ends if the row is destroyed first.
    connect(item, &QAction::triggered, this, [this, item]() {
        if (m_delegate)
            m_delegate->deleteField(item);
    });
    menu->addAction(localized("cancel_command"));
    showMenu(menu, m_deleteButton);
}

bool EditCardFieldCell::eventFilter(QObject *watched, QEvent *event) {
    // Stays 0 for events other than key presses, which matches none of the keys below, so the cast
    // is made only on real key events.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
    if (watched == m_valueField && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The value ends its edit and keeps the key: it never reaches the window, where Return
        // saves and closes.
        static_cast<QObject *>(m_valueField)->event(event);
        // QLineEdit leaves Return ignored after handling it, and Qt offers an ignored key to the
        // parent widget even if a filter returned true. Accepting it after the event() call is
        // what stops it here. Calling event() directly also bypasses the event filters, so this
        // method is not entered again.
        event->accept();
        return true;
    }
    if (watched == m_valueField && key == Qt::Key_Escape) {
        // Reported once more, never undone; it ends this edit only, as Return does, and never
        // reaches the window, where Escape discards the card's changes.
        setValue(m_valueField->text());
        event->accept();
        return true;
    }
    return StackCellView::eventFilter(watched, event);
}
