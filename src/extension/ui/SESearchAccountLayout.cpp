/*
 * Filters a list of accounts as the user types and lets them fill or view one. The pushed accounts
 * go into m_search; an edit reaches filterAccounts through setQuery, at once or by timer, and the
 * matches are copied into m_model for the table. A choice is kept in m_selectedAccount and goes to
 * selectAccount, which either has the account filled in or first pushes a question. The answer
 * arrives later in layoutDidPop, so the choice has to stay stored in between.
 */
#include "extension/ui/SESearchAccountLayout.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEAccountListModel.h"
#include "extension/SEPopupModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "extension/ui/SESearchAccountCell.h"
#include "extension/ui/SESelectAccountLayout.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

SESearchAccountLayout::SESearchAccountLayout(QWidget *parent) : SELayoutViewController(parent) {
    setObjectName(LayoutName::searchAccount);
    m_model = new SEAccountListModel(this);
    m_cell = new SESearchAccountCell(this);
    m_searchUpdateTimer = new QTimer(this);
    m_searchUpdateTimer->setSingleShot(true);
    m_searchUpdateTimer->setInterval(filterDelayMs);
    connect(m_searchUpdateTimer, &QTimer::timeout, this, &SESearchAccountLayout::filterAccounts);

    QToolButton *backButton = makeNavigationButton("backButton");
    m_searchField = named(new QLineEdit(this), "searchField");
    m_searchField->setClearButtonEnabled(true);
    m_tableView = makeTableView(m_model, m_cell);
    // The filter sees the keys of the table and the search field before they do; eventFilter
    // handles Return and the arrows there.
    m_tableView->installEventFilter(this);
    m_searchField->installEventFilter(this);
    m_notFoundField = named(new QLabel(this), "notFoundField");
    m_notFoundField->setAlignment(Qt::AlignCenter);
    m_notFoundField->setWordWrap(true);
    m_notFoundField->setVisible(false);
    QPushButton *helpButton = makeHelpButton();
    m_showButton = named(new QPushButton(this), "showButton");
    m_selectButton = named(new QPushButton(this), "selectButton");

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    top->addWidget(backButton);
    top->addWidget(m_searchField, 1);
    layout->addLayout(top);
    layout->addWidget(m_tableView, 1);
    // Has the same stretch as the table, and only one of the two is visible at a time, so the text
    // fills the table's place.
    layout->addWidget(m_notFoundField, 1);
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(m_showButton);
    bottom->addWidget(m_selectButton);
    layout->addLayout(bottom);
    setTabOrder(m_searchField, m_tableView);
    setTabOrder(m_tableView, m_selectButton);
    setTabOrder(m_selectButton, m_showButton);

    // textEdited reports the user's edits only, so the setText in setQuery doesn't call setQuery
    // again.
    connect(m_searchField, &QLineEdit::textEdited, this, &SESearchAccountLayout::setQuery);
    connect(m_selectButton, &QPushButton::clicked, this, &SESearchAccountLayout::selectButtonDidClick);
    connect(m_showButton, &QPushButton::clicked, this, &SESearchAccountLayout::showButtonDidClick);
    connect(m_tableView, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (const AFAccount *account = m_model->accountAt(index.row())) {
            // A copy, because the pointer leads into the model's data, which may be replaced
            // before the question is answered.
            m_selectedAccount = *account;
            selectAccount();
        }
    });
    localizeView();
}

void SESearchAccountLayout::localizeView() {
    m_searchField->setPlaceholderText(Strings::localized(QStringLiteral("search_account_placeholder")));
    m_selectButton->setText(Strings::localized(QStringLiteral("select_button")));
    m_showButton->setText(Strings::localized(QStringLiteral("show_text")));
    m_notFoundField->setText(Strings::localized(QStringLiteral("not_found_text")));
}

void SESearchAccountLayout::layoutDidPush(const QVariantMap &params) {
    m_search.setAccounts(params.value(QStringLiteral("accounts")).value<QList<AFAccount>>());
    m_model->setAccounts(m_search.filteredAccounts());
    m_tableView->setVisible(true);
    m_notFoundField->setVisible(false);
    if (m_model->rowCount() > 0)
        m_tableView->setCurrentIndex(m_model->index(0));
}

// The rows draw their highlights from the cell's query, so it is set again and the table repainted
// before the screen shows.
void SESearchAccountLayout::viewWillAppear() {
    m_cell->setQuery(m_query);
    m_tableView->viewport()->update();
}

void SESearchAccountLayout::viewDidAppear() {
    m_searchField->setFocus();
}

// Typing "mar" quickly filters once for "m"; "ma" and "mar" each restart the timer, and when it
// fires one filtering runs with "mar". An emptied field waits for the timer as well.
void SESearchAccountLayout::setQuery(const QString &query) {
    m_query = query;
    if (m_searchField->text() != query)
        m_searchField->setText(query);
    // The first character narrows a long list at once; later edits wait for the typing to pause.
    if (query.size() == 1)
        filterAccounts();
    else
        startFilterTimer();
}

void SESearchAccountLayout::startFilterTimer() {
    m_searchUpdateTimer->start();
}

bool SESearchAccountLayout::isFilterPending() const {
    return m_searchUpdateTimer->isActive();
}

// Uses m_query as it is now, not as it was when the timer started. The cell gets the query before
// the model changes, so the new rows are drawn with matching highlights. The first match is
// selected, ready for Return.
void SESearchAccountLayout::filterAccounts() {
    m_search.filterAccounts(m_query);
    m_cell->setQuery(m_query);
    const bool found = !m_search.filteredAccounts().isEmpty();
    m_model->setAccounts(m_search.filteredAccounts());
    m_tableView->setVisible(found);
    m_notFoundField->setVisible(!found);
    if (found)
        m_tableView->setCurrentIndex(m_model->index(0));
}

// Gives -1 when nothing is selected; the callers that look up an account then test the pointer for
// null.
int SESearchAccountLayout::selectedRow() const {
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Without an account the stored choice is cleared too, so selectAccount does nothing instead of
// using an earlier one.
void SESearchAccountLayout::selectButtonDidClick() {
    const AFAccount *account = m_model->accountAt(selectedRow());
    m_selectedAccount = account ? std::optional<AFAccount>(*account) : std::nullopt;
    selectAccount();
}

void SESearchAccountLayout::showButtonDidClick() {
    const AFAccount *account = m_model->accountAt(selectedRow());
    if (!account)
        return;
    // "hasSelectButton" goes along with the account; a choice made on that screen comes back to
    // layoutDidPop as "selectedAccount".
    popup().pushLayout(LayoutName::showAccount, {{QStringLiteral("account"), QVariant::fromValue(*account)},
                                                 {QStringLiteral("hasSelectButton"), true}});
}

// True when the account isn't in the page's list, or when that list wasn't made in this run.
// cachedLayout is used because layoutWithName would create an empty list screen just for the
// check.
bool SESearchAccountLayout::shouldAskToAssignAccount(const AFAccount &account) const {
    // Only the account list of this run knows which accounts already belong to the page.
    const auto *list = qobject_cast<SESelectAccountLayout *>(popup().cachedLayout(LayoutName::selectAccount));
    return !list || SESelectAccountLayout::findAccountIndexByCardId(list->accounts(), account.cardId()) < 0;
}

// An account already in the page's list is filled at once. For others the question is pushed, and
// the work goes on in layoutDidPop.
void SESearchAccountLayout::selectAccount() {
    if (!m_selectedAccount)
        return;
    if (!shouldAskToAssignAccount(*m_selectedAccount)) {
        SEPopupModel::instance().tryAutofillAccount(*m_selectedAccount);
        return;
    }
    popup().pushLayout(LayoutName::query,
                       {{QStringLiteral("query"),
                         QStringLiteral("%1 %2 ?").arg(Strings::localized(QStringLiteral("assign_account_query")),
                                                       SEPopupModel::instance().url())}});
}

// Goes on with what was begun before the other screen was pushed. The popup has already shown this
// screen again, so selectAccount may push the next one from here.
void SESearchAccountLayout::layoutDidPop(const QString &name, const QVariantMap &params) {
    if (name == LayoutName::query) {
        if (!m_selectedAccount)
            return;
        // The answer decides only whether the account is assigned to the page; it is filled in
        // after a no as well.
        if (params.value(QStringLiteral("result")).toBool())
            SEPopupModel::instance().assignAccount(*m_selectedAccount);
        SEPopupModel::instance().tryAutofillAccount(*m_selectedAccount);
    } else if (name == LayoutName::showAccount) {
        if (params.contains(QStringLiteral("selectedAccount"))) {
            m_selectedAccount = params.value(QStringLiteral("selectedAccount")).value<AFAccount>();
            selectAccount();
        } else if (params.contains(QStringLiteral("account"))) {
            const AFAccount account = params.value(QStringLiteral("account")).value<AFAccount>();
            // Replaced in both places: the model shows the change now, and m_search supplies the
            // rows at the next filtering, which would otherwise bring the old data back.
            m_search.replaceAccount(account);
            m_model->replaceAccount(account);
            setAccountSelection(account.cardId());
        }
    }
}

void SESearchAccountLayout::setAccountSelection(qint32 cardId) {
    if (m_model->rowCount() == 0)
        return;
    // A card id that isn't among the rows gives a negative row, which qMax turns into 0, so the
    // first row is selected instead.
    const QModelIndex row = m_model->index(qMax(0, m_model->rowOfCardId(cardId)));
    m_tableView->setCurrentIndex(row);
    m_tableView->scrollTo(row);
}

// Returning true keeps the key from the widget. Other keys and events go on to the base class, so
// typing works as usual.
bool SESearchAccountLayout::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((watched == m_tableView || watched == m_searchField) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            selectButtonDidClick();
            return true;
        }
        // Arrows in the search field move through the results, so typing and choosing need no Tab.
        if (watched == m_searchField && (key == Qt::Key_Down || key == Qt::Key_Up) && m_tableView->isVisible()) {
            // The row stops at both ends: with 5 rows, Down on row 4 gives 5 and is held at 4.
            // With nothing selected, Down gives -1 + 1 = 0, and Up gives -2, held at 0.
            const int row = qBound(0, selectedRow() + (key == Qt::Key_Down ? 1 : -1), m_model->rowCount() - 1);
            m_tableView->setCurrentIndex(m_model->index(row));
            return true;
        }
    }
    return SELayoutViewController::eventFilter(watched, event);
}
