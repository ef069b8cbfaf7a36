#include "storage/CardSearchIndex.h"

#include "foundation/CardSearchText.h"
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

// Calls work(i) for every i in [0, count), on the calling thread and on the pool threads that are
// free now, and answers once every call has returned. The caller takes whatever no helper has
// begun: a busy pool makes the work slower, never stuck. Which thread does a piece varies; what
// each piece does must not depend on it.
void forEachInParallel(qsizetype count, const std::function<void(qsizetype)> &work) {
    struct Shared {
        std::atomic<qsizetype> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        qsizetype done = 0;
    };
    const auto shared = std::make_shared<Shared>();
    // A helper that begins after the last piece was handed out touches only the shared counters:
    // the caller may have returned, and `work` with it.
    const auto run = [shared, &work, count] {
        for (qsizetype i; (i = shared->next.fetch_add(1)) < count;) {
            work(i);
            std::lock_guard lock(shared->mutex);
            if (++shared->done == count)
                shared->finished.notify_all();
        }
    };
    const qsizetype helpers = std::min<qsizetype>(count, QThread::idealThreadCount()) - 1;
    for (qsizetype i = 0; i < helpers; ++i) {
        if (!QThreadPool::globalInstance()->tryStart(run))
            break;
    }
    run();
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == count; });
}

} // namespace

CardSearchIndex::CardSearchIndex(const QList<XCardPtr> &cards, bool searchPasswords, const QString &orderKey,
                                 const MLabel::CardComparator &comparator)
    : m_searchPasswords(searchPasswords), m_orderKey(orderKey), m_comparator(comparator) {
    // Each piece folds its cards into a text of its own, then copies it to its place in the one
    // buffer: the result does not depend on which thread did what.
    struct Piece {
        std::vector<char16_t> text;
        std::vector<quint32> lengths;
        std::vector<qint32> ids; // read here, where the card is in the cache
        size_t start = 0;        // of the piece's text in m_text
    };
    const qsizetype cardCount = cards.size();
    std::vector<Piece> pieces(size_t((cardCount + chunkCards - 1) / chunkCards));
    forEachInParallel(qsizetype(pieces.size()), [&](qsizetype at) {
        Piece &piece = pieces[size_t(at)];
        const qsizetype end = std::min(cardCount, (at + 1) * chunkCards);
        piece.lengths.reserve(size_t(end - at * chunkCards));
        piece.ids.reserve(size_t(end - at * chunkCards));
        // About what a card with a few fields folds to: most pieces never grow their text.
        piece.text.reserve(size_t(end - at * chunkCards) * 192);
        for (qsizetype i = at * chunkCards; i < end; ++i) {
            const XCard &card = *cards.at(i);
            const size_t start = piece.text.size();
            CardSearchText::appendFolded(card, m_searchPasswords, piece.text);
            piece.lengths.push_back(quint32(piece.text.size() - start));
            piece.text.push_back(u'\n');
            piece.ids.push_back(card.itemId());
            // Whatever the order reads of a card (a title's collation key) is made here, on this
            // thread, rather than during the sort.
            if (m_comparator)
                m_comparator(card, card);
        }
    });
    size_t units = 0;
    for (Piece &piece : pieces) {
        piece.start = units;
        units += piece.text.size();
    }
    m_text.resize(units);
    m_slots.resize(size_t(cardCount));
    forEachInParallel(qsizetype(pieces.size()), [&](qsizetype at) {
        Piece &piece = pieces[size_t(at)];
        std::copy(piece.text.begin(), piece.text.end(), m_text.begin() + qsizetype(piece.start));
        auto start = quint32(piece.start);
        qsizetype i = at * chunkCards;
        for (const quint32 length : piece.lengths) {
            m_slots[size_t(i)] = {cards.at(i), start, length};
            start += length + 1;
            ++i;
        }
        piece.text = {}; // freed at once: the peak stays near one copy of the text
    });
    m_slotById.reserve(cardCount);
    quint32 slot = 0;
    for (const Piece &piece : pieces) {
        for (const qint32 id : piece.ids)
            m_slotById.insert(id, slot++);
    }
    sortOrder();
}

quint32 CardSearchIndex::appendSlot(const XCardPtr &card) {
    const auto start = quint32(m_text.size());
    CardSearchText::appendFolded(*card, m_searchPasswords, m_text);
    const auto length = quint32(m_text.size() - start);
    m_text.push_back(u'\n');
    m_slots.push_back({card, start, length});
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
    // Slots are in the order the cards came: a stable sort keeps it for ties. Pieces are sorted on
    // their own, then merged pairwise (a merge takes the left piece's card first on a tie): the same
    // order as one stable sort, whichever thread sorts what.
    const auto before = [this](quint32 a, quint32 b) { return precedes(a, b); };
    const auto size = qsizetype(m_order.size());
    const qsizetype pieces = (size + chunkCards - 1) / chunkCards;
    forEachInParallel(pieces, [&](qsizetype at) {
        std::stable_sort(m_order.begin() + at * chunkCards, m_order.begin() + std::min(size, (at + 1) * chunkCards),
                         before);
    });
    std::vector<quint32> merged(m_order.size());
    for (qsizetype width = chunkCards; width < size; width *= 2) {
        forEachInParallel((size + 2 * width - 1) / (2 * width), [&](qsizetype at) {
            const qsizetype first = at * 2 * width;
            const qsizetype middle = std::min(size, first + width);
            const qsizetype last = std::min(size, first + 2 * width);
            std::merge(m_order.begin() + first, m_order.begin() + middle, m_order.begin() + middle,
                       m_order.begin() + last, merged.begin() + first, before);
        });
        m_order.swap(merged);
    }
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
