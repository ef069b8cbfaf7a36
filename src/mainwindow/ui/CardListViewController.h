#pragma once

#include "mainwindow/CardCommand.h"
#include "mainwindow/CardTransfer.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CardListCell;
class CardListItemModel;
class CardListModel;
class CardListPaneModel;
class ClipboardToast;
class DatabaseSwitcher;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QToolButton;
struct Update;

// The main window's middle pane: the search field and the cards of the current label that match
// it, one row each. The list's selection is the card list model's selection, which drives the card
// view. Its commands act on the selected cards; each is a validate/perform pair that the window's
// command router reaches by name (cardCommandName) or by value.
class CardListViewController : public QWidget {
    Q_OBJECT
public:
    // Over the program's card list model, or the given one (tests).
    explicit CardListViewController(std::shared_ptr<CardListModel> cards = nullptr, QWidget *parent = nullptr);
    ~CardListViewController() override;

    QLineEdit *searchField() const { return m_searchField; }
    QListView *tableView() const { return m_tableView; }
    QLabel *emptyTextField() const { return m_emptyTextField; }
    ClipboardToast *clipboardToast() const { return m_clipboardToast; }
    QMenu *contextMenu() const { return m_contextMenu; }
    QToolButton *databaseIconButton() const { return m_databaseIconButton; }
    CardListPaneModel &paneModel() const { return *m_paneModel; }

    // Ends the search: no query, an empty field.
    void cancelSearch();
    // The window closes: stop following the models.
    void windowWillClose();

    // Commands: whether the label's strategy allows one now, and doing it (which checks again).
    bool validateCommand(CardCommand command) const;
    bool validateCommand(const QString &name) const;
    void performCommand(CardCommand command);
    bool performCommand(const QString &name);

    // The database switcher: a popover of the databases; a loaded one becomes current, another
    // is unlocked with its password first.
    void databaseIconButtonDidClick();
    void databaseSelectorDidSelect(const QString &databaseName);

    // Row buttons.
    void cellStarDidClick(int row);
    void cellOtpDidClick(int row);

    // The rows the list selects, from the card list's selection.
    void selectCards();

Q_SIGNALS:
    // Commands whose windows live elsewhere; the frame connects them. The rectangle is the active
    // row's, in the list's viewport.
    void editCurrentCardRequested();
    void selectCardColorRequested(QWidget *anchor, const QRect &rect);
    void selectCardSymbolRequested(QWidget *anchor, const QRect &rect);
    void setCardLabelsRequested(QWidget *anchor, const QRect &rect);
    void useCustomIconRequested();
    // The switcher made another database current: the window asks its start-up questions.
    void currentDatabaseDidSwitch();
    // The switcher's "manage databases" button: the databases pane of the preferences.
    void manageDatabasesRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContextMenu();
    void reloadList();
    void updateTableView();
    void tableSelectionDidChange();
    void doubleClick(const QModelIndex &index);
    bool keyDown(int key);
    void showClipboardToast();
    QRect activeRowFrame() const;
    void ask(const QString &question, const QString &firstButtonKey, int style, std::function<void()> then);
    // Duplicate and move: the target-database sheet, then the copy; a failure is told in an alert.
    void transferCards(CardTransfer::Kind kind);
    void saveCardAsTemplate();
    void printCard();
    void cardListDidUpdate(const Update &update);
    void updateDatabaseIcon();
    void loadDatabase(const QString &databaseName);

    std::shared_ptr<CardListModel> m_cards;
    CardListPaneModel *m_paneModel;
    CardListItemModel *m_itemModel;
    CardListCell *m_cell;
    QLineEdit *m_searchField;
    QListView *m_tableView;
    QLabel *m_emptyTextField;
    ClipboardToast *m_clipboardToast;
    QMenu *m_contextMenu = nullptr;
    QToolButton *m_databaseIconButton;
    DatabaseSwitcher *m_switcher;
    std::shared_ptr<int> m_managerToken = std::make_shared<int>(0);
    std::shared_ptr<int> m_iconToken = std::make_shared<int>(0);
    bool m_isUpdating = false;
    bool m_isMouseClick = false;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
