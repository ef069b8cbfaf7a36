/*
 * Shows the accounts pushed to it and passes the user's choice to the popup model, which takes
 * over from there. A push fills the list model and selects the first row at once; the page is then
 * asked for its prefilled login, and the later reply may move the selection. The button, Return, a
 * double-click and the account screen all end in accountDidSelect(). The table's selection is the
 * only record of the chosen row, so the actions read it when they run.
 */
#include "extension/ui/SESelectAccountLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEAccountListModel.h"
#include "extension/SEData.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SESelectAccountCell.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

SESelectAccountLayout::SESelectAccountLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::selectAccount);
    m_model = new SEAccountListModel(this);
    m_cell = new SESelectAccountCell(this);
    QToolButton *navigationButton = makeNavigationButton();
    m_layoutTitleField = makeTitleField();
    // The top bar is narrow: short titles here, the full words in the tool tips.
    m_searchButton =
        makeToolButton("searchButton", QStringLiteral("edit-find"), Strings::localized(QStringLiteral("search_text")));
    m_searchButton->setToolTip(Strings::localized(QStringLiteral("search_account_button")));
    m_addButton = makeToolButton("addButton", QStringLiteral("list-add"), QStringLiteral("+"));
    m_addButton->setToolTip(Strings::localized(QStringLiteral("add_account_button")));
    // This button and the options button are hidden when the popup controller cannot create the
    // screen they would push.
    m_addButton->setVisible(SEPopupViewController::canCreateLayout(LayoutName::addAccount));
    QToolButton *optionsButton =
        makeToolButton("optionsButton", QStringLiteral("configure"), withSymbol(0x2699, QString()).trimmed());
    // With neither a symbol nor a themed icon the button would be blank, so it falls back to its
    // words.
    if (optionsButton->text().isEmpty() && optionsButton->icon().isNull())
        optionsButton->setText(Strings::localized(QStringLiteral("options_button")));
    optionsButton->setToolTip(Strings::localized(QStringLiteral("options_button")));
    optionsButton->setVisible(SEPopupViewController::canCreateLayout(LayoutName::options));
    connect(optionsButton, &QToolButton::clicked, this, [this] { popup().pushLayout(LayoutName::options, {}); });
    m_tableView = makeTableView(m_model, m_cell);
    // The table has the focus while the screen is shown, so Return reaches it first; eventFilter()
    // turns that key into a selection.
    m_tableView->installEventFilter(this);
    QPushButton *helpButton = makeHelpButton();
    m_reportProblemButton = makeLinkButton(QString(), "reportProblemButton");
    m_showButton = named(new QPushButton(this), "showButton");
    m_selectButton = named(new QPushButton(this), "selectButton");
    m_selectButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(navigationButton);
    top->addWidget(m_layoutTitleField, 1);
    top->addWidget(m_searchButton);
    top->addWidget(m_addButton);
    top->addWidget(optionsButton);
    layout->addLayout(top);
    layout->addWidget(m_tableView, 1);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addWidget(m_reportProblemButton);
    bottom->addStretch();
    bottom->addWidget(m_showButton);
    bottom->addWidget(m_selectButton);
    layout->addLayout(bottom);
    // Tab goes from the list to Select and then to Show, though Show stands to the left of Select
    // in the row.
    setTabOrder(m_tableView, m_selectButton);
    setTabOrder(m_selectButton, m_showButton);

    connect(m_selectButton, &QPushButton::clicked, this, &SESelectAccountLayout::selectButtonDidClick);
    connect(m_showButton, &QPushButton::clicked, this, &SESelectAccountLayout::showButtonDidClick);
    connect(m_tableView, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { selectAccount(m_model->accountAt(index.row())); });
    connect(m_searchButton, &QToolButton::clicked, this, [] { SEPopupModel::instance().searchAccount(); });
    connect(m_addButton, &QToolButton::clicked, this, [this] { popup().pushLayout(LayoutName::addAccount, {}); });
    connect(m_reportProblemButton, &QPushButton::clicked, this, &SESelectAccountLayout::reportProblem);
    // Runs last because it writes to labels and buttons that have to exist by then.
    localizeView();
}

void SESelectAccountLayout::localizeView() {
    m_layoutTitleField->setText(Strings::localized(QStringLiteral("select_account_title")));
    m_selectButton->setText(Strings::localized(QStringLiteral("select_button")));
    m_showButton->setText(Strings::localized(QStringLiteral("show_text")));
    m_reportProblemButton->setText(Strings::localized(QStringLiteral("report_problem_link")));
}

const QList<AFAccount> &SESelectAccountLayout::accounts() const {
    return m_model->accounts();
}

// The list has to be set before setSelection(), which selects a row in it and keeps a copy to
// compare with later. Absent parameters give an empty list and a hidden search button.
void SESelectAccountLayout::layoutDidPush(const QVariantMap &params) {
    m_model->setAccounts(params.value(QStringLiteral("accounts")).value<QList<AFAccount>>());
    m_showSearchButton = params.value(QStringLiteral("showSearchButton")).toBool();
    setSelection();
}

void SESelectAccountLayout::layoutDidPop(const QString &name, const QVariantMap &params) {
    // Results of other screens, such as adding an account or the options, are ignored here.
    if (name != LayoutName::showAccount)
        return;
    // A chosen account wins over a merely viewed one if both are present: it goes straight to the
    // popup model and the list is left as it is.
    if (params.contains(QStringLiteral("selectedAccount"))) {
        SEPopupModel::instance().accountDidSelect(params.value(QStringLiteral("selectedAccount")).value<AFAccount>());
    } else if (params.contains(QStringLiteral("account"))) {
        const AFAccount account = params.value(QStringLiteral("account")).value<AFAccount>();
        // The row is replaced before it is looked up by card id, so the selection lands on the
        // updated account. If the id is not in the list, the lookup is expected to give a negative
        // row, which selects the first one.
        m_model->replaceAccount(account);
        selectAccountAtIndex(m_model->rowOfCardId(account.cardId()));
    }
}

void SESelectAccountLayout::viewWillAppear() {
    // The account screen may have changed a star on a shared account object: redraw the rows.
    m_tableView->viewport()->update();
    // layoutDidPush() only stores the flag; the button changes here, when the screen is about to
    // be shown.
    m_searchButton->setVisible(m_showSearchButton);
}

void SESelectAccountLayout::viewDidAppear() {
    m_tableView->setFocus();
}

void SESelectAccountLayout::setSelection() {
    // Selects a row without waiting for the page, so Select and Return have an account to work
    // with even if no reply comes.
    selectAccountAtIndex(0);
    // The page's reply comes later; by then a new run may have dropped this screen.
    QPointer<SESelectAccountLayout> self(this);
    // A copy of the list goes into the callback. It shows whether the reply still belongs to the
    // accounts on screen, and the index found in it is valid for the model only while the two are
    // equal.
    const QList<AFAccount> pushed = accounts();
    SEPopupModel::instance().getPrefilledData([self, pushed](const SEPopupModel::Json &reply) {
        if (!self || self->accounts() != pushed)
            return;
        int index = -1;
        // A missing login, or one that is not a string, leaves the index at -1 and lets the next
        // test decide.
        if (auto it = reply.find("login"); it != reply.end() && it->is_string())
            index = findAccountIndexByLogin(pushed, QString::fromStdString(it->get<std::string>()));
        const std::optional<AFAccount> &current = SEData::instance().currentAccount();
        // The current account is used only when the page's login matched nothing. With logins
        // "ann" and "bob" and a reply of "bob", row 1 is chosen and the current account is not
        // looked at.
        if (index < 0 && current)
            index = findAccountIndexByCardId(pushed, current->cardId());
        // If neither search matched, -1 is passed on and selects the first row.
        self->selectAccountAtIndex(index);
    });
}

// The comparison is case-sensitive, so "Ann" does not find "ann". When several accounts share a
// login, the earliest in the list wins.
int SESelectAccountLayout::findAccountIndexByLogin(const QList<AFAccount> &accounts, const QString &login) {
    for (int i = 0; i < accounts.size(); ++i)
        if (accounts.at(i).login() == login)
            return i;
    return -1;
}

int SESelectAccountLayout::findAccountIndexByCardId(const QList<AFAccount> &accounts, qint32 cardId) {
    for (int i = 0; i < accounts.size(); ++i)
        if (accounts.at(i).cardId() == cardId)
            return i;
    return -1;
}

// An empty list has no row to select and is left alone. A negative index stands for "not found"
// and becomes row 0, so callers can pass a search result without testing it.
void SESelectAccountLayout::selectAccountAtIndex(int index) {
    if (m_model->rowCount() == 0)
        return;
    const QModelIndex row = m_model->index(index < 0 ? 0 : index);
    m_tableView->setCurrentIndex(row);
    // The matching row may be far down a long list, so it is brought into view as well.
    m_tableView->scrollTo(row);
}

int SESelectAccountLayout::selectedRow() const {
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SESelectAccountLayout::selectButtonDidClick() {
    selectAccount(m_model->accountAt(selectedRow()));
}

// A null pointer means that there is no account at the row, and nothing happens. The popup is not
// closed here; what follows is up to the popup model.
void SESelectAccountLayout::selectAccount(const AFAccount *account) {
    if (account)
        SEPopupModel::instance().accountDidSelect(*account);
}

void SESelectAccountLayout::showButtonDidClick() {
    const AFAccount *account = m_model->accountAt(selectedRow());
    if (!account)
        return;
    // The variant holds an account of its own, not the pointer into the model. The answer of the
    // pushed screen comes back through layoutDidPop().
    popup().pushLayout(LayoutName::showAccount, {{QStringLiteral("account"), QVariant::fromValue(*account)},
                                                 {QStringLiteral("hasSelectButton"), true}});
}

bool SESelectAccountLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tableView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            selectButtonDidClick();
            // Returning true ends the key press here, so the table does not handle it a second
            // time. Other keys go on to the base class and then the table, which keeps the arrow
            // keys working.
            return true;
        }
    }
    return SELayoutViewController::eventFilter(watched, event);
}
