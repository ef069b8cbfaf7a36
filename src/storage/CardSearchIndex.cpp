#include "storage/CardSearchIndex.h"

#include "foundation/CardSearchText.h"
#include "foundation/ParallelLoop.h"
#include "foundation/UnitSearch.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// Cards per piece of work when many are folded or sorted at once: large enough that handing pieces
// out costs nothing next to them, small enough that several threads share a database of 10,000.
constexpr qsizetype chunkCards = 1024;

// Threads that make or sort an index: all cores but one, which stays with the open (or the
// interface) that goes on meanwhile.
int buildThreads() {
    return std::max(1, QThread::idealThreadCount() - 1);
}

// A card in the order being sorted: the sort compares the cards read from here, not through the
// slots.
struct Entry {
    const XCard *card;
    quint32 slot;
};

// Sorts the entries whose pieces of chunkCards entries are each sorted already: the pieces are
// merged pairwise (a merge takes the left piece's entry first on a tie), which gives the order of
// one stable sort, whichever thread merges what.
template <typename Before> void mergeSortedPieces(std::vector<Entry> &entries, const Before &before) {
    const auto size = qsizetype(entries.size());
    std::vector<Entry> merged(entries.size());
    for (qsizetype width = chunkCards; width < size; width *= 2) {
        // Each merge is cut into parts of its output, so that the last merges, which hold most
        // cards, are shared by every thread too. A part begins where a stable merge would have
        // written that many entries: it takes a left entry first unless the right one precedes it.
        const qsizetype partsPerMerge = 2 * width / chunkCards;
        const qsizetype merges = (size + 2 * width - 1) / (2 * width);
        ParallelLoop::forEach(buildThreads(), merges * partsPerMerge, [&](qsizetype task) {
            const qsizetype first = task / partsPerMerge * 2 * width;
            const qsizetype middle = std::min(size, first + width);
            const qsizetype last = std::min(size, first + 2 * width);
            const qsizetype from = std::min(last - first, task % partsPerMerge * chunkCards);
            const qsizetype to = std::min(last - first, from + chunkCards);
            if (from == to)
                return;
            const auto left = entries.begin() + first;
            const auto right = entries.begin() + middle;
            const qsizetype leftSize = middle - first;
            const qsizetype rightSize = last - middle;
            // How many of the first `taken` entries merged come from the left.
            const auto fromLeft = [&](qsizetype taken) {
                qsizetype low = std::max<qsizetype>(0, taken - rightSize);
                qsizetype high = std::min(taken, leftSize);
                while (low < high) {
                    const qsizetype mid = low + (high - low) / 2;
                    if (!before(right[taken - mid - 1], left[mid]))
                        low = mid + 1; // left[mid] is among the first `taken`
                    else
                        high = mid;
                }
                return low;
            };
            const qsizetype leftFrom = fromLeft(from);
            const qsizetype leftTo = fromLeft(to);
            std::merge(left + leftFrom, left + leftTo, right + (from - leftFrom), right + (to - leftTo),
                       merged.begin() + first + from, before);
        });
        entries.swap(merged);
    }
}

// A stable sort of the entries: pieces sorted on several cores, then merged.
template <typename Before> void stableSort(std::vector<Entry> &entries, const Before &before) {
    const auto size = qsizetype(entries.size());
    ParallelLoop::forEach(buildThreads(), (size + chunkCards - 1) / chunkCards, [&](qsizetype at) {
        std::stable_sort(entries.begin() + at * chunkCards, entries.begin() + std::min(size, (at + 1) * chunkCards),
                         before);
    });
    mergeSortedPieces(entries, before);
}

std::vector<quint32> slotsOf(const std::vector<Entry> &entries) {
    std::vector<quint32> slots(entries.size());
    for (size_t at = 0; at < entries.size(); ++at)
        slots[at] = entries[at].slot;
    return slots;
}

} // namespace

CardSearchIndex::CardSearchIndex(const QList<XCardPtr> &cards, bool searchPasswords, const QString &orderKey,
                                 const MLabel::CardComparator &comparator)
    : m_searchPasswords(searchPasswords), m_orderKey(orderKey), m_comparator(comparator) {
    // Each piece of cards folds its texts into a chunk of its own, which stays where it was made:
    // the result does not depend on which thread did what, and no text is copied twice.
    const qsizetype cardCount = cards.size();
    m_chunks.resize(size_t((cardCount + chunkCards - 1) / chunkCards));
    m_slots.resize(size_t(cardCount));
    std::vector<Entry> entries(static_cast<size_t>(cardCount));
    const auto before = [this](const Entry &a, const Entry &b) { return m_comparator(*a.card, *b.card) < 0; };
    ParallelLoop::forEach(buildThreads(), qsizetype(m_chunks.size()), [&](qsizetype at) {
        Chunk &chunk = m_chunks[size_t(at)];
        const qsizetype first = at * chunkCards;
        const qsizetype end = std::min(cardCount, first + chunkCards);
        chunk.firstSlot = quint32(first);
        // About what a card with a few fields folds to: most chunks never grow their text.
        chunk.text.reserve(size_t(end - first) * 160);
        for (qsizetype i = first; i < end; ++i) {
            const XCardPtr &card = cards.at(i);
            const auto start = quint32(chunk.text.size());
            CardSearchText::appendFolded(*card, m_searchPasswords, chunk.text);
            m_slots[size_t(i)] = {card, start, quint32(chunk.text.size() - start)};
            chunk.text.push_back(u'\n');
            entries[size_t(i)] = {card.get(), quint32(i)};
        }
        // The piece is sorted while its cards are in this core's cache, and what the order reads of
        // a card (a title's collation key) is made here, on this thread.
        if (m_comparator)
            std::stable_sort(entries.begin() + first, entries.begin() + end, before);
    });
    for (const Chunk &chunk : m_chunks)
        m_textUnits += chunk.text.size();
    if (m_comparator)
        mergeSortedPieces(entries, before);
    m_order = slotsOf(entries);
}

QList<XCardPtr> CardSearchIndex::labelCards(const QList<XCardPtr> &cards, const MLabel &label,
                                            const MLabel::CardComparator &comparator) {
    std::vector<Entry> entries;
    entries.reserve(size_t(cards.size()));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (label.containsCard(*cards.at(i)))
            entries.push_back({cards.at(i).get(), quint32(i)});
    }
    if (comparator) {
        // As the index sorts: pieces on several cores, merged stably, so that ties come as they did.
        const auto before = [&comparator](const Entry &a, const Entry &b) { return comparator(*a.card, *b.card) < 0; };
        stableSort(entries, before);
    }
    QList<XCardPtr> result;
    result.reserve(qsizetype(entries.size()));
    for (const Entry &entry : entries)
        result.append(cards.at(entry.slot));
    return result;
}

quint32 CardSearchIndex::appendSlot(const XCardPtr &card) {
    const auto slot = quint32(m_slots.size());
    if (m_chunks.empty())
        m_chunks.push_back({{}, slot});
    std::vector<char16_t> &text = m_chunks.back().text;
    const size_t before = text.size();
    const auto start = quint32(before);
    CardSearchText::appendFolded(*card, m_searchPasswords, text);
    const auto length = quint32(text.size() - start);
    text.push_back(u'\n');
    m_textUnits += text.size() - before;
    m_slots.push_back({card, start, length});
    return slot;
}

bool CardSearchIndex::precedes(quint32 a, quint32 b) const {
    return m_comparator && m_comparator(*m_slots[a].card, *m_slots[b].card) < 0;
}

void CardSearchIndex::sortOrder() {
    std::vector<Entry> entries;
    entries.reserve(m_slots.size());
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].card)
            entries.push_back({m_slots[slot].card.get(), slot});
    }
    if (m_comparator) {
        // Entries are in the order the cards came: a stable sort keeps it for ties.
        const auto before = [this](const Entry &a, const Entry &b) { return m_comparator(*a.card, *b.card) < 0; };
        stableSort(entries, before);
    }
    m_order = slotsOf(entries);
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
    if (changes.empty())
        return true;
    ensureSlotsById();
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
    if (m_staleUnits > m_textUnits / 2)
        compact();
    return true;
}

void CardSearchIndex::ensureSlotsById() {
    if (m_hasSlotsById)
        return;
    m_slotById.reserve(qsizetype(m_slots.size()));
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].card)
            m_slotById.insert(m_slots[slot].card->itemId(), slot);
    }
    m_hasSlotsById = true;
}

void CardSearchIndex::compact() {
    Chunk chunk;
    chunk.text.reserve(m_textUnits - m_staleUnits);
    std::vector<Slot> slots;
    slots.reserve(size_t(m_slotById.size()));
    std::vector<quint32> moved(m_slots.size(), 0);
    size_t at = 0; // the chunk of the slot
    for (quint32 slot = 0; slot < m_slots.size(); ++slot) {
        while (at + 1 < m_chunks.size() && m_chunks[at + 1].firstSlot <= slot)
            ++at;
        Slot &old = m_slots[slot];
        if (!old.card)
            continue;
        moved[slot] = quint32(slots.size());
        const auto start = quint32(chunk.text.size());
        const auto text = m_chunks[at].text.begin() + old.start;
        chunk.text.insert(chunk.text.end(), text, text + old.length + 1);
        slots.push_back({std::move(old.card), start, old.length});
    }
    for (quint32 &slot : m_order)
        slot = moved[slot];
    for (quint32 &slot : m_slotById)
        slot = moved[slot];
    m_textUnits = chunk.text.size();
    m_chunks.clear();
    m_chunks.push_back(std::move(chunk));
    m_slots = std::move(slots);
    m_staleUnits = 0;
}

std::vector<quint8> CardSearchIndex::slotsHolding(std::u16string_view word) const {
    std::vector<quint8> holding(m_slots.size(), 0);
    const auto length = qsizetype(word.size());
    // One scan of each chunk; after a hit the rest of that card's text is skipped. Each chunk marks
    // its own slots only.
    const auto scan = [&](qsizetype at) {
        const Chunk &chunk = m_chunks[size_t(at)];
        const std::u16string_view text(chunk.text.data(), chunk.text.size());
        size_t slot = chunk.firstSlot;
        qsizetype from = 0;
        while ((from = UnitSearch::indexOf(text, word, from)) >= 0) {
            while (qsizetype(m_slots[slot].start + m_slots[slot].length) < from)
                ++slot;
            const qsizetype end = qsizetype(m_slots[slot].start + m_slots[slot].length);
            if (from + length <= end) {
                holding[slot] = 1;
                from = end + 1;
            } else {
                ++from; // across the line feed after the card: not in its text
            }
        }
    };
    // Scanning the text of many thousand cards costs a few milliseconds: spread over the cores. A few
    // chunks are scanned here, where handing them out would cost more than it saves.
    constexpr size_t chunksScannedHere = 16;
    if (m_chunks.size() > chunksScannedHere) {
        ParallelLoop::forEach(QThread::idealThreadCount(), qsizetype(m_chunks.size()), scan);
    } else {
        for (size_t at = 0; at < m_chunks.size(); ++at)
            scan(qsizetype(at));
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
