#pragma once

#include "foundation/XCard.h"
#include "storage/MLabel.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <utility>
#include <vector>

// Every card of a model with its folded search text in a few large buffers, and the cards in one
// display order. A keystroke scans those buffers once per word and walks the order, instead of
// visiting each card's own text and sorting the matches again. Card changes are applied as
// replacements: a changed card's text is appended (the old one is dropped when half the text is
// stale) and the card moves to its place in the order. Not thread-safe: the owning model serialises
// use.
class CardSearchIndex {
public:
    // What a search asks: the folded words, and for each word the ids of the labels whose folded
    // name holds it (missing or empty: none).
    struct Query {
        QStringList foldedWords;
        QList<QSet<qint32>> labelsHoldingWord;
    };
    // A card of one id before and after a change; either may be null (an added or removed card).
    using Change = std::pair<XCardPtr, XCardPtr>;

    // Folds every card's text and sorts them; ties keep the cards' order.
    CardSearchIndex(const QList<XCardPtr> &cards, bool searchPasswords, const QString &orderKey,
                    const MLabel::CardComparator &comparator);

    bool searchPasswords() const { return m_searchPasswords; }
    const QString &orderKey() const { return m_orderKey; }
    // The cards the label contains, in the order an index made of these cards would give (a stable
    // sort): the whole list of a label needs no folded text. Sorted on several cores when many.
    static QList<XCardPtr> labelCards(const QList<XCardPtr> &cards, const MLabel &label,
                                      const MLabel::CardComparator &comparator);

    // Sorts the cards in another order (the settings changed).
    void reorder(const QString &orderKey, const MLabel::CardComparator &comparator);

    // Applies the changes in turn. False when a change's card before is not the card held for that
    // id: the index no longer mirrors the model and must be made anew.
    bool applyChanges(const std::vector<Change> &changes);

    // The cards the label contains and every word matches (in the text, or by a label holding it), in
    // order.
    QList<XCardPtr> cards(const MLabel &label, const Query &query) const;
    qsizetype count() const { return qsizetype(m_order.size()); }

private:
    struct Slot {
        XCardPtr card;     // null once the card was replaced or removed
        quint32 start = 0; // in the text of its chunk
        quint32 length = 0;
    };
    // The texts of consecutive slots, from the first one on; a new slot's text goes to the last.
    struct Chunk {
        std::vector<char16_t> text; // each slot's text followed by a line feed
        quint32 firstSlot = 0;
    };
    quint32 appendSlot(const XCardPtr &card);
    bool precedes(quint32 a, quint32 b) const;
    void insertInOrder(quint32 slot);
    void removeFromOrder(quint32 slot);
    void sortOrder();
    // Drops the texts of replaced cards.
    void compact();
    // The map from card ids to slots, made at the first change: a search never reads it.
    void ensureSlotsById();
    // For each slot, whether the word is in its text.
    std::vector<quint8> slotsHolding(std::u16string_view word) const;

    bool m_searchPasswords;
    QString m_orderKey;
    MLabel::CardComparator m_comparator;
    std::vector<Chunk> m_chunks; // the slots' texts in slot order
    size_t m_textUnits = 0;
    std::vector<Slot> m_slots;
    std::vector<quint32> m_order;      // the live slots in display order
    QHash<qint32, quint32> m_slotById; // empty until ensureSlotsById()
    bool m_hasSlotsById = false;
    size_t m_staleUnits = 0;
};
