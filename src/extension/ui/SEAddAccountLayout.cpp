/*
 * Builds the screen for a new login and gathers its title, login, password and star until they are
 * sent to SEPopupModel. The login and password are kept in members as well as in their fields;
 * typing, page data, the recent logins menu and the password generator all go through setLogin and
 * setPassword, which keep member, field and add button in step. Recent logins are requested from
 * the model and shown by showInsertLoginPopupWithLogins, while a generated password comes back
 * through layoutDidPop.
 */
#include "extension/ui/SEAddAccountLayout.h"

#include "autofill/AFAccount.h"
#include "extension/ExtensionConstants.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SEStarButton.h"
#include "platform/Strings.h"
#include "tools/ui/StrengthIndicator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

SEAddAccountLayout::SEAddAccountLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::addAccount);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    m_titlePromptField = named(new QLabel(this), "titlePromptField");
    m_titleField = named(new QLineEdit(this), "titleField");
    m_starButton = SEStarButton::make(this);
    m_loginPromptField = named(new QLabel(this), "loginPromptField");
    m_loginField = named(new QLineEdit(this), "loginField");
    m_insertLoginButton = makeToolButton("insertLoginButton", QStringLiteral("go-down"),
                                         Strings::localized(QStringLiteral("insert_login_button")));
    // A drop-down arrow: the menu of recent logins opens under it.
    m_insertLoginButton->setIcon(QIcon());
    m_insertLoginButton->setText(QString());
    m_insertLoginButton->setArrowType(Qt::DownArrow);
    m_passwordPromptField = named(new QLabel(this), "passwordPromptField");
    m_passwordField = named(new QLineEdit(this), "passwordField");
    m_generatePasswordButton = makeToolButton("generatePasswordButton", QStringLiteral("view-refresh"),
                                              Strings::localized(QStringLiteral("generate_password_button")));
    m_strengthIndicator = named(new StrengthIndicator(this), "strengthIndicator");
    m_addButton = named(new QPushButton(this), "addButton");
    m_addButton->setDefault(true);
    QPushButton *helpButton = makeHelpButton();

    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    auto *grid = new QGridLayout();
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_titlePromptField, 0, 0);
    grid->addWidget(m_titleField, 0, 1);
    grid->addWidget(m_starButton, 0, 2);
    grid->addWidget(m_loginPromptField, 1, 0);
    grid->addWidget(m_loginField, 1, 1);
    grid->addWidget(m_insertLoginButton, 1, 2);
    grid->addWidget(m_passwordPromptField, 2, 0);
    grid->addWidget(m_passwordField, 2, 1);
    auto *passwordTools = new QHBoxLayout();
    passwordTools->addWidget(m_strengthIndicator, 1, Qt::AlignTop);
    passwordTools->addWidget(m_generatePasswordButton, 0, Qt::AlignTop);
    grid->addLayout(passwordTools, 3, 1);
    for (QLabel *prompt : {m_titlePromptField, m_loginPromptField, m_passwordPromptField})
        prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(m_addButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);
    // Tab visits the three text fields and then the add button, so a login can be typed and saved
    // without passing the tool buttons; those come last. Each call continues the chain from the
    // widget placed by the one before, so the order of the calls matters.
    setTabOrder(m_titleField, m_loginField);
    setTabOrder(m_loginField, m_passwordField);
    setTabOrder(m_passwordField, m_addButton);
    setTabOrder(m_addButton, m_starButton);
    setTabOrder(m_starButton, m_insertLoginButton);
    setTabOrder(m_insertLoginButton, m_generatePasswordButton);

    connect(m_starButton, &QToolButton::clicked, this, &SEAddAccountLayout::starButtonDidClick);
    connect(m_insertLoginButton, &QToolButton::clicked, this, &SEAddAccountLayout::insertLoginButtonDidClick);
    connect(m_generatePasswordButton, &QToolButton::clicked, this, &SEAddAccountLayout::generatePasswordButtonDidClick);
    connect(m_addButton, &QPushButton::clicked, this, &SEAddAccountLayout::addButtonDidClick);
    // textEdited is emitted for the user's edits but not for setText, so the setters can write to
    // the fields without being called again.
    connect(m_loginField, &QLineEdit::textEdited, this, &SEAddAccountLayout::setLogin);
    connect(m_passwordField, &QLineEdit::textEdited, this, &SEAddAccountLayout::setPassword);
    for (QLineEdit *field : {m_titleField, m_loginField, m_passwordField})
        connect(field, &QLineEdit::returnPressed, this, &SEAddAccountLayout::addButtonDidClick);
    localizeView();
    // Both members are still empty here, so the button starts disabled.
    updateAddButton();
}

void SEAddAccountLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("add_account_title")));
    m_titlePromptField->setText(Strings::localized(QStringLiteral("title_prompt")));
    m_loginPromptField->setText(Strings::localized(QStringLiteral("login_prompt")));
    m_passwordPromptField->setText(Strings::localized(QStringLiteral("password_prompt")));
    m_addButton->setText(Strings::localized(QStringLiteral("add_button")));
}

void SEAddAccountLayout::viewWillAppear() {
    // The fields start from the page once, when the screen is first shown in a run; a second push
    // shows what the first left.
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    m_hasStar = false;
    SEStarButton::set(m_starButton, false);
    // Runs after the star is reset, and may complete later than this call, because the login and
    // password come through a callback.
    setDefaultValues();
}

void SEAddAccountLayout::setDefaultValues() {
    SEPopupModel &model = SEPopupModel::instance();
    m_titleField->setText(model.title());
    // The answer may arrive after the screen has been destroyed; the guarded pointer then reads as
    // null and the callback returns without touching it.
    QPointer<SEAddAccountLayout> self(this);
    model.getPrefilledData([self](const AutofillJson::Json &inputs) {
        if (!self)
            return;
        // Each value is applied on its own: a page that gives a login but no password fills the
        // login and leaves the password as it was.
        if (const std::optional<QString> login = AutofillJson::string(inputs, PageMessage::login))
            self->setLogin(*login);
        if (const std::optional<QString> password = AutofillJson::string(inputs, PageMessage::password))
            self->setPassword(*password);
    });
}

void SEAddAccountLayout::viewDidAppear() {
    // The title starts as the page's title; selecting it whole lets the first key typed replace
    // it.
    m_titleField->selectAll();
    m_titleField->setFocus();
}

void SEAddAccountLayout::setLogin(const QString &login) {
    m_login = login;
    // While the user types, the field already holds this text. Setting it again would move the
    // cursor to the end in the middle of an edit, so the field is written only when the value came
    // from elsewhere.
    if (m_loginField->text() != login)
        m_loginField->setText(login);
    updateAddButton();
}

void SEAddAccountLayout::setPassword(const QString &password) {
    m_password = password;
    if (m_passwordField->text() != password)
        m_passwordField->setText(password);
    // Updated here and not in the typing handler, so page data and generated passwords are rated
    // too.
    m_strengthIndicator->setPassword(password);
    updateAddButton();
}

void SEAddAccountLayout::updateAddButton() {
    // The title is not required: an account with an empty title can be added, one without a login
    // or a password cannot.
    m_addButton->setEnabled(!m_login.isEmpty() && !m_password.isEmpty());
}

void SEAddAccountLayout::starButtonDidClick() {
    // The member holds the state and the button is redrawn from it; addButtonDidClick reads the
    // member.
    m_hasStar = !m_hasStar;
    SEStarButton::set(m_starButton, m_hasStar);
}

void SEAddAccountLayout::insertLoginButtonDidClick() {
    // Only asks for the logins; the menu is built when showInsertLoginPopupWithLogins is called
    // with them.
    SEPopupModel::instance().getLogins();
}

void SEAddAccountLayout::showInsertLoginPopupWithLogins(const QStringList &logins) {
    // An empty list opens nothing and leaves an earlier menu alone.
    if (logins.isEmpty())
        return;
    // A new request replaces the previous menu, so its items match the latest list.
    delete m_insertLoginMenu;
    m_insertLoginMenu = new QMenu(this);
    m_insertLoginMenu->setObjectName(QStringLiteral("insertLoginMenu"));
    m_insertLoginMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &login : logins) {
        QAction *item = m_insertLoginMenu->addAction(login);
        // The login is captured by value because the list belongs to the caller and the item is
        // triggered after this function has returned.
        connect(item, &QAction::triggered, this, [this, login] { insertLogin(login); });
    }
    // Opens under the arrow, with no item under the pointer.
    m_insertLoginMenu->popup(m_insertLoginButton->mapToGlobal(QPoint(0, m_insertLoginButton->height())));
}

void SEAddAccountLayout::insertLogin(const QString &login) {
    // Goes through setLogin because setText alone would leave m_login and the add button
    // unchanged. Focus then returns to the field so the login can be edited.
    setLogin(login);
    m_loginField->setFocus();
}

void SEAddAccountLayout::generatePasswordButtonDidClick() {
    // The generator is a separate screen; its result is picked up in layoutDidPop.
    popup().pushLayout(LayoutName::generatePassword, {});
}

void SEAddAccountLayout::layoutDidPop(const QString &, const QVariantMap &params) {
    // A screen that closes without a "newPassword" value gives an empty string here, and the
    // password already entered is kept.
    const QString password = params.value(QStringLiteral("newPassword")).toString();
    if (!password.isEmpty())
        setPassword(password);
}

void SEAddAccountLayout::addButtonDidClick() {
    // Return in a field lands here too: the same rule as the button.
    if (m_login.isEmpty() || m_password.isEmpty())
        return;
    AFAccount account;
    // The title has no member of its own, so it is read from the field at this moment; the other
    // values come from the members kept by the setters.
    account.setTitle2(m_titleField->text());
    account.setLogin(m_login);
    account.setPassword(m_password);
    account.setHasStar(m_hasStar);
    SEPopupModel::instance().addAccount(account);
}
