#pragma once

#include "foundation/Count.h"
#include "foundation/DatabaseAdapter.h"
#include "foundation/ObservableModel.h"
#include "storage/CardSearchIndex.h"
#include "storage/MLabel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class LocalModel;
class XDatabase;

// The in-memory card model of one database: an id-indexed mirror of the document for reads, and
// the only road by which the program changes cards, labels and records. Edits run inside a
// transaction on the main thread:
//
//     model->executeTransaction([&](Model &m) { return m.deleteCardWithId(id); });
//
// A transaction holds the document lock, changes the document and the mirror together, and on
// closing queues a save and a synchronisation 60 s later, then posts "model_update" synchronously.
// The edit operations may only be called on the model handed to the block.
//
// Owned by its DatabaseModel; main thread only, apart from the reads of a finished document.
class Model : public ObservableModel, public std::enable_shared_from_this<Model> {
public:
    using Transaction = std::function<bool(Model &)>;

    // Creates the model of a database model, mirrors its document and follows its
    // "database_update". Only DatabaseModel calls it, from its constructor.
    static std::shared_ptr<Model> create(LocalModel &databaseModel);
    ~Model() override;

    // The owning database model; none once it is gone.
    std::shared_ptr<LocalModel> databaseModel() const;

    void databaseDidUpdate(const Update &update);
    // Re-reads the whole document, recounts, posts "model_update".
    void updateModel();
    // "simulated_update": what the views show changed for a reason other than the data.
    void simulateUpdate();
    void notifyDataUpdateSimulated(bool simulated);

    // Reads.
    QList<XCardPtr> cards() const;
    // The cards the label contains and the query matches, in the comparator's order (a non-empty
    // key naming it), read from a search index made once and kept current by every card change.
    // Ties keep the order of cards() at the time the index was made. A query of no words while the
    // index is still being made does not wait for it: the label's cards are sorted at once.
    QList<XCardPtr> searchCards(const MLabel &label, const CardSearchIndex::Query &query, bool searchPasswords,
                                const QString &orderKey, const MLabel::CardComparator &comparator) const;
    // Whether the worker that makes the search index after each refill has finished (or given up on
    // cards a refill replaced). A search before that waits for the worker's index when it asks for
    // the same searched values, and makes the index itself when the worker has not begun.
    bool isPreparedForSearch() const { return m_preparation && m_preparation->done.load(); }
    // Whether each refill begins making the search index at once on other cores (the default, so
    // that the program's first search costs no more than the next). A command that never searches
    // turns it off; a search then makes the index itself.
    void setPreparesForSearch(bool prepares) { m_preparesForSearch = prepares; }
    QList<XLabelPtr> labels() const;
    XCardPtr cardWithId(qint32 itemId) const;
    XLabelPtr labelWithId(qint32 itemId) const;
    XRecordPtr recordWithId(qint32 itemId) const;
    // Live cards (not deleted, archived or templates) carrying the label id. Counted at the first
    // question after a refill (the sidebar counts on a worker and never asks), then kept up to date.
    qint64 cardCountForLabelId(qint32 labelId) const;
    // Names of the card's labels in its order, skipping ids of no existing label.
    QStringList cardLabelNames(const XCard &card) const;
    // A random id in [1000, 0x7fffffff) used by no card, label, ghost or record.
    qint32 freeItemId() const;
    // The seed document's card of that id; changes nothing.
    XCardPtr restoreTemplateWithId(qint32 itemId) const;
    // The label receiving accounts saved from the browser, created (in a transaction of its own)
    // when missing; never call inside a transaction.
    qint32 webAccountsLabelId();

    // Runs the block as one transaction and answers its result. Transactions do not nest.
    bool executeTransaction(const Transaction &block);
    bool isInTransaction() const { return m_database != nullptr; }

    // Edits: only inside a transaction. Those taking an id answer false and change nothing when
    // no item of that kind has it.
    qint32 addLabel(const XLabel &label);
    qint32 addLabelWithName(const QString &name, const QString &color, bool pinToTop);
    bool renameLabelWithId(qint32 itemId, const QString &name);
    bool pinLabelWithId(qint32 itemId, bool toTop);
    bool setLabelWithId(qint32 itemId, const QString &color);
    // The label becomes a ghost; cards keep its id.
    bool deleteLabelWithId(qint32 itemId);
    // A card without id gets a fresh one; the card is put as it is. Answers its id.
    qint32 saveCard(const XCardPtr &card);
    qint32 saveCardAsTemplate(const XCard &card, const QString &title);
    // First into the trash (deleted flag), the second time replaced by a ghost.
    bool deleteCardWithId(qint32 itemId);
    bool restoreCardWithId(qint32 itemId);
    bool archiveCardWithId(qint32 itemId);
    bool unarchiveCardWithId(qint32 itemId);
    qint32 duplicateCard(const XCard &card);
    bool setCardWithIdAutofill(qint32 itemId, bool autofill);
    bool setCardWithIdHasStar(qint32 itemId, bool hasStar);
    bool setCardWithIdUseWebsiteIcon(qint32 itemId);
    bool setCardWithIdColor(qint32 itemId, const QString &color);
    bool setCardWithIdSymbol(qint32 itemId, const QString &symbol);
    bool setCardWithIdCustomIcon(qint32 itemId, const QByteArray &icon);
    bool setCardWithIdLabelIds(qint32 itemId, const QList<qint32> &labelIds);
    bool clearCardWithId(qint32 itemId, int fieldHistory);
    void saveRecord(const XRecordPtr &record);
    // Every card in the trash becomes a ghost.
    void emptyTrash();
    // Joins at least two cards into a new one; the sources go the way of deleteCardWithId.
    qint32 mergeCards(const QList<XCardPtr> &cards);
    // Puts the seed templates back; a user card holding a template's id moves to a fresh id.
    void restoreTemplates();

private:
    explicit Model(LocalModel &databaseModel);
    friend class DatabaseModel;
    // The database model is being destroyed: never reach it again.
    void detachDatabaseModel();

    void listenToNotifications();
    void updateModelFrom(LocalModel &owner);
    void beginTransaction();
    void endTransaction();
    void requireTransaction() const;
    // Copies the card, applies the edit, stamps it and puts it under its id.
    bool editCard(qint32 itemId, const std::function<void(class XCardBuilder &)> &edit);
    bool editLabel(qint32 itemId, const std::function<void(class XLabelBuilder &)> &edit);
    void putCard(const XCardPtr &card);

    // Counts every card afresh.
    void calcCardCounts() const;
    // The card of one id changed (either may be null): recorded for the search index.
    void cardDidChange(const XCardPtr &before, const XCardPtr &after);
    // Begins the search index of every card after the mirror was refilled: a search from now on
    // waits for it or makes it. Answers what starts the worker that makes it (none when this model
    // does not prepare for search).
    std::function<void()> prepareCardsForSearch();
    // Adds (delta 1) or takes away (-1) what one card counts towards its labels.
    void countCard(const XCard *card, int delta) const;
    // Runs a change of the document and the mirror that may replace or remove the item of that id,
    // and moves the label counts from the card it held to the card it holds after.
    template <typename Change> auto recounting(qint32 itemId, Change change);

    mutable std::mutex m_ownerMutex; // guards m_owner: the owner may go away on a task thread
    LocalModel *m_owner;
    std::shared_ptr<LocalModel> m_transactionOwner; // keeps the owner alive while a transaction is open

    DatabaseAdapter m_adapter;
    // Kept up to date by each change once counted; a refill drops them until they are asked for.
    mutable QHash<qint32, Count> m_cardCounts;
    mutable bool m_cardCountsValid = false;
    std::shared_ptr<XDatabase> m_database; // the document while a transaction is open

    mutable std::mutex m_searchMutex; // over the index and its changes: lists are made on any thread
    mutable std::unique_ptr<CardSearchIndex> m_searchIndex;
    // The card changes the index (or the one the worker is making) has not taken in yet.
    mutable std::vector<CardSearchIndex::Change> m_searchChanges;
    struct Preparation {
        std::atomic<bool> cancelled{false}; // set when the worker's cards are no longer the model's
        std::atomic<bool> claimed{false};   // the worker began, or a search took the work over
        std::atomic<bool> done{false};
        bool searchPasswords = false;
    };
    std::shared_ptr<Preparation> m_preparation;
    bool m_preparesForSearch = true;
    // Signalled under m_searchMutex when a preparation ends or is replaced.
    mutable std::condition_variable m_searchPrepared;
};
