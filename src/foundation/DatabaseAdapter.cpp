#include "foundation/DatabaseAdapter.h"

#include "foundation/XGhostBuilder.h"

namespace {
template <typename T> void fill(QHash<qint32, std::shared_ptr<const T>> &table, const XDatabase &database) {
    // The items share the document's elements: elements never change, so a later change of the
    // document (which replaces elements) cannot reach them.
    const XElementPtr root = database.root();
    for (const XNodePtr &child : root->children()) {
        const XElement *element = child->asElement();
        if (!element || !element->hasName(T::elementName))
            continue;
        auto item = std::make_shared<const T>(std::static_pointer_cast<const XElement>(child));
        // Of two elements with one id the newer stands for the item, as a merge would decide; equal
        // stamps keep the later one.
        auto &kept = table[item->itemId()];
        if (!kept || kept->timeStamp() <= item->timeStamp())
            kept = std::move(item);
    }
}
} // namespace

void DatabaseAdapter::populateFromDatabase(const XDatabase &database) {
    m_cards.clear();
    m_labels.clear();
    m_ghosts.clear();
    m_records.clear();
    fill(m_labels, database);
    fill(m_cards, database);
    fill(m_ghosts, database);
    fill(m_records, database);
}

bool DatabaseAdapter::isUsedItemId(qint32 itemId) const {
    return m_cards.contains(itemId) || m_labels.contains(itemId) || m_ghosts.contains(itemId) ||
           m_records.contains(itemId);
}

void DatabaseAdapter::putCard(const XCardPtr &card, XDatabase &database) {
    const qint32 itemId = card->itemId();
    removeItem(itemId, database);
    database.addItem(*card);
    m_cards.insert(itemId, card);
}

void DatabaseAdapter::putLabel(const XLabelPtr &label, XDatabase &database) {
    const qint32 itemId = label->itemId();
    removeItem(itemId, database);
    database.addItem(*label);
    m_labels.insert(itemId, label);
}

void DatabaseAdapter::putGhost(const XGhostPtr &ghost, XDatabase &database) {
    const qint32 itemId = ghost->itemId();
    removeItem(itemId, database);
    database.addItem(*ghost);
    m_ghosts.insert(itemId, ghost);
}

void DatabaseAdapter::putRecord(const XRecordPtr &record, XDatabase &database) {
    const qint32 itemId = record->itemId();
    removeItem(itemId, database);
    database.addItem(*record);
    m_records.insert(itemId, record);
}

void DatabaseAdapter::removeItem(qint32 itemId, XDatabase &database) {
    m_cards.remove(itemId);
    m_labels.remove(itemId);
    m_ghosts.remove(itemId);
    m_records.remove(itemId);
    database.deleteItemWithId(itemId);
}

bool DatabaseAdapter::deleteCardWithId(qint32 itemId, XDatabase &database) {
    if (!m_cards.contains(itemId))
        return false;
    addGhostWithId(itemId, database);
    return true;
}

bool DatabaseAdapter::deleteLabelWithId(qint32 itemId, XDatabase &database) {
    if (!m_labels.contains(itemId))
        return false;
    addGhostWithId(itemId, database);
    return true;
}

void DatabaseAdapter::addGhostWithId(qint32 itemId, XDatabase &database) {
    putGhost(XGhostBuilder().setItemId(itemId).build(), database);
}
