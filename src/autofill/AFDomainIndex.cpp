/*
 * Keeps one index per card model in a table shared by all callers. forModel finds or makes the
 * model's entry and builds the index if the entry has none; an update of the model drops it, so
 * the next request builds it afresh.
 */
#include "autofill/AFDomainIndex.h"

#include "foundation/Update.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"

namespace {
// Holds one model's index until the model changes.
struct Entry {
    // Weak, so that the table does not keep a model alive.
    std::weak_ptr<Model> model;
    std::shared_ptr<const AFDomainIndex> index;
    // Drops only the entry's own reference; a caller still holding the index keeps the old lists.
    void modelDidUpdate(const Update &) { index.reset(); }
};

QHash<const Model *, std::shared_ptr<Entry>> &entries() {
    static QHash<const Model *, std::shared_ptr<Entry>> instance;
    return instance;
}
} // namespace

std::shared_ptr<const AFDomainIndex> AFDomainIndex::forModel(const std::shared_ptr<Model> &model) {
    auto &all = entries();
    // Entries of models that are gone (another model may have their address by now).
    all.removeIf([](const auto &item) { return item.value()->model.expired(); });
    std::shared_ptr<Entry> &entry = all[model.get()];
    if (!entry) {
        entry = std::make_shared<Entry>();
        entry->model = model;
        // Registered only when the entry is made, so rebuilding the index adds no second observer.
        model->addObserver(entry, &Entry::modelDidUpdate, Storage::UpdateName::modelUpdate);
    }
    if (!entry->index)
        entry->index = std::make_shared<const AFDomainIndex>(*model);
    return entry->index;
}

AFDomainIndex::AFDomainIndex(const Model &model) {
    m_cards = model.cards();
    m_cards.removeIf(
        [](const XCardPtr &card) { return card->isTemplate() || card->isDeleted() || card->isArchived(); });
    for (const XCardPtr &card : std::as_const(m_cards)) {
        for (const QString &domain : card->domains())
            m_byDomain[domain].append(card);
    }
}
