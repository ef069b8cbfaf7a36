/*
 * Holds the cards shown for the current label and search query, and keeps a selection and one
 * current card among them. The selection and the current card live in the database's config as
 * ids, so they are read back from there on every use, while the card and label lists are cached
 * here. Model updates, label changes and new queries all end in updateCards(), which rebuilds the
 * lists, repairs the selection and only then notifies. Edits run in a transaction on the model and
 * leave the cached lists alone, which follow through the observed updates.
 */
#include "storage/CardListModel.h"

#include "foundation/CardIcon.h"
#include "foundation/StringUtils.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseConfig.h"
#include "storage/LabelListModel.h"
#include "storage/LocalModel.h"
#include "storage/Model.h"
#include "storage/ModelProxy.h"
#include "storage/StorageConstants.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
// The lowest position in the set, or none.
std::optional<qsizetype> lowest(const QSet<qsizetype> &indexes) {
    // A QSet has no order, so the minimum has to be searched for, and an empty set has no element
    // to dereference.
    if (indexes.isEmpty())
        return std::nullopt;
    return *std::min_element(indexes.begin(), indexes.end());
}
} // namespace

CardListModel::CardListModel(std::shared_ptr<LabelListModel> labelListModel)
    : m_dataSource(DataSourceFactory::currentSource()), m_labelListModel(std::move(labelListModel)) {
    // Built for the database the source stands for now; see LabelListModel.
    m_dataSource->isDatabaseChanged();
    // Without a model both lists stay empty; without a current label only the card list does.
    if (const auto model = m_dataSource->model()) {
        if (const MLabelPtr label = m_labelListModel->currentLabel())
            m_cards = XCardList(*model, *label, m_searchQuery, nullptr);
        m_labels = XLabelList(*model);
    }
}

// Observing needs shared_from_this(), which works only once a shared_ptr owns the object, so it
// cannot be done in the constructor. The first card is selected before observing starts.
std::shared_ptr<CardListModel> CardListModel::create(std::shared_ptr<LabelListModel> labelListModel) {
    std::shared_ptr<CardListModel> model(new CardListModel(std::move(labelListModel)));
    model->setSelectedCardIndexes(model->m_cards.count() > 0 ? QSet<qsizetype>{0} : QSet<qsizetype>());
    model->observe();
    return model;
}

CardListModel &CardListModel::instance() {
    // The label list is a singleton that is not owned here, so the pointer gets a deleter that
    // does nothing.
    static const std::shared_ptr<CardListModel> model =
        create(std::shared_ptr<LabelListModel>(&LabelListModel::instance(), [](LabelListModel *) {}));
    return *model;
}

void CardListModel::observe() {
    const auto self = shared_from_this();
    if (const auto proxy = m_dataSource->modelProxy()) {
        proxy->addObserver(self, &CardListModel::modelDidUpdate, Storage::UpdateName::modelUpdate);
        proxy->addObserver(self, &CardListModel::modelDidSimulateUpdate, Storage::UpdateName::simulatedUpdate);
    }
    m_labelListModel->addObserver(self, &CardListModel::currentLabelDidChange, Storage::UpdateName::currentLabelChange);
}

// A missing config, a missing value or text that is not a JSON array all give an empty selection.
QSet<qint32> CardListModel::selectedCardIds() const {
    QSet<qint32> ids;
    const auto config = m_dataSource->config();
    const std::optional<QString> text =
        config ? config->stringValueForKey(Storage::ConfigKey::selectedCards) : std::nullopt;
    if (!text)
        return ids;
    // With exceptions turned off, malformed text gives a discarded value, which the array test
    // then rejects.
    const auto json = nlohmann::json::parse(text->toStdString(), nullptr, false);
    if (!json.is_array())
        return ids;
    for (const auto &entry : json) {
        // Entries that are not integers are skipped and duplicates collapse: [5, "x", 7.5, 5]
        // gives just 5.
        if (entry.is_number_integer())
            ids.insert(qint32(entry.get<qint64>()));
    }
    return ids;
}

// Sets are compared, not texts, so the arbitrary order in which the ids are written never causes
// another write.
void CardListModel::setSelectedCardIds(const QSet<qint32> &cardIds) {
    if (cardIds == selectedCardIds())
        return;
    const auto config = m_dataSource->config();
    if (!config)
        return;
    nlohmann::json json = nlohmann::json::array();
    for (qint32 cardId : cardIds)
        json.push_back(cardId);
    config->setStringValue(QString::fromStdString(json.dump()), Storage::ConfigKey::selectedCards);
}

QSet<qsizetype> CardListModel::selectedCardIndexes() const {
    const QSet<qint32> ids = selectedCardIds();
    return m_cards.indexesOfCardsWithIds(QList<qint32>(ids.begin(), ids.end()));
}

// Positions are valid only for the present list, so they are turned into ids before storing.
// Setting the same positions again does nothing and notifies nobody.
void CardListModel::setSelectedCardIndexes(const QSet<qsizetype> &indexes) {
    if (indexes == selectedCardIndexes())
        return;
    QSet<qint32> ids;
    for (qsizetype index : indexes) {
        if (const XCardPtr card = m_cards.cardAtIndex(index))
            ids.insert(card->itemId());
    }
    setSelectedCardIds(ids);
    // The current card is settled before either notification, so an observer of the selection
    // already reads a matching current card.
    const bool currentChanged = updateCurrentCardId();
    notifyUpdateSync(Storage::UpdateName::selectedCardsChange);
    if (currentChanged)
        notifyUpdateSync(Storage::UpdateName::currentCardChange);
}

// Replaces the whole selection with one card. A card hidden by the label or the query is not
// found, and the selection then stays as it was.
bool CardListModel::selectCardWithId(qint32 cardId) {
    const qsizetype index = m_cards.indexOfCardWithId(cardId);
    if (index == StringUtils::notFound)
        return false;
    setSelectedCardIndexes({index});
    return true;
}

QList<XCardPtr> CardListModel::selectedCards() const {
    QList<XCardPtr> cards;
    const auto model = m_dataSource->model();
    if (!model)
        return cards;
    // Looked up in the model, not in the shown list; ids without a card are skipped. The result
    // follows the set's order, not the list's.
    for (qint32 cardId : selectedCardIds()) {
        if (const XCardPtr card = model->cardWithId(cardId))
            cards << card;
    }
    return cards;
}

qint32 CardListModel::currentCardId() const {
    const auto config = m_dataSource->config();
    return config ? qint32(config->intValueForKey(Storage::ConfigKey::currentCard, Storage::ConfigDefault::currentCard))
                  : 0;
}

// Tells whether the id differs from the one read back, which decides whether currentCardChange is
// sent.
bool CardListModel::setCurrentCardId(qint32 cardId) {
    if (cardId == currentCardId())
        return false;
    if (const auto config = m_dataSource->config())
        config->setIntValue(cardId, Storage::ConfigKey::currentCard);
    return true;
}

// Keeps the current card among the selected ones. If it has dropped out, the selected card highest
// in the list takes over: with positions 4 and 2 selected, the one at 2. With nothing selected the
// id becomes 0. The selection must be stored and m_cards be up to date before this is called.
bool CardListModel::updateCurrentCardId() {
    if (selectedCardIds().contains(currentCardId()))
        return false;
    const std::optional<qsizetype> first = lowest(selectedCardIndexes());
    return setCurrentCardId(first ? m_cards.cardAtIndex(*first)->itemId() : 0);
}

// Null when the current card is not in the shown list, even if the model still has it.
XCardPtr CardListModel::currentCard() const {
    return m_cards.cardWithId(currentCardId());
}

void CardListModel::setSearchQuery(const QString &query) {
    // Compared before the old query is overwritten. Going from "ban" to "bank" may start from the
    // old results, while "ban" to "bar", or a first query, needs a full search.
    const bool incremental = !m_searchQuery.isEmpty() && query.startsWith(m_searchQuery);
    m_searchQuery = query;
    notifyUpdateSync(Storage::UpdateName::searchQueryUpdated);
    // Passed as simulated so that observers hear of the new query's list even when it holds the
    // same cards.
    updateCards(incremental, true, true);
}

void CardListModel::modelDidUpdate(const Update &) {
    updateCards(false, true, false);
}

void CardListModel::modelDidSimulateUpdate(const Update &) {
    // A simulated update must reach the observers although the lists compare equal.
    updateCards(false, true, true);
}

void CardListModel::currentLabelDidChange(const Update &) {
    // A position in the old label means nothing in the new one, so if no selected card is there
    // the first card is taken.
    updateCards(false, false, false);
}

void CardListModel::updateCards(bool incrementally, bool keepCurrentIndex, bool simulated) {
    // The constructor calls this for its effect alone, so it is asked once here and the answer
    // kept for all the decisions below.
    const bool changed = m_dataSource->isDatabaseChanged();
    const MLabelPtr label = m_labelListModel->currentLabel();
    const auto model = m_dataSource->model();
    XCardList list;
    XLabelList newLabels;
    if (model) {
        // The old list can narrow the search only within the same database; m_cards is still
        // untouched at this point.
        if (label)
            list = XCardList(*model, *label, m_searchQuery, incrementally && !changed ? &m_cards : nullptr);
        newLabels = XLabelList(*model);
    }
    // Nothing visible changed, so the stored selection is left alone and no one is notified.
    if (!changed && !simulated && list.isEqual(m_cards) && newLabels.isEqual(m_labels))
        return;

    const bool keep = keepCurrentIndex && !changed;
    // Must be read before m_cards is replaced, because it is a position in the old list.
    const std::optional<qsizetype> oldFirst = keep ? lowest(selectedCardIndexes()) : std::nullopt;
    m_cards = std::move(list);
    m_labels = std::move(newLabels);

    const QSet<qint32> stored = selectedCardIds();
    QSet<qint32> selection;
    // Selected cards that are no longer shown leave the selection.
    for (qint32 cardId : stored) {
        if (m_cards.indexOfCardWithId(cardId) != StringUtils::notFound)
            selection.insert(cardId);
    }
    if (selection.isEmpty() && m_cards.count() > 0) {
        // Selects the card that moved into the gap, or the last one. With five cards, losing the
        // one at 3 gives min(3, 3), the former card 4; losing the one at 4 gives min(4, 3), the
        // new last card.
        if (keep && oldFirst)
            selection.insert(m_cards.cardAtIndex(qMin(*oldFirst, m_cards.count() - 1))->itemId());
        else
            selection.insert(m_cards.cardAtIndex(0)->itemId());
    }
    // In another database the same ids stand for other cards, so the selection counts as changed
    // even if the numbers match.
    bool selectionChanged = changed;
    if (selection != stored) {
        setSelectedCardIds(selection);
        selectionChanged = true;
    }
    const bool currentChanged = updateCurrentCardId();
    // The list is announced first, so those who react to the selection or the current card can
    // already have taken in the new list.
    notifyUpdateSync(Storage::UpdateName::cardListModelUpdate);
    if (selectionChanged)
        notifyUpdateSync(Storage::UpdateName::selectedCardsChange);
    if (currentChanged)
        notifyUpdateSync(Storage::UpdateName::currentCardChange);
}

// False when no database model is available; the block is then not run.
bool CardListModel::transaction(const std::function<bool(Model &)> &block) {
    const auto model = m_dataSource->model();
    return model && model->executeTransaction(block);
}

bool CardListModel::forEachSelected(const std::function<bool(Model &, qint32)> &edit) {
    // Nothing is announced until the transaction ends, so the selection stays put under the loop.
    const QSet<qint32> ids = selectedCardIds();
    return transaction([&](Model &m) {
        bool any = false;
        for (qint32 cardId : ids)
            any = edit(m, cardId) || any;
        return any;
    });
}

bool CardListModel::onCurrentCard(const std::function<bool(Model &, qint32)> &edit) {
    const qint32 cardId = currentCardId();
    return transaction([&](Model &m) { return edit(m, cardId); });
}

bool CardListModel::deleteSelectedCards() {
    return forEachSelected([](Model &m, qint32 id) { return m.deleteCardWithId(id); });
}

bool CardListModel::archiveSelectedCards() {
    return forEachSelected([](Model &m, qint32 id) { return m.archiveCardWithId(id); });
}

bool CardListModel::unarchiveSelectedCards() {
    return forEachSelected([](Model &m, qint32 id) { return m.unarchiveCardWithId(id); });
}

bool CardListModel::restoreSelectedCards() {
    return forEachSelected([](Model &m, qint32 id) { return m.restoreCardWithId(id); });
}

bool CardListModel::setSelectedCardLabels(const QList<qint32> &add, const QList<qint32> &remove) {
    return forEachSelected([&](Model &m, qint32 id) {
        const XCardPtr card = m.cardWithId(id);
        // A missing card counts as unchanged and does not stop the others.
        if (!card)
            return false;
        // Additions come first, so an id in both lists ends up removed. Labels 1 and 2 with 2 and
        // 3 added and 1 removed become 2 and 3.
        QList<qint32> labelIds = card->labelIds();
        for (qint32 labelId : add) {
            if (!labelIds.contains(labelId))
                labelIds << labelId;
        }
        for (qint32 labelId : remove)
            labelIds.removeAll(labelId);
        return m.setCardWithIdLabelIds(id, labelIds);
    });
}

bool CardListModel::setSelectedCardsColor(const QString &color) {
    return forEachSelected([&](Model &m, qint32 id) { return m.setCardWithIdColor(id, color); });
}

bool CardListModel::setSelectedCardsSymbol(const QString &symbol) {
    return forEachSelected([&](Model &m, qint32 id) { return m.setCardWithIdSymbol(id, symbol); });
}

bool CardListModel::setSelectedCardsCustomIcon(const QByteArray &icon) {
    return forEachSelected([&](Model &m, qint32 id) { return m.setCardWithIdCustomIcon(id, icon); });
}

bool CardListModel::setSelectedCardsUseWebsiteIcon() {
    return forEachSelected([this](Model &m, qint32 id) {
        // Done before the edit, while the card still tells whether it has used a website icon
        // until now.
        deleteWebsiteIconForCard(m.cardWithId(id));
        return m.setCardWithIdUseWebsiteIcon(id);
    });
}

bool CardListModel::setCurrentCardLabels(const QList<qint32> &labelIds) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdLabelIds(id, labelIds); });
}

bool CardListModel::setCurrentCardColor(const QString &color) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdColor(id, color); });
}

bool CardListModel::setCurrentCardSymbol(const QString &symbol) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdSymbol(id, symbol); });
}

bool CardListModel::setCurrentCardCustomIcon(const QByteArray &icon) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdCustomIcon(id, icon); });
}

bool CardListModel::setCurrentCardUseWebsiteIcon() {
    deleteWebsiteIconForCard(currentCard());
    return onCurrentCard([](Model &m, qint32 id) { return m.setCardWithIdUseWebsiteIcon(id); });
}

bool CardListModel::setCurrentCardAutofill(bool autofill) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdAutofill(id, autofill); });
}

bool CardListModel::setCurrentCardHasStar(bool hasStar) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.setCardWithIdHasStar(id, hasStar); });
}

// Works on any card by id, whatever is selected or current.
bool CardListModel::setCardWithIdHasStar(qint32 cardId, bool hasStar) {
    return transaction([&](Model &m) { return m.setCardWithIdHasStar(cardId, hasStar); });
}

bool CardListModel::clearCurrentCardFieldHistory(int fieldIndex) {
    return onCurrentCard([&](Model &m, qint32 id) { return m.clearCardWithId(id, fieldIndex); });
}

qint32 CardListModel::saveCurrentCardAsTemplateWithTitle(const QString &title) {
    const XCardPtr card = currentCard();
    if (!card)
        return 0;
    // The transaction returns only a bool, so the new id is carried out through this variable; it
    // stays 0 if the block does not run.
    qint32 templateId = 0;
    transaction([&](Model &m) {
        templateId = m.saveCardAsTemplate(*card, title);
        return true;
    });
    return templateId;
}

bool CardListModel::mergeCards(const QList<XCardPtr> &cards) {
    qint32 mergedId = 0;
    const bool result = transaction([&](Model &m) {
        mergedId = m.mergeCards(cards);
        return true;
    });
    // Done after the transaction, since the merged card can be selected only once the list
    // contains it. If it is not shown, the selection stays.
    selectCardWithId(mergedId);
    return result;
}

bool CardListModel::duplicateSelectedCardsToDatabase(const QString &databaseName) {
    const auto databaseModel = DataSource::databaseModelNamed(databaseName);
    const auto target = databaseModel ? databaseModel->model() : nullptr;
    if (!target)
        return false;
    // Taken from this database before the transaction on the target's model begins.
    const QList<XCardPtr> cards = selectedCards();
    return target->executeTransaction([&](Model &m) {
        bool any = false;
        for (const XCardPtr &card : cards)
            any = m.duplicateCard(*card) != 0 || any;
        return any;
    });
}

bool CardListModel::moveSelectedCardsToDatabase(const QString &databaseName) {
    // Without a copy the cards stay where they are: a failed move must not empty the source.
    const bool copied = duplicateSelectedCardsToDatabase(databaseName);
    if (copied)
        deleteSelectedCards();
    return copied;
}

// Does nothing for a null card, one that does not use a website icon or one without a website.
void CardListModel::deleteWebsiteIconForCard(const XCardPtr &card) {
    if (!card || !CardIcon::shouldUseWebsiteIcon(card->isUseWebsiteIcon()))
        return;
    if (const std::optional<QString> website = card->website())
        CardIcon::deleteIconForWebsite(*website);
}
