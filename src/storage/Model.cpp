/*
 * Keeps a database's cards, labels and records in an adapter, refilled from the document on
 * "database_update", and answers searches from an index over the cards. Edits need an open
 * transaction: executeTransaction() takes the document's lock, runs the edits, releases the lock,
 * asks for a save and a sync, and posts the model update. The edits go through recounting(), which
 * keeps the label counts and the search index in step. A pool worker or a search makes the index,
 * and m_searchMutex guards the hand-over between them.
 */
#include "storage/Model.h"

#include "foundation/SettingsModel.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XDatabase.h"
#include "foundation/XFieldBuilder.h"
#include "foundation/XLabelBuilder.h"
#include "platform/Crypto.h"
#include "platform/Strings.h"
#include "storage/LocalModel.h"
#include "storage/StorageConstants.h"

#include <QDebug>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <vector>

namespace {

// Broken preconditions are programming errors; the texts are fixed.
void check(bool condition, const char *text) {
    // qFatal() ends the program, so nothing after a failed check runs on a broken state.
    if (!condition)
        qFatal("%s", text);
}

// The cards of a freshly populated seed document.
QList<XCardPtr> seedCards() {
    XDatabase seed;
    seed.populate();
    QList<XCardPtr> cards;
    for (const XItemPtr &item : seed.itemsWithName(XCard::elementName))
        cards << XItem::cloneItem<XCard>(*item);
    return cards;
}

} // namespace

std::shared_ptr<Model> Model::create(LocalModel &databaseModel) {
    // Creation takes two steps because listenToNotifications() calls shared_from_this(), which
    // works only once a shared pointer owns the model.
    std::shared_ptr<Model> model(new Model(databaseModel));
    // The owner is still in its constructor and has no shared pointer yet: read it directly.
    model->updateModelFrom(databaseModel);
    model->listenToNotifications();
    return model;
}

// A plain pointer: the model does not keep its owner alive, and detachDatabaseModel() has to clear
// it before the owner is gone.
Model::Model(LocalModel &databaseModel) : m_owner(&databaseModel) {}

// A worker that has not started on the index sees the flag and skips it; one already indexing
// finishes, finds the model gone and drops the result.
Model::~Model() {
    if (m_preparation)
        m_preparation->cancelled.store(true);
}

std::shared_ptr<LocalModel> Model::databaseModel() const {
    std::lock_guard lock(m_ownerMutex);
    if (!m_owner)
        return nullptr;
    // Empty while the owner is still being constructed or already being destroyed.
    return m_owner->weak_from_this().lock();
}

void Model::detachDatabaseModel() {
    std::lock_guard lock(m_ownerMutex);
    m_owner = nullptr;
}

void Model::listenToNotifications() {
    std::lock_guard lock(m_ownerMutex);
    if (m_owner)
        m_owner->addObserver(shared_from_this(), &Model::databaseDidUpdate, Storage::UpdateName::databaseUpdate);
}

void Model::databaseDidUpdate(const Update &) {
    updateModel();
}

void Model::updateModel() {
    if (const std::shared_ptr<LocalModel> owner = databaseModel())
        updateModelFrom(*owner);
}

void Model::updateModelFrom(LocalModel &owner) {
    // getDatabase() takes the document's lock for the whole read. The release passes false because
    // "database_update" would call databaseDidUpdate() and refill the model again without end.
    m_adapter.populateFromDatabase(*owner.getDatabase());
    owner.releaseDatabaseAndNotifyUpdate(false);
    // Called before the update goes out: it takes the old index away, so a view that searches
    // while handling the update cannot be served the replaced cards.
    const std::function<void()> startPreparation = prepareCardsForSearch();
    // Nothing walks every card here, on the way to the window: the label counts wait to be asked for.
    m_cardCounts.clear();
    m_cardCountsValid = false;
    notifyUpdateSync(Storage::UpdateName::modelUpdate);
    // The worker begins once the views have taken the refill (the first fill lists the cards
    // without the index, and the sidebar counts on every free core): until then its threads would
    // take the cores the views use.
    if (startPreparation)
        startPreparation();
}

void Model::simulateUpdate() {
    notifyUpdateSync(Storage::UpdateName::simulatedUpdate);
}

void Model::notifyDataUpdateSimulated(bool simulated) {
    notifyUpdateSync(simulated ? Storage::UpdateName::simulatedUpdate : Storage::UpdateName::modelUpdate);
}

QList<XCardPtr> Model::cards() const {
    return m_adapter.allCards();
}

QList<XLabelPtr> Model::labels() const {
    return m_adapter.allLabels();
}

// Gets the index in one of three ways: from the worker, by making it here, or by bringing the
// existing one up to date with the queued changes. The mutex stays held meanwhile, except during
// the wait for the worker and for the early return without an index.
QList<XCardPtr> Model::searchCards(const MLabel &label, const CardSearchIndex::Query &query, bool searchPasswords,
                                   const QString &orderKey, const MLabel::CardComparator &comparator) const {
    std::unique_lock lock(m_searchMutex);
    if (query.foldedWords.isEmpty() && !m_searchIndex && m_preparation && !m_preparation->done.load()) {
        // A label's whole list (the window's first fill after an open) reads no folded text: it is
        // sorted here rather than waiting for the index, which the worker goes on making.
        lock.unlock();
        // Sorted without the mutex, so the worker can hand over its index in the meantime.
        return CardSearchIndex::labelCards(m_adapter.allCards(), label, comparator);
    }
    // Only a preparation with the same password setting is worth taking over or waiting for; with
    // another setting the index is made further down.
    if (!m_searchIndex && m_preparation && !m_preparation->done.load() &&
        m_preparation->searchPasswords == searchPasswords) {
        // A copy, because the wait below gives up the mutex and a refill may replace m_preparation
        // meanwhile; that replacement also ends the wait.
        const std::shared_ptr<Preparation> preparation = m_preparation;
        bool idle = false;
        // The exchange from false to true succeeds for one side only, so the worker and a search
        // never both make the index for the same preparation.
        if (preparation->claimed.compare_exchange_strong(idle, true)) {
            // The worker has not begun (the pool is busy): making the index here is no slower, and
            // the worker will find the work taken.
            m_searchIndex =
                std::make_unique<CardSearchIndex>(m_adapter.allCards(), searchPasswords, orderKey, comparator);
            // The adapter's cards already contain the queued edits, so the queue is dropped rather
            // than applied on top of them.
            m_searchChanges.clear();
            // The mutex has been held since the claim, so no other search can be waiting for this
            // preparation and no wake-up is needed.
            preparation->done.store(true);
        } else {
            // It began before this search: its index comes no later than one made here would.
            m_searchPrepared.wait(
                lock, [&] { return preparation->done.load() || m_searchIndex || m_preparation != preparation; });
        }
    }
    // Brings in the edits queued since the index's cards were taken, including those made while
    // the worker was busy. When applyChanges() answers false the index is dropped and made anew
    // below from cards that hold the edits; either way the queue is used up.
    if (m_searchIndex && !m_searchIndex->applyChanges(m_searchChanges))
        m_searchIndex.reset();
    m_searchChanges.clear();
    if (!m_searchIndex || m_searchIndex->searchPasswords() != searchPasswords) {
        // Made here from the cards as they are now: a worker still making one is outrun.
        m_searchIndex = std::make_unique<CardSearchIndex>(m_adapter.allCards(), searchPasswords, orderKey, comparator);
    } else if (m_searchIndex->orderKey() != orderKey) {
        // Another order alone keeps the index and only sorts it again; another password setting
        // needs a new index.
        m_searchIndex->reorder(orderKey, comparator);
    }
    return m_searchIndex->cards(label, query);
}

// before is null for an added card and after is null for a removed one.
void Model::cardDidChange(const XCardPtr &before, const XCardPtr &after) {
    std::lock_guard lock(m_searchMutex);
    const bool preparing = m_preparation && !m_preparation->done.load();
    if (!m_searchIndex && !preparing)
        return; // the next search makes the index from the cards as they are then
    // Also queued while a worker is indexing, because it works on a list of cards taken before
    // this edit.
    m_searchChanges.emplace_back(before, after);
    // Edits with no search between them: past a point remaking the index is cheaper than keeping them.
    if (m_searchChanges.size() > 4096 && m_searchChanges.size() > size_t(m_adapter.cards().size())) {
        // Both limits must be passed: with 1000 cards the 4097th queued edit drops the index, with
        // 10000 cards the 10001st does.
        m_searchIndex.reset();
        m_searchChanges.clear();
        // The worker's index would lack the edits just dropped, so it must not be installed; the
        // next search works from the current cards.
        if (m_preparation)
            m_preparation->cancelled.store(true);
    }
}

// Puts a new preparation in place at once but hands the start of the worker back as a function, so
// that updateModelFrom() can run it after the views were told. An empty function means there is no
// worker to start.
std::function<void()> Model::prepareCardsForSearch() {
    const SettingsModel &settings = SettingsModel::instance();
    auto preparation = std::make_shared<Preparation>();
    preparation->searchPasswords = settings.isSearchPasswords();
    // The index of the cards before the refill is often the last holder of those cards: freeing them
    // all takes long, and is done once the worker has begun.
    std::unique_ptr<CardSearchIndex> stale;
    {
        std::lock_guard lock(m_searchMutex);
        stale = std::move(m_searchIndex);
        m_searchChanges.clear();
        if (m_preparation)
            m_preparation->cancelled.store(true);
        m_preparation = preparation;
    }
    // Wakes the searches waiting for the old preparation; they see that m_preparation changed and
    // go on by themselves.
    m_searchPrepared.notify_all();
    if (!m_preparesForSearch)
        return {}; // the first search takes the preparation over, and the stale index goes with it
    // The key and order every label but the recent one uses (MLabel::cardOrderKey()).
    const QString orderKey =
        (settings.isFavoritesAtTop() ? QStringLiteral("favorites:") : QString()) + settings.sorting();
    // Must describe the same order as orderKey: searches compare only the keys, so a mismatch
    // would list cards in the wrong order unnoticed.
    const MLabel::CardComparator comparator = MLabel::commonComparator(settings.isFavoritesAtTop(), settings.sorting());
    // The cards are shared and immutable: the worker holds them, whatever the model does meanwhile;
    // the changes made meanwhile wait in m_searchChanges.
    auto work = [model = weak_from_this(), cards = m_adapter.allCards(), preparation, orderKey, comparator] {
        bool idle = false;
        if (!preparation->claimed.compare_exchange_strong(idle, true))
            return; // a search made the index before the worker began
        std::unique_ptr<CardSearchIndex> index;
        if (!preparation->cancelled.load())
            index = std::make_unique<CardSearchIndex>(cards, preparation->searchPasswords, orderKey, comparator);
        // Locked only after the indexing, so that a long run does not keep the model alive.
        const std::shared_ptr<Model> owner = model.lock();
        if (!owner) {
            preparation->done.store(true);
            return;
        }
        {
            std::lock_guard lock(owner->m_searchMutex);
            // Not when a refill replaced these cards or a search already made its own.
            if (index && !preparation->cancelled.load() && !owner->m_searchIndex)
                owner->m_searchIndex = std::move(index);
            // Set under the mutex: otherwise a search could find it false, miss the wake-up that
            // follows and go on sleeping.
            preparation->done.store(true);
        }
        owner->m_searchPrepared.notify_all();
    };
    // The old index moves into a shared pointer because std::function needs a copyable target,
    // which a captured unique_ptr would prevent.
    return [work = std::move(work), stale = std::shared_ptr<CardSearchIndex>(std::move(stale))]() mutable {
        // The work is moved out, so the returned function is good for one call only.
        QThreadPool::globalInstance()->start(std::move(work));
        stale.reset();
    };
}

XCardPtr Model::cardWithId(qint32 itemId) const {
    return m_adapter.cardWithId(itemId);
}

XLabelPtr Model::labelWithId(qint32 itemId) const {
    return m_adapter.labelWithId(itemId);
}

XRecordPtr Model::recordWithId(qint32 itemId) const {
    return m_adapter.recordWithId(itemId);
}

qint64 Model::cardCountForLabelId(qint32 labelId) const {
    // The first question after a refill counts all cards; later edits adjust the table through
    // countCard().
    if (!m_cardCountsValid)
        calcCardCounts();
    const auto found = m_cardCounts.constFind(labelId);
    return found == m_cardCounts.constEnd() ? 0 : found->value();
}

QStringList Model::cardLabelNames(const XCard &card) const {
    QStringList names;
    // Ids without a label in the model are left out, so the result can be shorter than the card's
    // list of ids.
    for (qint32 labelId : card.labelIds()) {
        if (const XLabelPtr label = m_adapter.labelWithId(labelId))
            names << label->name();
    }
    return names;
}

qint32 Model::freeItemId() const {
    for (;;) {
        // The low 31 bits are uniform over [0, 0x7fffffff]; the top value is drawn again.
        const qint32 r = qint32(Crypto::randomUInt32() & 0x7fffffffu);
        // Drawing again, rather than folding the number into the range, keeps the ids evenly
        // spread.
        if (r >= Storage::maxFreeItemIdExclusive || r < Storage::minFreeItemId)
            continue;
        // Nothing is reserved here: an id counts as used only once an item with it is put, so put
        // the item before asking for the next id.
        if (!m_adapter.isUsedItemId(r))
            return r;
    }
}

// Only looks the card up in a fresh seed document and returns it; nothing is stored, and the card
// need not be a template.
XCardPtr Model::restoreTemplateWithId(qint32 itemId) const {
    for (const XCardPtr &card : seedCards()) {
        if (card->itemId() == itemId)
            return card;
    }
    return nullptr;
}

qint32 Model::webAccountsLabelId() {
    for (const XLabelPtr &label : m_adapter.allLabels()) {
        // Matched by type and not by name, so the label is still found after it was renamed.
        if (label->type() == Storage::webAccountsLabelType)
            return label->itemId();
    }
    const XLabelPtr label = XLabelBuilder()
                                .setName(Strings::localized(Storage::webAccountsLabelKey, Strings::databaseTable))
                                .setType(Storage::webAccountsLabelType)
                                .build();
    // Stays invalid, and is returned so, when there is no database model and the block does not
    // run.
    qint32 itemId = Storage::invalidItemId;
    // Opens a transaction of its own, so when the label is missing this method must not be called
    // from inside another transaction.
    executeTransaction([&](Model &model) {
        itemId = model.addLabel(*label);
        return true;
    });
    return itemId;
}

// The block's answer is only passed on: false undoes nothing, and the edits are saved and
// announced all the same.
bool Model::executeTransaction(const Transaction &block) {
    beginTransaction();
    if (!m_database) {
        // The database model is gone: there is no document to change.
        qWarning().noquote() << QStringLiteral("%1: %2").arg(QStringLiteral("Model transaction"),
                                                             QStringLiteral("no database model"));
        // Without an owner beginTransaction() took no lock, so there is nothing to end, and
        // endTransaction() would use a null owner.
        return false;
    }
    bool result = false;
    try {
        result = block(*this);
    } catch (...) {
        // The lock must never stay held; the edits made so far are saved like any others.
        endTransaction();
        throw;
    }
    endTransaction();
    // Posted once the transaction is closed, so an observer may start one of its own.
    notifyUpdateSync(Storage::UpdateName::modelUpdate);
    return result;
}

void Model::beginTransaction() {
    // Transactions do not nest, although the document's lock is recursive: a second begin ends the
    // program.
    check(m_database == nullptr, "self.database == nil");
    // Held until endTransaction(), so the database model cannot go away while its document is
    // locked and being edited.
    m_transactionOwner = databaseModel();
    if (m_transactionOwner)
        m_database = m_transactionOwner->getDatabase();
}

void Model::endTransaction() {
    // Both members are cleared before the owner is called, so whatever runs from here on finds no
    // open transaction. The release passes false because the adapter already has the edits and
    // needs no refill.
    const std::shared_ptr<LocalModel> owner = std::move(m_transactionOwner);
    m_database = nullptr;
    owner->releaseDatabaseAndNotifyUpdate(false);
    owner->saveDatabase();
    owner->syncDatabaseAfterDelay();
}

void Model::requireTransaction() const {
    check(m_database != nullptr, "self.database != nil");
}

void Model::calcCardCounts() const {
    m_cardCounts.clear();
    // Set before the loop, because countCard() does nothing while the flag is false.
    m_cardCountsValid = true;
    for (const XCardPtr &card : m_adapter.cards())
        countCard(card.get(), 1);
}

// Adds a card to its labels' counts (1) or takes it away (-1), ignoring null and inactive cards.
// Moving one of a label's 3 cards to the trash takes 1 off for the old card and adds nothing for
// the deleted one, which leaves 2.
void Model::countCard(const XCard *card, int delta) const {
    if (!m_cardCountsValid || !card || card->isDeleted() || card->isTemplate() || card->isArchived())
        return;
    if (!card->hasLabelIds())
        return;
    for (qint32 labelId : card->readLabelIds()) {
        Count &count = m_cardCounts[labelId];
        count.setValue(count.value() + delta);
        // No entry for a label without cards, as a full count leaves it.
        if (count.value() == 0)
            m_cardCounts.remove(labelId);
    }
}

// Runs a change and compares the card under the id before and after it. With no card on either
// side the two nulls are equal and nothing is recounted.
template <typename Change> auto Model::recounting(qint32 itemId, Change change) {
    const XCardPtr before = m_adapter.cardWithId(itemId);
    auto result = change();
    const XCardPtr after = m_adapter.cardWithId(itemId);
    // Comparing pointers is enough: before keeps the old card alive, so a new card cannot take
    // over its address and pass for unchanged.
    if (before != after) {
        countCard(before.get(), -1);
        countCard(after.get(), 1);
        cardDidChange(before, after);
    }
    return result;
}

// Uses m_database without a check of its own; callers must have called requireTransaction().
void Model::putCard(const XCardPtr &card) {
    recounting(card->itemId(), [&] {
        m_adapter.putCard(card, *m_database);
        return true;
    });
}

// Cards are shared and immutable, so an edit builds a changed copy and puts it under the same id;
// holders of the old card keep seeing the old values. For an unknown id the edit is not run and
// the answer is false.
bool Model::editCard(qint32 itemId, const std::function<void(XCardBuilder &)> &edit) {
    requireTransaction();
    const XCardPtr card = m_adapter.cardWithId(itemId);
    if (!card)
        return false;
    XCardBuilder builder(*card);
    edit(builder);
    putCard(builder.build());
    return true;
}

bool Model::editLabel(qint32 itemId, const std::function<void(XLabelBuilder &)> &edit) {
    requireTransaction();
    const XLabelPtr label = m_adapter.labelWithId(itemId);
    if (!label)
        return false;
    XLabelBuilder builder(*label);
    edit(builder);
    const XLabelPtr edited = builder.build();
    recounting(itemId, [&] {
        m_adapter.putLabel(edited, *m_database);
        return true;
    });
    return true;
}

qint32 Model::addLabel(const XLabel &label) {
    requireTransaction();
    // Replaces whatever id the given label carries, so adding cannot overwrite an existing item.
    const XLabelPtr added = XLabelBuilder(label).setItemId(freeItemId()).build();
    recounting(added->itemId(), [&] {
        m_adapter.putLabel(added, *m_database);
        return true;
    });
    return added->itemId();
}

qint32 Model::addLabelWithName(const QString &name, const QString &color, bool pinToTop) {
    requireTransaction();
    return addLabel(*XLabelBuilder().setName(name).setColor(color).setPinToTop(pinToTop).build());
}

bool Model::renameLabelWithId(qint32 itemId, const QString &name) {
    return editLabel(itemId, [&](XLabelBuilder &label) { label.setName(name); });
}

bool Model::pinLabelWithId(qint32 itemId, bool toTop) {
    return editLabel(itemId, [&](XLabelBuilder &label) { label.setPinToTop(toTop); });
}

bool Model::setLabelWithId(qint32 itemId, const QString &color) {
    return editLabel(itemId, [&](XLabelBuilder &label) { label.setColor(color); });
}

bool Model::deleteLabelWithId(qint32 itemId) {
    requireTransaction();
    return recounting(itemId, [&] { return m_adapter.deleteLabelWithId(itemId, *m_database); });
}

qint32 Model::saveCard(const XCardPtr &card) {
    requireTransaction();
    XCardPtr saved = card;
    // A card with the invalid id is new and gets a free one; any other replaces the card stored
    // under its id.
    if (saved->itemId() == Storage::invalidItemId)
        saved = XCardBuilder(*saved).setItemId(freeItemId()).build();
    putCard(saved);
    return saved->itemId();
}

qint32 Model::saveCardAsTemplate(const XCard &card, const QString &title) {
    requireTransaction();
    XCardBuilder builder;
    builder.setItemId(freeItemId()).setTitle(title).setSymbol(card.symbol()).setUseWebsiteIcon().setIsTemplate(true);
    // Fields keep their name and type but get an empty value, so the card's field values stay out
    // of the template.
    for (const XFieldPtr &field : card.fields())
        builder.addFieldWithName(field->name(), QString(), field->type());
    const XCardPtr saved = builder.build();
    putCard(saved);
    return saved->itemId();
}

bool Model::deleteCardWithId(qint32 itemId) {
    requireTransaction();
    const XCardPtr card = m_adapter.cardWithId(itemId);
    if (!card)
        return false;
    // Deleting has two stages: the first call only sets the deleted flag, and a call for a card
    // already in the trash removes it from the document.
    if (card->isDeleted())
        return recounting(itemId, [&] { return m_adapter.deleteCardWithId(itemId, *m_database); });
    return editCard(itemId, [](XCardBuilder &builder) { builder.setIsDeleted(true); });
}

bool Model::restoreCardWithId(qint32 itemId) {
    requireTransaction();
    return editCard(itemId, [](XCardBuilder &builder) { builder.setIsDeleted(false); });
}

bool Model::archiveCardWithId(qint32 itemId) {
    requireTransaction();
    // Clears the deleted flag as well, so archiving a card from the trash takes it out of there.
    return editCard(itemId, [](XCardBuilder &builder) { builder.setIsDeleted(false).setIsArchived(true); });
}

bool Model::unarchiveCardWithId(qint32 itemId) {
    requireTransaction();
    return editCard(itemId, [](XCardBuilder &builder) { builder.setIsArchived(false); });
}

qint32 Model::duplicateCard(const XCard &card) {
    requireTransaction();
    // Copies the card handed in, not the one stored under its id; only the id differs in the copy.
    const XCardPtr copy = XCardBuilder(card).setItemId(freeItemId()).build();
    putCard(copy);
    return copy->itemId();
}

bool Model::setCardWithIdAutofill(qint32 itemId, bool autofill) {
    return editCard(itemId, [&](XCardBuilder &builder) { builder.setAutofill(autofill ? 1 : 0); });
}

bool Model::setCardWithIdHasStar(qint32 itemId, bool hasStar) {
    return editCard(itemId, [&](XCardBuilder &builder) { builder.setHasStar(hasStar); });
}

bool Model::setCardWithIdUseWebsiteIcon(qint32 itemId) {
    return editCard(itemId, [](XCardBuilder &builder) { builder.setUseWebsiteIcon(); });
}

bool Model::setCardWithIdColor(qint32 itemId, const QString &color) {
    const XCardPtr card = m_adapter.cardWithId(itemId);
    const bool isTemplate = card && card->isTemplate();
    return editCard(itemId, [&](XCardBuilder &builder) {
        builder.setColor(color);
        // saveCardAsTemplate() turns the website icon on, so choosing a colour for a template
        // resets that; other cards keep their setting.
        if (isTemplate)
            builder.resetUseWebsiteIcon();
    });
}

bool Model::setCardWithIdSymbol(qint32 itemId, const QString &symbol) {
    const XCardPtr card = m_adapter.cardWithId(itemId);
    const bool isTemplate = card && card->isTemplate();
    return editCard(itemId, [&](XCardBuilder &builder) {
        builder.setSymbol(symbol);
        if (isTemplate)
            builder.resetUseWebsiteIcon();
    });
}

bool Model::setCardWithIdCustomIcon(qint32 itemId, const QByteArray &icon) {
    return editCard(itemId, [&](XCardBuilder &builder) { builder.setCustomIcon(icon); });
}

bool Model::setCardWithIdLabelIds(qint32 itemId, const QList<qint32> &labelIds) {
    requireTransaction();
    return editCard(itemId, [&](XCardBuilder &builder) { builder.setLabelIds(labelIds); });
}

bool Model::clearCardWithId(qint32 itemId, int fieldHistory) {
    return editCard(itemId, [&](XCardBuilder &builder) { builder.clearFieldHistory(fieldHistory); });
}

void Model::saveRecord(const XRecordPtr &record) {
    requireTransaction();
    // Unlike saveCard(), this gives out no id: the caller must bring one.
    check(record->itemId() != Storage::invalidItemId, "record.itemId != INVALID_ITEM_ID");
    recounting(record->itemId(), [&] {
        m_adapter.putRecord(record, *m_database);
        return true;
    });
}

void Model::emptyTrash() {
    requireTransaction();
    // The ids are collected first because deleting inside the walk would change the cards being
    // walked.
    QList<qint32> trash;
    for (const XCardPtr &card : m_adapter.cards()) {
        if (card->isDeleted())
            trash << card->itemId();
    }
    for (qint32 itemId : trash)
        recounting(itemId, [&] { return m_adapter.deleteCardWithId(itemId, *m_database); });
}

// Folds the later cards into a copy of the first and saves the result as a new card. The originals
// go through deleteCardWithId(), so one that was in the trash already is removed for good.
qint32 Model::mergeCards(const QList<XCardPtr> &cards) {
    requireTransaction();
    check(cards.size() > 1, "cards.count > 1");
    XCardBuilder merged(*cards.first());
    // The invalid id makes saveCard() draw a new one, so the first card is not overwritten. The
    // builder took its copy before the deletion, so the deleted flag set next does not reach the
    // merged card.
    merged.setItemId(Storage::invalidItemId);
    deleteCardWithId(cards.first()->itemId());

    for (qsizetype i = 1; i < cards.size(); ++i) {
        const XCard &card = *cards.at(i);
        // Taken anew for each card, so that a field brought by the second card is recognised when
        // the third has it too.
        const XCardPtr snapshot = merged.temporary();
        if (snapshot->type() == XCard::noteType && card.type() == XCard::cardType)
            merged.setType(XCard::cardType);
        if (snapshot->title().isEmpty())
            merged.setTitle(card.title());
        // Unlike the title, where the first non-empty one stays, the icon of the last card that
        // has one wins.
        if (const std::optional<QByteArray> icon = card.customIcon())
            merged.setCustomIcon(*icon);
        if (!snapshot->hasStar() && card.hasStar())
            merged.setHasStar(true);
        // Notes already contained in the merged text are not repeated: "a" and "b" become "a", a
        // line of three dashes and "b", and a third card with "b" adds nothing.
        if (card.hasNotes() && !snapshot->notes().contains(card.notes())) {
            merged.setNotes(snapshot->hasNotes() ? snapshot->notes() + QStringLiteral("\n---\n") + card.notes()
                                                 : card.notes());
        }
        QList<qint32> labelIds = snapshot->labelIds();
        for (qint32 labelId : card.labelIds()) {
            if (!labelIds.contains(labelId)) {
                merged.addLabelWithId(labelId);
                // The local list grows with the builder, so an id repeated within this card is
                // added once.
                labelIds << labelId;
            }
        }
        const QList<XFieldPtr> fields = snapshot->fields();
        for (const XFieldPtr &field : card.fields()) {
            // Compared with the snapshot only, which lacks the fields just added: two equal fields
            // within this card are both taken over if the merged card had none. Images and files
            // below work the same way.
            const bool known =
                std::any_of(fields.begin(), fields.end(), [&](const XFieldPtr &own) { return own->isEqual(*field); });
            if (!known)
                merged.addField(*XFieldBuilder(*field).build());
        }
        const QList<XImagePtr> images = snapshot->images();
        for (const XImagePtr &image : card.images()) {
            const bool known =
                std::any_of(images.begin(), images.end(), [&](const XImagePtr &own) { return own->isEqual(*image); });
            if (!known)
                merged.addImage(image->data());
        }
        const QList<XFilePtr> files = snapshot->files();
        for (const XFilePtr &file : card.files()) {
            const bool known =
                std::any_of(files.begin(), files.end(), [&](const XFilePtr &own) { return own->isEqual(*file); });
            // A file without data is still added, with empty content.
            if (!known)
                merged.addFileWithName(file->name(), file->data().value_or(QByteArray()));
        }
        deleteCardWithId(card.itemId());
    }
    return saveCard(merged.scoreAndBuild());
}

void Model::restoreTemplates() {
    requireTransaction();
    for (const XCardPtr &seed : seedCards()) {
        if (!seed->isTemplate())
            continue;
        // Three cases: a missing template is saved again under its own id, one still present is at
        // most taken out of the trash, and another card holding the id has to make room.
        const XCardPtr existing = m_adapter.cardWithId(seed->itemId());
        if (!existing) {
            saveCard(seed);
        } else if (existing->isTemplate()) {
            // Only the deleted flag is cleared, so changes made to the template are kept.
            if (existing->isDeleted())
                restoreCardWithId(existing->itemId());
        } else {
            // The user's card lives on under a fresh id; the template takes its own id back.
            duplicateCard(*existing);
            // This overwrites the card under the template's id, so the copy must be made first.
            saveCard(seed);
        }
    }
}
