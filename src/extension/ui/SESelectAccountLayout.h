#pragma once

#include "autofill/AFAccount.h"
#include "extension/ui/SELayoutViewController.h"

class QListView;
class SEAccountListModel;
class SESelectAccountCell;

// The accounts the application found for the page, one row each. Select (or Return, or a
// double-click) hands the chosen account to the popup model; Show opens it on the account screen.
// The row of the page's own login is chosen first.
class SESelectAccountLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SESelectAccountLayout(QWidget *parent = nullptr);

    // "accounts" (a list of accounts) and "showSearchButton".
    void layoutDidPush(const QVariantMap &params) override;
    // From the account screen: "selectedAccount" is chosen; "account" gets its row selected.
    void layoutDidPop(const QString &name, const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;

    const QList<AFAccount> &accounts() const;
    bool showSearchButton() const { return m_showSearchButton; }
    // The selected row, or -1.
    int selectedRow() const;
    void selectAccountAtIndex(int index);

    void selectButtonDidClick();
    void selectAccount(const AFAccount *account);
    void showButtonDidClick();

    // Index of the first account whose login is exactly this one, or -1.
    static int findAccountIndexByLogin(const QList<AFAccount> &accounts, const QString &login);
    static int findAccountIndexByCardId(const QList<AFAccount> &accounts, qint32 cardId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void localizeView();
    void setSelection();

    bool m_showSearchButton = false;
    SEAccountListModel *m_model = nullptr;
    SESelectAccountCell *m_cell = nullptr;
    QListView *m_tableView = nullptr;
    QLabel *m_layoutTitleField = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_showButton = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
};
