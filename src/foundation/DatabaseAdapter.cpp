#include "foundation/DatabaseAdapter.h"

#include "foundation/XGhostBuilder.h"

namespace {
// Of two elements with one id the newer stands for the item, as a merge would decide; equal stamps
// keep the later one.
template <typename T> void keep(QHash<qint32, std::shared_ptr<const T>> &table, XNodePtr node) {
    auto item = std::make_shared<const T>(std::static_pointer_cast<const XElement>(std::move(node)));
    auto &kept = table[item->itemId()];
    if (!kept || kept->timeStamp() <= item->timeStamp())
        kept = std::move(item);
}
} // namespace

void DatabaseAdapter::populateFromDatabase(const XDatabase &database) {
    m_cards.clear();
    m_labels.clear();
    m_ghosts.clear();
    m_records.clear();
    // One pass over the root, each kind into its own table: the same tables as one pass per kind.
    // The items share the document's elements: elements never change, so a later change of the
    // document (which replaces elements) cannot reach them.
    static const QString *const card = XName::intern(XCard::elementName);
    static const QString *const label = XName::intern(XLabel::elementName);
    static const QString *const ghost = XName::intern(XGhost::elementName);
    static const QString *const record = XName::intern(XRecord::elementName);
    const XElementPtr root = database.root();
    const int count = root->childCount();
    m_cards.reserve(count);
    // The parse left the elements far behind in memory: fetch a few ahead, so that reading the
    // kind, the name, the id and the stamp of each does not wait on memory.
    constexpr int ahead = 8;
    for (int i = 0; i < count; ++i) {
        if (i + ahead < count) {
            const char *next = reinterpret_cast<const char *>(root->nodeAt(i + ahead));
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        const XElement *element = root->nodeAt(i)->asElement();
        if (!element)
            continue;
        const QString *name = element->internedName();
        if (name == card)
            keep(m_cards, root->childAt(i));
        else if (name == label)
            keep(m_labels, root->childAt(i));
        else if (name == ghost)
            keep(m_ghosts, root->childAt(i));
        else if (name == record)
            keep(m_records, root->childAt(i));
    }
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
