#pragma once

#include "autofill/AFAccount.h"
#include "extension/ui/SELayoutViewController.h"

class QScrollArea;
class QVBoxLayout;

// One web account: title and star, then its login, password and one-time code, its extra fields and
// its websites, each value with a copy button. Select hands the account back to the screen below;
// Back returns to it with the account reselected.
class SEShowAccountLayout : public SELayoutViewController {
    Q_OBJECT
public:
    // A row of the table: its cell identifier and its index inside its section.
    struct Row {
        QString identifier;
        int subrow = 0;
        bool operator==(const Row &) const = default;
    };

    explicit SEShowAccountLayout(QWidget *parent = nullptr);

    // "account", "errorText", "closeButton", "hasSelectButton"; missing keys read as none or false.
    void layoutDidPush(const QVariantMap &params) override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    bool isNavigationBack() const override;
    void navigationButtonDidClick() override;

    // The rows of the three sections in order: main (login, password, one-time password, each only
    // when not empty), extras, and websites (a prompt, then one row each).
    static QList<Row> rows(const AFAccount &account);

    const AFAccount &account() const { return m_account; }
    bool showCloseButton() const { return m_showCloseButton; }
    bool showSelectButton() const { return m_showSelectButton; }
    void selectButtonDidClick();
    void starButtonDidClick();

private:
    void reloadData();
    QWidget *cellForRow(const Row &row);
    void updateStar();

    AFAccount m_account;
    std::optional<QString> m_errorText;
    bool m_showCloseButton = false;
    bool m_showSelectButton = false;
    QLabel *m_layoutTitleField = nullptr;
    QToolButton *m_starButton = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_reportProblemButton = nullptr;
    QScrollArea *m_tableView = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
