#pragma once

#include "foundation/XCard.h"
#include "mainwindow/CardCommand.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class CardListModel;
class CardListStrategy;
class LabelListModel;
struct Update;

// The logic of the card list pane without its widgets: the search field's rules (the first
// character applies at once and may switch a global search to all cards, later edits wait for a
// pause in typing), which selections record a recent card, the row buttons, the keys, the empty
// text and the commands that need no window. The pane keeps no card data: every answer reads the
// card list model. Main thread.
class CardListPaneModel : public QObject {
    Q_OBJECT
public:
    static constexpr int searchDelayMs = 150;

    // Over the program's card list model, or the given one (tests).
    explicit CardListPaneModel(std::shared_ptr<CardListModel> cards = nullptr, QObject *parent = nullptr);
    ~CardListPaneModel() override;

    CardListModel &cards() const { return *m_cards; }
    LabelListModel &labels() const;

    // The search field's text changed.
    void searchTextDidChange(const QString &text);
    // Ends the search: no query, an empty field.
    void cancelSearch();
    bool isSearchPending() const { return m_searchTimer.isActive(); }
    // Applies a pending search now (what the timer does when it fires).
    void searchTimerDidFire();
    const QString &searchText() const { return m_searchText; }

    // The list view's selection became these rows; byMouse when the pointer changed it.
    void selectionDidChange(const QSet<qsizetype> &rows, bool byMouse);
    // Records the card as recently used, unless it is a template, deleted or archived card, or the
    // recent cards are shown.
    void addRecentCard(const XCardPtr &card);

    // The row's star: selects that card alone, then flips its star.
    void toggleStarOfCard(qint32 cardId);
    // The card's current one-time code, none without a readable secret.
    static std::optional<QString> currentCodeForCard(const XCard &card);
    // Copies the current code (emptied after the delay); false when there is none.
    bool copyOneTimePassword(const XCard &card);

    // What the list shows when it has no card: the search's text while searching, else the label's.
    QString emptyText() const;

    const CardListStrategy &strategy() const;
    bool validateCommand(CardCommand command) const;
    // The question before deleting the selection, by the strategy and the number of selected cards.
    QString deleteQuestion() const;
    QString archiveQuestion() const;

    // Commands that need no window; false when they did nothing.
    bool copyCardAsText();
    bool unarchiveCards();
    bool restoreCards();
    bool useWebsiteIcon();
    bool deleteCards();
    bool archiveCards();
    bool mergeCards();

Q_SIGNALS:
    // The search field must show this text (a cancelled search empties it).
    void searchFieldTextChanged(const QString &text);
    // The current label changed; the empty text may differ.
    void currentLabelChanged();

private:
    void currentLabelDidChange(const Update &update);
    void applySearch(const QString &query);

    std::shared_ptr<CardListModel> m_cards;
    QTimer m_searchTimer;
    QString m_searchText;
    std::shared_ptr<int> m_observerToken = std::make_shared<int>(0);
};
