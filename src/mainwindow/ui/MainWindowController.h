#pragma once

#include "mainwindow/ui/MainWindowOpeners.h"
#include "shell/ui/RootWindowController.h"
#include "shell/ui/SetupPlanActions.h"
#include "widgets/CommandTarget.h"

#include <QKeySequence>
#include <QPointer>
#include <memory>

class CardListViewController;
class CommandRouter;
class LabelListViewController;
class QAction;
class QMainWindow;
class QMenu;
class QToolButton;
class SplitView;
class SyncProgressViewController;
class ViewCardViewController;

// The unlocked application's window: the sidebar, the card list and the card view side by side in
// a split view whose pane widths survive restarts, with the main menus and toolbar, whose commands
// all run through one command router. One instance at a time; dropped when its window closes.
class MainWindowController : public RootWindowController, public CommandTarget {
    Q_OBJECT
public:
    // The open window's controller, or a new one built with the openers.
    static MainWindowController *instance(const MainWindowOpeners &openers);
    static MainWindowController *current();

    explicit MainWindowController(MainWindowOpeners openers);
    ~MainWindowController() override;

    // Asks at most one start-up question: out of sync, then expiring cards.
    void askQuestions();
    // Opens (or brings forward) the editor of the current card; nothing without one.
    void editCurrentCard();
    void showLabelWithId(qint32 labelId);
    void showOptionsWithTab(int tab);
    // What the database information sheet asked for when it ended (0 or unknown: nothing).
    void databaseInfoDidEnd(int action);
    // Asks for a rating when the rating model says it is time (after a window closed).
    static void rateApp();

    SplitView *splitView() const { return m_splitView; }
    LabelListViewController *labelListController() const { return m_labelListController; }
    CardListViewController *cardListController() const { return m_cardListController; }
    ViewCardViewController *viewCardController() const { return m_viewCardController; }
    CommandRouter *router() const { return m_router; }
    QAction *aboveAllButton() const { return m_aboveAllButton; }

    bool respondsToCommand(const QString &command) const override;
    bool validateCommand(const QString &command) const override;
    void performCommand(const QString &command) override;

    void addCardWithTemplateId(qint32 templateId);
    void addActionDidSelect(const QString &value);

protected:
    QWidget *loadWindow() override;
    void windowWillClose() override;

private:
    void buildMenus(QMainWindow *window);
    void buildToolbar(QMainWindow *window);
    void orderTabStops();
    // The add menu's kinds of card, in the toolbar's menu and in File > New Card.
    void fillAddMenu(QMenu *menu);
    QAction *commandAction(const QString &command, const QString &titleKey, const QKeySequence &shortcut = {});
    void restorePaneWidths();
    void savePaneWidths();
    void fitLeftPaneToItsNames();
    CardListViewController *createCardListPane(QWidget *parent);
    ViewCardViewController *createCardViewPane(QWidget *parent);
    // The pickers of the card list (on the selected cards) and of the card view (on the current
    // card), each in a popover that the pane owns.
    enum class Cards { Selected, Current };
    void selectCardColor(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect, Qt::Edge edge);
    void selectCardSymbol(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect, Qt::Edge edge);
    void setCardLabels(Cards cards, QWidget *owner, QWidget *anchor, const QRect &rect, Qt::Edge edge);
    void useCustomIcon(Cards cards);
    void buildCardMenu(QMenu *menu);
    void setLeftPane();
    void setMiddlePane();
    void setRightPane();
    void setAboveAll();
    void listenToModelNotifications();
    void modelDidUpdate();
    void updateTitle();
    void eraseData();
    void confirmEraseData();
    void sync();
    void showGenerator();
    SetupPlanActions setupPlanActions();
    bool checkConnection();
    void configureCloudSync();
    void addLabel();
    void openEditor(const std::function<void(class EditCardModel &)> &prepare);

    QPointer<QMainWindow> m_window;
    SplitView *m_splitView = nullptr;
    LabelListViewController *m_labelListController = nullptr;
    CardListViewController *m_cardListController = nullptr;
    SyncProgressViewController *m_syncProgressController = nullptr;
    ViewCardViewController *m_viewCardController = nullptr;
    CommandRouter *m_router = nullptr;
    QAction *m_aboveAllButton = nullptr;
    QToolButton *m_addButton = nullptr;
    std::shared_ptr<int> m_observerToken;
    MainWindowOpeners m_openers;
};
