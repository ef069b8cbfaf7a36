#pragma once

#include "foundation/XCard.h"
#include "foundation/XItem.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <optional>

// A decrypted database: one XML document whose root "database" holds the items ("card", "label",
// "ghost", "record") in any order. Items handed out share the document's immutable elements; the
// root itself is copied before a change whenever someone else still holds it, so a root taken with
// root() is a stable snapshot (to write on another thread, say).
//
// Edits find an item's elements through an index from id to element, made on the first edit and
// kept up to date by the edits, so that an edit costs the same in a large document as in a small
// one. A delete only notes the elements to remove; the next read of the root takes them all out in
// one pass, so a thousand deletes cost one pass instead of a thousand. No locking here: the owning
// database model serialises all use.
class XDatabase {
public:
    static constexpr QStringView rootElementName = u"database";
    // The seed document among the resources.
    static inline const QString seedResource = QStringLiteral(":/database.xml");
    static inline const QString localizedPrefix = QStringLiteral("@string/");

    // An empty document: a root "database" without children.
    XDatabase();
    // Wraps the given root (not copied).
    explicit XDatabase(std::shared_ptr<XElement> root);

    XElementPtr root() const { return flushed(); }

    // Replaces the document by the localised seed document.
    void populate();
    // Localises attribute values and texts that are "@string/" references, recursively, in place.
    static void localizeElement(XElement &element);
    // The text of a "@string/key" reference in the "database" string table (the key itself when
    // the table lacks it); nothing for any other string.
    static std::optional<QString> localizedString(const QString &string);

    // The document as UTF-8 XML.
    QByteArray data() const;
    // Parses the bytes and, on success, makes them the document. On failure the document stays and
    // the error carries the parser's message. A root of another name is accepted.
    bool parseData(const QByteArray &bytes, Error *error = nullptr);

    // One plain item per element child of the root, in document order.
    QList<XItemPtr> allItems() const;
    QList<XItemPtr> itemsWithName(QStringView name) const;

    // Removes every element child of the root with that id (id 0: every element without one).
    void deleteItemWithId(qint32 itemId);
    // Appends the item's element as the last child of the root.
    void addItem(const XItem &item);
    // Replaces, in place, every element child whose id is the old item's id by the new item's element.
    void replaceOldItem(const XItem &oldItem, const XItem &newItem);

    // Folds the other document into this one item by item, by id and "time_stamp": an incoming item
    // replaces every local item of its id when its stamp is greater than the greatest local one, and
    // is appended when the id is new here; a later incoming copy of that id then compares with the
    // appended one, so one merge settles (a repeat changes nothing). Ties keep the local copy; kinds
    // are not compared (a ghost and a card of one id are two copies of one item); items without id
    // are skipped; nothing is removed for being absent. Incoming cards are scored on the way in.
    // True when this changed.
    bool mergeWithDatabase(const XDatabase &other);
    // scoredItem() of the item when it answers a card, else the item itself.
    static XItemPtr importAndScoreItem(const XItemPtr &item);
    // A copy of a card with its field scores and its autofill decision brought up to date, stamped
    // exactly 1 ms after the card (0 stays 0) unless the stamp is to stay; null when the item is no
    // card or needs nothing.
    static XCardPtr scoredItem(const XItem &item, bool keepStamp = false);
    // Re-scores every card in place; true when any card changed.
    bool score();
    // The same for a document about to be merged, whose cards keep their stamps, so that the merge
    // decides as it would about the unscored cards and finds nothing left to score. The cards are
    // scored on several cores and the re-scored ones laid out compactly a few thousand at a time, so
    // that the copies they replace are freed as it goes: a million imported cards are scored without
    // a second copy of them all.
    void scoreCompactly();

private:
    using Index = QMultiHash<qint32, const XNode *>;

    XElement &mutableRoot();
    // The root with the noted removals done.
    const std::shared_ptr<XElement> &flushed() const;
    // The index, made from the document when there is none.
    Index &index();
    void resetIndex() { m_index.reset(); }

    // Removals are noted by a delete and done by flushed(), which is logically const.
    mutable std::shared_ptr<XElement> m_root;
    // Set by scoreCompactly() and cleared by any change: every card is scored, so a merge of this
    // document has nothing to score.
    bool m_cardsScored = false;
    // Elements whose every place among the root's children is to go.
    mutable QSet<const XNode *> m_removed;
    // Each element child of the root under its id, once per place it takes among the children.
    // Elements never change, so their addresses identify them; copying the root keeps the children.
    std::optional<Index> m_index;
};
