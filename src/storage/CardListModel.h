#pragma once

#include "foundation/ObservableModel.h"
#include "storage/XCardList.h"
#include "storage/XLabelList.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>

class DataSource;
class LabelListModel;
class Model;

// The middle pane's view model: the cards of the current label of the current database that match
// the search text, in display order; the selected cards and the current card (both kept per
// database in its configuration, "selected_cards" and "current_card"); and the commands on them,
// each one transaction of the current card model. Posts "search_query_updated",
// "card_list_model_update", "selected_cards_change" and "current_card_change" synchronously.
// Main thread.
class CardListModel : public ObservableModel, public std::enable_shared_from_this<CardListModel> {
public:
    static CardListModel &instance();
    // A model of its own following the given label list model (tests; the program uses instance()).
    static std::shared_ptr<CardListModel> create(std::shared_ptr<LabelListModel> labelListModel);

    const XCardList &cards() const { return m_cards; }
    const QString &searchQuery() const { return m_searchQuery; }
    const XLabelList &labels() const { return m_labels; }
    const std::shared_ptr<LabelListModel> &labelListModel() const { return m_labelListModel; }

    // Selection and current card.
    QSet<qint32> selectedCardIds() const;
    void setSelectedCardIds(const QSet<qint32> &cardIds);
    QSet<qsizetype> selectedCardIndexes() const;
    void setSelectedCardIndexes(const QSet<qsizetype> &indexes);
    bool selectCardWithId(qint32 cardId);
    // The selected cards of the whole card model, not only of the visible list.
    QList<XCardPtr> selectedCards() const;
    qint32 currentCardId() const;
    bool setCurrentCardId(qint32 cardId);
    bool updateCurrentCardId();
    // None when the current card is not in the visible list.
    XCardPtr currentCard() const;
    void setSearchQuery(const QString &query);

    // Commands on the selected cards: true when any card changed.
    bool deleteSelectedCards();
    bool archiveSelectedCards();
    bool unarchiveSelectedCards();
    bool restoreSelectedCards();
    bool setSelectedCardLabels(const QList<qint32> &add, const QList<qint32> &remove);
    bool setSelectedCardsColor(const QString &color);
    bool setSelectedCardsSymbol(const QString &symbol);
    bool setSelectedCardsCustomIcon(const QByteArray &icon);
    bool setSelectedCardsUseWebsiteIcon();
    // Commands on the current card.
    bool setCurrentCardLabels(const QList<qint32> &labelIds);
    bool setCurrentCardColor(const QString &color);
    bool setCurrentCardSymbol(const QString &symbol);
    bool setCurrentCardCustomIcon(const QByteArray &icon);
    bool setCurrentCardUseWebsiteIcon();
    bool setCurrentCardAutofill(bool autofill);
    bool setCurrentCardHasStar(bool hasStar);
    bool setCardWithIdHasStar(qint32 cardId, bool hasStar);
    bool clearCurrentCardFieldHistory(int fieldIndex);
    // The new template's id; 0 without a current card.
    qint32 saveCurrentCardAsTemplateWithTitle(const QString &title);
    // Joins the cards (the first is the base) and selects the result.
    bool mergeCards(const QList<XCardPtr> &cards);
    // Copies with fresh ids into another loaded database; false when none was made.
    bool duplicateSelectedCardsToDatabase(const QString &databaseName);
    // The copy first, then, when a copy was made, the selected cards go to the trash.
    bool moveSelectedCardsToDatabase(const QString &databaseName);
    // Drops the cached icon of a card that shows its website's icon, so that it is fetched again.
    void deleteWebsiteIconForCard(const XCardPtr &card);

    void modelDidUpdate(const Update &update);
    void modelDidSimulateUpdate(const Update &update);
    void currentLabelDidChange(const Update &update);

private:
    explicit CardListModel(std::shared_ptr<LabelListModel> labelListModel);
    void observe();
    void updateCards(bool incrementally, bool keepCurrentIndex, bool simulated);
    bool transaction(const std::function<bool(Model &)> &block);
    // Runs the edit on every selected id; true when any answered true.
    bool forEachSelected(const std::function<bool(Model &, qint32)> &edit);
    bool onCurrentCard(const std::function<bool(Model &, qint32)> &edit);

    std::shared_ptr<DataSource> m_dataSource;
    std::shared_ptr<LabelListModel> m_labelListModel;
    XCardList m_cards;
    QString m_searchQuery;
    XLabelList m_labels;
};
