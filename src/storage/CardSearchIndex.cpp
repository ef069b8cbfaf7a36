#include "storage/CardSearchIndex.h"

#include "foundation/CardSearchText.h"
#include "foundation/UnitSearch.h"

#include <algorithm>

CardSearchIndex::CardSearchIndex(const QList<XCardPtr> &cards, bool searchPasswords, const QString &orderKey,
                                 const MLabel::CardComparator &comparator)
    : m_searchPasswords(searchPasswords), m_orderKey(orderKey), m_comparator(comparator) {
    m_slots.reserve(size_t(cards.size()));
    m_slotById.reserve(cards.size());
    for (const XCardPtr &card : cards)
        m_slotById.insert(card->itemId(), appendSlot(card));
    sortOrder();
}

quint32 CardSearchIndex::appendSlot(const XCardPtr &card) {
    const QString text = CardSearchText::folded(*card, m_searchPasswords);
    const auto start = quint32(m_text.size());
    const char16_t *units = QStringView(text).utf16();
    m_text.insert(m_text.end(), units, units + text.size());
    m_text.push_back(u'\n');
    m_slots.push_back({card, start, quint32(text.size())});
    return quint32(m_slots.size() - 1);
}

bool CardSearchIndex::precedes(quint32 a, quint32 b) const {
    return m_comparator && m_comparator(*m_slots[a].card, *m_slots[b].card) < 0;
}

void CardSearchIndex::sortOrder() {
    m_order.clear();
    m_order.reserve(m_slots.size());
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].card)
            m_order.push_back(slot);
    }
    // Slots are in the order the cards came: stable, so ties keep it.
    std::stable_sort(m_order.begin(), m_order.end(), [this](quint32 a, quint32 b) { return precedes(a, b); });
}

void CardSearchIndex::reorder(const QString &orderKey, const MLabel::CardComparator &comparator) {
    m_orderKey = orderKey;
    m_comparator = comparator;
    sortOrder();
}

void CardSearchIndex::insertInOrder(quint32 slot) {
    // After the cards it ties with, as a card added last to the model's cards would sort.
    const auto at =
        std::upper_bound(m_order.begin(), m_order.end(), slot, [this](quint32 a, quint32 b) { return precedes(a, b); });
    m_order.insert(at, slot);
}

void CardSearchIndex::removeFromOrder(quint32 slot) {
    auto at =
        std::lower_bound(m_order.begin(), m_order.end(), slot, [this](quint32 a, quint32 b) { return precedes(a, b); });
    while (at != m_order.end() && *at != slot && !precedes(slot, *at))
        ++at;
    if (at == m_order.end() || *at != slot)
        at = std::find(m_order.begin(), m_order.end(), slot); // an order that ties oddly: look everywhere
    if (at != m_order.end())
        m_order.erase(at);
}

bool CardSearchIndex::applyChanges(const std::vector<Change> &changes) {
    // Many changes at once (an import, a sync): one sort beats moving each card in the order.
    const bool resort = changes.size() > 64 && changes.size() > m_order.size() / 16;
    for (const auto &[before, after] : changes) {
        if (before) {
            const auto found = m_slotById.constFind(before->itemId());
            if (found == m_slotById.cend() || m_slots[*found].card != before)
                return false;
            const quint32 slot = *found;
            if (!resort)
                removeFromOrder(slot);
            m_slots[slot].card.reset();
            m_staleUnits += m_slots[slot].length + 1;
            m_slotById.erase(found);
        }
        if (after) {
            if (m_slotById.contains(after->itemId()))
                return false;
            const quint32 slot = appendSlot(after);
            m_slotById.insert(after->itemId(), slot);
            if (!resort)
                insertInOrder(slot);
        }
    }
    if (resort)
        sortOrder();
    if (m_staleUnits > m_text.size() / 2)
        compact();
    return true;
}

void CardSearchIndex::compact() {
    std::vector<char16_t> text;
    text.reserve(m_text.size() - m_staleUnits);
    std::vector<Slot> slots;
    slots.reserve(m_slotById.size());
    std::vector<quint32> moved(m_slots.size(), 0);
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        Slot &old = m_slots[slot];
        if (!old.card)
            continue;
        moved[slot] = quint32(slots.size());
        const auto start = quint32(text.size());
        text.insert(text.end(), m_text.begin() + old.start, m_text.begin() + old.start + old.length + 1);
        slots.push_back({std::move(old.card), start, old.length});
    }
    for (quint32 &slot : m_order)
        slot = moved[slot];
    for (quint32 &slot : m_slotById)
        slot = moved[slot];
    m_text = std::move(text);
    m_slots = std::move(slots);
    m_staleUnits = 0;
}

std::vector<quint8> CardSearchIndex::slotsHolding(std::u16string_view word) const {
    std::vector<quint8> holding(m_slots.size(), 0);
    const std::u16string_view text(m_text.data(), m_text.size());
    const auto length = qsizetype(word.size());
    size_t slot = 0;
    qsizetype at = 0;
    // One scan of the whole buffer; after a hit the rest of that card's text is skipped.
    while ((at = UnitSearch::indexOf(text, word, at)) >= 0) {
        while (qsizetype(m_slots[slot].start + m_slots[slot].length) < at)
            ++slot;
        const qsizetype end = qsizetype(m_slots[slot].start + m_slots[slot].length);
        if (at + length <= end) {
            holding[slot] = 1;
            at = end + 1;
        } else {
            ++at; // across the line feed after the card: not in its text
        }
    }
    return holding;
}

QList<XCardPtr> CardSearchIndex::cards(const MLabel &label, const Query &query) const {
    std::vector<quint8> matched;
    const qsizetype wordCount = query.foldedWords.size();
    for (qsizetype i = 0; i < wordCount; ++i) {
        const QString &word = query.foldedWords.at(i);
        // A word that folds to nothing (marks only) matches nothing.
        if (word.isEmpty())
            return {};
        const std::vector<quint8> holding =
            slotsHolding(std::u16string_view(QStringView(word).utf16(), size_t(word.size())));
        const QSet<qint32> *labels = i < query.labelsHoldingWord.size() && !query.labelsHoldingWord.at(i).isEmpty()
                                         ? &query.labelsHoldingWord.at(i)
                                         : nullptr;
        if (i == 0)
            matched.assign(m_slots.size(), 1);
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (!matched[slot] || holding[slot])
                continue;
            const XCard *card = m_slots[slot].card.get();
            bool byLabel = false;
            if (labels && card && card->hasLabelIds()) {
                const QList<qint32> ids = card->labelIds();
                byLabel = std::any_of(ids.begin(), ids.end(), [&](qint32 id) { return labels->contains(id); });
            }
            matched[slot] = byLabel;
        }
    }
    QList<XCardPtr> result;
    // One allocation: a short query keeps most cards.
    result.reserve(wordCount > 0 ? qsizetype(std::count(matched.begin(), matched.end(), quint8(1))) : count());
    // The order visits cards all over the heap: ask for a card's memory a few steps ahead, so
    // that the label's test and the copy below find it in the cache.
    constexpr size_t ahead = 8;
    for (size_t at = 0; at < m_order.size(); ++at) {
        if (at + ahead < m_order.size())
            __builtin_prefetch(m_slots[m_order[at + ahead]].card.get());
        const quint32 slot = m_order[at];
        if (wordCount > 0 && !matched[slot])
            continue;
        const XCardPtr &card = m_slots[slot].card;
        if (label.containsCard(*card))
            result.append(card);
    }
    return result;
}
