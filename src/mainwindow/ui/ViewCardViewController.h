#pragma once

#include "foundation/XCard.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CardListModel;
class ClipboardToast;
class HistoryViewController;
class QMenu;
class QPushButton;
class QScrollArea;
class QGridLayout;
class QVBoxLayout;
class ViewCardFieldCell;
class ViewCardHeaderCell;
class ViewCardImageCell;
struct Update;

// The main window's right pane: a read-only view of the current card of the card list, as rows
// (header, fields, notes, images, files, footer), with its buttons (edit, labels, share, autofill)
// and the card icon menu. A click on a value copies it and confirms with a short toast.
class ViewCardViewController : public QWidget {
    Q_OBJECT
public:
    // Over the program's card list model, or the given one (tests).
    explicit ViewCardViewController(std::shared_ptr<CardListModel> cards = nullptr, QWidget *parent = nullptr);
    ~ViewCardViewController() override;

    // Rebuilds every row from the current card and refreshes the buttons.
    void updateCard();
    // Stops the rows that follow settings or the one-time-password tick (the window closes).
    void windowWillClose();

    XCardPtr currentCard() const;
    QWidget *rowsView() const { return m_rowsView; }
    // The card's Tab stops top to bottom: the scroll area, the rows' controls, the buttons below.
    QList<QWidget *> tabStops() const;
    ViewCardHeaderCell *headerCell() const;
    QList<ViewCardFieldCell *> fieldCells() const;
    ClipboardToast *clipboardToast() const { return m_clipboardToast; }
    QMenu *cardIconMenu() const { return m_cardIconMenu; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *setLabelsButton() const { return m_setLabelsButton; }
    QPushButton *shareButton() const { return m_shareButton; }
    QPushButton *autofillButton() const { return m_autofillButton; }

    // Row actions, also reached by tests.
    void cellValueDidClick(ViewCardFieldCell *cell);
    void cellHistoryButtonDidClick(ViewCardFieldCell *cell);
    void historianDidFinish(HistoryViewController *historian);
    void historianDidClear(HistoryViewController *historian);
    void cellTitleDidClick(ViewCardHeaderCell *cell);
    void cellImageDidClick(ViewCardImageCell *cell);

Q_SIGNALS:
    // Requests for windows of the main window that live elsewhere (the editor, the label setter,
    // the colour and symbol pickers, the custom icon chooser); the frame connects them.
    void editCurrentCardRequested();
    void setLabelsRequested(QWidget *anchor);
    void selectCardColorRequested(QWidget *anchor);
    void selectCardSymbolRequested(QWidget *anchor);
    void useCustomIconRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildButtons(QVBoxLayout *layout);
    // One row of buttons where they fit, else the autofill switch on a second row.
    void placeButtons();
    void buildCardIconMenu();
    void reloadRows();
    void updateButtons();
    void orderTabStops();
    void addRow(QWidget *row, int height);
    void showWarning(const QString &text);
    void copyValue(const QString &value);
    void cardListDidUpdate(const Update &update);

    std::shared_ptr<CardListModel> m_cards;
    QGridLayout *m_buttonGrid = nullptr;
    bool m_buttonsInTwoRows = false;
    QScrollArea *m_scrollArea;
    QWidget *m_rowsView;
    QVBoxLayout *m_rowsLayout;
    QPointer<ViewCardHeaderCell> m_headerCell;
    XCardPtr m_shownCard;
    ClipboardToast *m_clipboardToast;
    QMenu *m_cardIconMenu = nullptr;
    QMenu *m_shareMenu = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_setLabelsButton = nullptr;
    QPushButton *m_shareButton = nullptr;
    QPushButton *m_autofillButton = nullptr;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
