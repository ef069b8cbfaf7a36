#include "foundation/XDatabase.h"

#include "foundation/ParallelLoop.h"
#include "foundation/XArena.h"
#include "foundation/XCardBuilder.h"
#include "foundation/XParser.h"
#include "foundation/XText.h"
#include "foundation/XWriter.h"
#include "platform/HeapMemory.h"
#include "platform/Strings.h"

#include <QFile>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <limits>
#include <vector>

XDatabase::XDatabase() : m_root(XElement::create(rootElementName)) {}

XDatabase::XDatabase(std::shared_ptr<XElement> root) : m_root(std::move(root)) {
    Q_ASSERT(m_root);
}

XElement &XDatabase::mutableRoot() {
    m_cardsScored = false;
    if (m_root.use_count() > 1)
        m_root = m_root->copy();
    return *m_root;
}

const std::shared_ptr<XElement> &XDatabase::flushed() const {
    if (!m_removed.isEmpty()) {
        // Unshared since the delete that noted the removals: nobody holds the root in between.
        if (m_root.use_count() > 1)
            m_root = m_root->copy();
        m_root->removeChildren(m_removed);
        m_removed.clear();
    }
    return m_root;
}

XDatabase::Index &XDatabase::index() {
    if (!m_index) {
        flushed();
        Index index;
        const int count = m_root->childCount();
        index.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (const XElement *element = m_root->nodeAt(i)->asElement())
                index.insert(XItem::itemIdForElement(*element), element);
        }
        m_index = std::move(index);
    }
    return *m_index;
}

void XDatabase::populate() {
    QFile file(seedResource);
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "XDatabase::populate", "the seed document is part of the application");
    Q_UNUSED(opened);
    Error error;
    std::shared_ptr<XElement> root = XParser::parse(file.readAll(), &error);
    Q_ASSERT_X(root, "XDatabase::populate", qPrintable(error.description));
    if (!root)
        root = XElement::create(rootElementName);
    localizeElement(*root);
    m_root = std::move(root);
    m_cardsScored = false;
    m_removed.clear();
    resetIndex();
}

void XDatabase::localizeElement(XElement &element) {
    for (int i = 0; i < element.attributeCount(); ++i) {
        if (auto localized = localizedString(element.attributeValueAt(i).toString()))
            element.setAttributeValueAt(i, *localized);
    }
    for (int i = 0; i < element.childCount(); ++i) {
        const XNodePtr &child = element.childAt(i);
        if (child->isElement()) {
            localizeElement(*element.mutableElementAt(i));
        } else if (child->isText()) {
            if (auto localized = localizedString(element.text())) {
                // The element now holds just this one text node.
                element.setText(*localized);
                break;
            }
        }
    }
}

std::optional<QString> XDatabase::localizedString(const QString &string) {
    if (!string.startsWith(localizedPrefix))
        return std::nullopt;
    return Strings::localized(string.mid(localizedPrefix.size()), Strings::databaseTable);
}

QByteArray XDatabase::data() const {
    return XWriter::write(*flushed());
}

bool XDatabase::parseData(const QByteArray &bytes, Error *error) {
    std::shared_ptr<XElement> root = XParser::parse(bytes, error);
    if (!root)
        return false;
    m_root = std::move(root);
    m_cardsScored = false;
    m_removed.clear();
    resetIndex();
    return true;
}

QList<XItemPtr> XDatabase::allItems() const {
    QList<XItemPtr> items;
    const std::shared_ptr<XElement> &root = flushed();
    items.reserve(root->childCount());
    for (const XNodePtr &child : root->children()) {
        if (child->isElement())
            items.append(std::make_shared<const XItem>(std::static_pointer_cast<const XElement>(child)));
    }
    return items;
}

QList<XItemPtr> XDatabase::itemsWithName(QStringView name) const {
    QList<XItemPtr> items;
    for (const XElementPtr &element : flushed()->elementsWithName(name))
        items.append(std::make_shared<const XItem>(element));
    return items;
}

void XDatabase::deleteItemWithId(qint32 itemId) {
    Index &elements = index();
    // Look first, so that a delete of an absent id does not copy a shared root.
    const auto found = elements.equal_range(itemId);
    if (found.first == found.second)
        return;
    // A root held elsewhere is a snapshot from before this delete: it keeps what it holds.
    mutableRoot();
    for (auto it = found.first; it != found.second; ++it)
        m_removed.insert(it.value());
    elements.remove(itemId);
}

void XDatabase::addItem(const XItem &item) {
    // An element noted for removal and put back keeps its new place.
    if (m_removed.contains(item.element().get()))
        flushed();
    mutableRoot().appendChild(item.element());
    if (m_index)
        m_index->insert(item.itemId(), item.element().get());
}

void XDatabase::replaceOldItem(const XItem &oldItem, const XItem &newItem) {
    flushed();
    const qint32 oldId = oldItem.itemId();
    Index &elements = index();
    const QList<const XNode *> found = elements.values(oldId);
    if (found.isEmpty())
        return;
    elements.remove(oldId);
    XElement &root = mutableRoot();
    const XNode *replacement = newItem.element().get();
    const qint32 newId = newItem.itemId();
    for (const XNode *node : found) {
        // Replaced places no longer hold the node: each search finds the next place of a node put twice.
        const int position = root.lastIndexOfChild(node, root.childCount());
        if (position < 0)
            continue;
        root.replaceChildAt(position, newItem.element());
        elements.insert(newId, replacement);
    }
}

bool XDatabase::mergeWithDatabase(const XDatabase &other) {
    // Held, so that merging a document into itself reads a stable list.
    const XElementPtr incomingRoot = other.flushed();
    flushed();

    // Where this document's items stand, by id, with the additions of this merge: the first place of
    // each id, and the further places of the few ids held more than once (an import adds a million
    // ids, and a list per id would cost more than the merge). Replacements keep positions and
    // additions go to the end, so the positions stay right for the whole merge.
    QHash<qint32, int> firstPositions;
    QMultiHash<qint32, int> morePositions;
    firstPositions.reserve(m_root->childCount() + incomingRoot->childCount());
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (const XElement *element = m_root->nodeAt(i)->asElement()) {
            const qint32 itemId = XItem::itemIdForElement(*element);
            if (firstPositions.contains(itemId))
                morePositions.insert(itemId, i);
            else
                firstPositions.insert(itemId, i);
        }
    }
    const auto forEachPosition = [&](qint32 itemId, int first, const auto &visit) {
        visit(first);
        if (morePositions.isEmpty())
            return;
        // QMultiHash gives the latest insertion first; the places go in document order.
        QList<int> more = morePositions.values(itemId);
        std::sort(more.begin(), more.end());
        for (int position : more)
            visit(position);
    };
    // What the merge put in place unscored, and where: the cards among them are scored at the end,
    // together. Until then every place of an id holds the incoming copy put there, whose stamp is
    // the one a later incoming copy of the id must beat.
    struct Placed {
        XElementPtr element;
        qint32 itemId;
        int position;
    };
    std::vector<Placed> placed;
    const auto placeAt = [&](qint32 itemId, int first, const XElementPtr &element) {
        XElement &root = mutableRoot();
        bool isFirst = true;
        forEachPosition(itemId, first, [&](int position) {
            // Each position gets an element of its own, as a document of distinct nodes would have.
            root.replaceChildAt(position, isFirst ? element : element->copy());
            isFirst = false;
        });
    };

    bool changed = false;
    const int incomingCount = incomingRoot->childCount();
    for (int i = 0; i < incomingCount; ++i) {
        const XNode *node = incomingRoot->nodeAt(i);
        if (!node->isElement())
            continue;
        const qint32 itemId = XItem::itemIdForElement(*node->asElement());
        if (itemId == 0)
            continue;
        const XElementPtr incoming = std::static_pointer_cast<const XElement>(incomingRoot->childAt(i));
        const qint64 incomingStamp = incoming->longValueForAttributeName(XItem::timeStampAttribute, 0);
        const auto found = firstPositions.constFind(itemId);
        if (found == firstPositions.constEnd()) {
            addItem(XItem(incoming));
            // Later copies of the id in the other document meet this one as local, so that a document
            // holding an id twice settles on its newest copy in one merge instead of two.
            const int position = m_root->childCount() - 1;
            firstPositions.insert(itemId, position);
            if (!other.m_cardsScored)
                placed.push_back(Placed{incoming, itemId, position});
            changed = true;
            continue;
        }
        // The newest local copy as it stands now decides, so that duplicates on either side resolve to
        // the highest stamp whatever their order; equal stamps keep the local copy.
        const int first = *found;
        qint64 localStamp = std::numeric_limits<qint64>::min();
        forEachPosition(itemId, first, [&](int position) {
            const XElement &local = *m_root->nodeAt(position)->asElement();
            localStamp = std::max(localStamp, local.longValueForAttributeName(XItem::timeStampAttribute, 0));
        });
        if (incomingStamp <= localStamp)
            continue;
        placeAt(itemId, first, incoming);
        if (!other.m_cardsScored)
            placed.push_back(Placed{incoming, itemId, first});
        changed = true;
    }
    // Only what still stands where it was put: a later copy of its id may have replaced it. A document
    // scored as a whole (an import) leaves nothing to score, and nothing is noted for it.
    std::vector<const Placed *> standing;
    for (const Placed &item : placed) {
        if (item.element->hasName(XCard::elementName) &&
            m_root->nodeAt(item.position) == static_cast<const XNode *>(item.element.get()))
            standing.push_back(&item);
    }
    // Scoring passwords is most of the cost of merging many new cards: they are scored on several
    // cores. Each result depends on its card alone, so the document is the same.
    std::vector<XCardPtr> scored(standing.size());
    const auto score = [&](qsizetype i) { scored[size_t(i)] = scoredItem(XItem(standing[size_t(i)]->element)); };
    constexpr qsizetype scoredHere = 64;
    if (qsizetype(standing.size()) > scoredHere) {
        ParallelLoop::forEach(QThread::idealThreadCount(), qsizetype(standing.size()), score);
    } else {
        for (size_t i = 0; i < standing.size(); ++i)
            score(qsizetype(i));
    }
    for (size_t i = 0; i < standing.size(); ++i) {
        if (scored[i])
            placeAt(standing[i]->itemId, standing[i]->position, scored[i]->element());
    }
    // Replacements put new elements in old places: the index is made again when next needed.
    if (changed)
        resetIndex();
    return changed;
}

XItemPtr XDatabase::importAndScoreItem(const XItemPtr &item) {
    if (XCardPtr scored = scoredItem(*item))
        return scored;
    return item;
}

namespace {
// XCard::needsScoring() with each field read in place: a load asks it of every card, and the card's
// memo of field objects would only be thrown away.
bool anyFieldNeedsScoring(const XElement &card) {
    const int count = card.childCount();
    for (int i = 0; i < count; ++i) {
        const XElement *child = card.nodeAt(i)->asElement();
        if (!child || !child->hasName(XField::elementName))
            continue;
        const XField field(std::static_pointer_cast<const XElement>(card.childAt(i)));
        if (field.needsScoring())
            return true;
    }
    return false;
}
} // namespace

XCardPtr XDatabase::scoredItem(const XItem &item, bool keepStamp) {
    if (!item.element()->hasName(XCard::elementName))
        return nullptr;
    const XCard card(item.element());
    std::optional<XCardBuilder> builder;
    if (anyFieldNeedsScoring(*item.element())) {
        builder.emplace(card);
        builder->score();
    }
    // XCard::autofill() is -1 (not decided) for an absent or empty value.
    if (item.element()->attribute(XCard::autofillAttribute).value_or(QStringView()).isEmpty()) {
        if (!builder)
            builder.emplace(card);
        builder->setAutofill(-1);
    }
    if (!builder)
        return nullptr;
    // One millisecond: newer than the copy it was made from, older than any later edit.
    const qint64 stamp = item.timeStamp();
    return builder->buildWithTimeStamp(stamp != 0 && !keepStamp ? XItem::stampAfter(stamp, 1) : stamp);
}

void XDatabase::scoreCompactly() {
    flushed();
    std::vector<int> cards;
    for (int i = 0; i < m_root->childCount(); ++i) {
        const XElement *element = m_root->nodeAt(i)->asElement();
        if (element && element->hasName(XCard::elementName))
            cards.push_back(i);
    }
    if (cards.empty())
        return;
    XElement &root = mutableRoot();
    // A chunk of cards per arena and thread; a round of chunks at a time, so that what a round
    // replaces is freed before the next round.
    constexpr size_t chunk = 1024;
    const int threads = std::max(1, QThread::idealThreadCount());
    const size_t round = chunk * size_t(threads);
    std::vector<XNodePtr> scored(std::min(round, cards.size()));
    for (size_t start = 0; start < cards.size(); start += round) {
        const size_t count = std::min(round, cards.size() - start);
        const qsizetype chunks = qsizetype((count + chunk - 1) / chunk);
        std::fill(scored.begin(), scored.end(), XNodePtr());
        const auto scoreChunk = [&](qsizetype c) {
            std::shared_ptr<XArena> arena;
            const size_t end = std::min(count, size_t(c + 1) * chunk);
            for (size_t i = size_t(c) * chunk; i < end; ++i) {
                const XItem item(std::static_pointer_cast<const XElement>(root.childAt(cards[start + i])));
                const XCardPtr card = scoredItem(item, true);
                if (!card)
                    continue;
                if (!arena)
                    arena = std::make_shared<XArena>();
                scored[i] = arena->share(XElement::copyIntoArena(*arena, *card->element()));
            }
            if (arena)
                arena->endReading();
        };
        ParallelLoop::forEach(threads, chunks, scoreChunk);
        for (size_t i = 0; i < count; ++i) {
            if (scored[i])
                root.replaceChildAt(cards[start + i], std::move(scored[i]));
        }
    }
    resetIndex();
    m_cardsScored = true;
    // The copies replaced, and the builders' copies on the way, are free now: their pages go back
    // before the document is saved, when memory is needed most.
    HeapMemory::releaseFreePages();
}

bool XDatabase::score() {
    flushed();
    bool changed = false;
    for (int i = 0; i < m_root->childCount(); ++i) {
        const XNodePtr &child = m_root->childAt(i);
        const XElement *element = child->asElement();
        if (!element || !element->hasName(XCard::elementName))
            continue;
        const XItem item(std::static_pointer_cast<const XElement>(child));
        if (XCardPtr scored = scoredItem(item)) {
            // In the card's own place only: cards without id (or sharing one) stay distinct.
            mutableRoot().replaceChildAt(i, scored->element());
            changed = true;
        }
    }
    if (changed)
        resetIndex();
    return changed;
}
