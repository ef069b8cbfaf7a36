#pragma once

#include "foundation/XCard.h"
#include "foundation/XDatabase.h"
#include "foundation/XGhost.h"
#include "foundation/XLabel.h"
#include "foundation/XRecord.h"

#include <QHash>
#include <QList>

// The items of one document in four id-keyed tables, changed together with the document. The four
// kinds share one id space: putting an item removes every item of that id, of every kind, from the
// document and the tables. No locking: the owning card model serialises use.
class DatabaseAdapter {
public:
    DatabaseAdapter() = default;

    // Empties and refills the tables: labels, cards, ghosts, records; within a kind, of two elements
    // with one id the one with the greater "time_stamp" stays (the later one when equal).
    void populateFromDatabase(const XDatabase &database);

    QList<XCardPtr> allCards() const { return m_cards.values(); }
    QList<XLabelPtr> allLabels() const { return m_labels.values(); }
    QList<XGhostPtr> allGhosts() const { return m_ghosts.values(); }
    QList<XRecordPtr> allRecords() const { return m_records.values(); }

    const QHash<qint32, XCardPtr> &cards() const { return m_cards; }
    const QHash<qint32, XLabelPtr> &labels() const { return m_labels; }
    const QHash<qint32, XGhostPtr> &ghosts() const { return m_ghosts; }
    const QHash<qint32, XRecordPtr> &records() const { return m_records; }

    // Null when there is none.
    XCardPtr cardWithId(qint32 itemId) const { return m_cards.value(itemId); }
    XLabelPtr labelWithId(qint32 itemId) const { return m_labels.value(itemId); }
    XRecordPtr recordWithId(qint32 itemId) const { return m_records.value(itemId); }

    // Whether any of the four tables has the id.
    bool isUsedItemId(qint32 itemId) const;

    void putCard(const XCardPtr &card, XDatabase &database);
    void putLabel(const XLabelPtr &label, XDatabase &database);
    void putGhost(const XGhostPtr &ghost, XDatabase &database);
    void putRecord(const XRecordPtr &record, XDatabase &database);

    // Removes the id from the four tables and the document.
    void removeItem(qint32 itemId, XDatabase &database);

    // When the id is a card (a label): replaces it by a ghost and answers true; otherwise false.
    bool deleteCardWithId(qint32 itemId, XDatabase &database);
    bool deleteLabelWithId(qint32 itemId, XDatabase &database);

    // Puts a fresh ghost with the id, stamped now.
    void addGhostWithId(qint32 itemId, XDatabase &database);

private:
    QHash<qint32, XCardPtr> m_cards;
    QHash<qint32, XLabelPtr> m_labels;
    QHash<qint32, XGhostPtr> m_ghosts;
    QHash<qint32, XRecordPtr> m_records;
};
