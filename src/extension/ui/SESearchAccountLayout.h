#pragma once

#include "autofill/AFAccount.h"
#include "extension/SEAccountSearch.h"
#include "extension/ui/SELayoutViewController.h"

#include <optional>

class QLineEdit;
class QListView;
class QTimer;
class SEAccountListModel;
class SESearchAccountCell;

// Every account of the open databases, filtered by title and login as the user types. An account
// the page's own list does not hold is first offered for assignment to the page.
class SESearchAccountLayout : public SELayoutViewController {
    Q_OBJECT
public:
    // The wait after an edit before the list is filtered.
    static constexpr int filterDelayMs = 150;

    explicit SESearchAccountLayout(QWidget *parent = nullptr);

    // "accounts": every account. The query and the search field stay as they were.
    void layoutDidPush(const QVariantMap &params) override;
    void layoutDidPop(const QString &name, const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    const QString &query() const { return m_query; }
    // A one-character text filters at once; any other waits for the filter timer.
    void setQuery(const QString &query);
    void filterAccounts();
    const QList<AFAccount> &filteredAccounts() const { return m_search.filteredAccounts(); }
    bool isFilterPending() const;
    const std::optional<AFAccount> &selectedAccount() const { return m_selectedAccount; }
    int selectedRow() const;

    void selectButtonDidClick();
    void showButtonDidClick();
    // Fills (or shows) the selected account, asking first whether to assign it to the page.
    void selectAccount();
    bool shouldAskToAssignAccount(const AFAccount &account) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void localizeView();
    void startFilterTimer();
    void setAccountSelection(qint32 cardId);

    SEAccountSearch m_search;
    QString m_query;
    std::optional<AFAccount> m_selectedAccount;
    QTimer *m_searchUpdateTimer = nullptr;
    SEAccountListModel *m_model = nullptr;
    SESearchAccountCell *m_cell = nullptr;
    QLineEdit *m_searchField = nullptr;
    QListView *m_tableView = nullptr;
    QLabel *m_notFoundField = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_showButton = nullptr;
};
