#include "storage/XCardList.h"

#include "foundation/SearchUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "storage/Model.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

XCardList::XCardList(const Model &model, const MLabel &label) {
    build(model, label, QString(), model.cards(), {});
}

XCardList::XCardList(const Model &model, const MLabel &label, const MLabel::CardComparator &comparator) {
    build(model, label, QString(), model.cards(), comparator);
}

XCardList::XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList) {
    // An order that has a name is kept by the model's search index: a keystroke scans its text and
    // walks its order.
    const QString orderKey = label.cardOrderKey();
    if (orderKey.isEmpty()) {
        build(model, label, searchQuery, sourceList ? sourceList->objects() : model.cards(), label.cardComparator());
        return;
    }
    const SearchSettings settings = searchSettings(searchQuery);
    const CardSearchIndex::Query query{settings.foldedWords, labelsHoldingWords(model, settings)};
    const QList<XCardPtr> found =
        model.searchCards(label, query, settings.searchPasswords, orderKey, label.cardComparator());
    if (!sourceList) {
        m_objects = found;
        return;
    }
    // Narrowing: of the cards found, those the source holds, already in the label's order. Scanning
    // the index costs less than reading the source's cards one by one.
    const QList<XCardPtr> &source = sourceList->objects();
    // A source from the same index holds every card found, in the same order: one walk over both.
    bool holdsAllInOrder = true;
    qsizetype at = 0;
    for (const XCardPtr &card : found) {
        while (at < source.size() && source.at(at) != card)
            ++at;
        if (at == source.size()) {
            holdsAllInOrder = false;
            break;
        }
        ++at;
    }
    if (holdsAllInOrder) {
        m_objects = found;
        return;
    }
    std::unordered_set<const XCard *> inSource;
    inSource.reserve(size_t(source.size()));
    for (const XCardPtr &card : source)
        inSource.insert(card.get());
    QList<XCardPtr> objects;
    for (const XCardPtr &card : found) {
        if (inSource.count(card.get()))
            objects.append(card);
    }
    m_objects = std::move(objects);
}

XCardList::XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList,
                     const MLabel::CardComparator &comparator) {
    build(model, label, searchQuery, sourceList ? sourceList->objects() : model.cards(), comparator);
}

XCardList::SearchSettings XCardList::searchSettings(const QString &searchQuery) {
    SearchSettings settings;
    // The settings are read once per list: a read goes to the settings store, too slow per card.
    // Whether hidden values are searched also names the text the search index holds.
    settings.searchPasswords = SettingsModel::instance().isSearchPasswords();
    const QStringList words = searchQuery.isEmpty() ? QStringList() : SearchUtils::searchWordsFromQuery(searchQuery);
    if (words.isEmpty())
        return settings;
    settings.foldedWords = XCard::foldedSearchWordTexts(words);
    settings.byLabels = SettingsModel::instance().isSearchByLabels();
    return settings;
}

QList<QSet<qint32>> XCardList::labelsHoldingWords(const Model &model, const SearchSettings &settings) {
    const QStringList &folded = settings.foldedWords;
    // Each label's name folded once for the whole list, and for each word the labels holding it.
    QList<QSet<qint32>> labelsHoldingWord(folded.size());
    if (settings.byLabels) {
        for (const XLabelPtr &userLabel : model.labels()) {
            const QString name = StringUtils::easyFolded(userLabel->name());
            for (qsizetype i = 0; i < folded.size(); ++i) {
                if (!folded.at(i).isEmpty() && name.contains(folded.at(i)))
                    labelsHoldingWord[i].insert(userLabel->itemId());
            }
        }
    }
    return labelsHoldingWord;
}

void XCardList::build(const Model &model, const MLabel &label, const QString &searchQuery,
                      const QList<XCardPtr> &source, const MLabel::CardComparator &comparator) {
    const SearchSettings settings = searchSettings(searchQuery);
    const QStringList &folded = settings.foldedWords;
    const bool searching = !folded.isEmpty();
    const bool searchPasswords = settings.searchPasswords;
    const QList<QSet<qint32>> labelsHoldingWord = labelsHoldingWords(model, settings);

    // Filter and sort plain pointers with their positions: the shared pointers are copied only once,
    // into the result, instead of on every move of the sort.
    struct Entry {
        const XCard *card;
        qsizetype index;
    };
    std::vector<Entry> kept;
    kept.reserve(size_t(source.size()));
    for (qsizetype i = 0; i < source.size(); ++i) {
        const XCard &card = *source.at(i);
        if (!label.containsCard(card))
            continue;
        if (searching && !card.satisfiesToFoldedSearchWords(folded, labelsHoldingWord, searchPasswords))
            continue;
        kept.push_back({&card, i});
    }
    // A narrowed list keeps its source's order, mostly the same one: check before sorting again.
    const auto precedes = [&comparator](const Entry &a, const Entry &b) { return comparator(*a.card, *b.card) < 0; };
    if (comparator && !std::is_sorted(kept.begin(), kept.end(), precedes))
        std::sort(kept.begin(), kept.end(), precedes);
    QList<XCardPtr> objects;
    objects.reserve(qsizetype(kept.size()));
    for (const Entry &entry : kept)
        objects.append(source.at(entry.index));
    m_objects = std::move(objects);
}

XCardPtr XCardList::cardAtIndex(qsizetype index) const {
    if (index < 0 || index >= m_objects.size())
        return nullptr;
    return m_objects.at(index);
}

qsizetype XCardList::indexOfCardWithId(qint32 cardId) const {
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->itemId() == cardId)
            return i;
    }
    return StringUtils::notFound;
}

XCardPtr XCardList::cardWithId(qint32 cardId) const {
    const qsizetype index = indexOfCardWithId(cardId);
    return index == StringUtils::notFound ? nullptr : m_objects.at(index);
}

QSet<qsizetype> XCardList::indexesOfCardsWithIds(const QList<qint32> &cardIds) const {
    const QSet<qint32> wanted(cardIds.begin(), cardIds.end());
    QSet<qsizetype> indexes;
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (wanted.contains(m_objects[i]->itemId()))
            indexes.insert(i);
    }
    return indexes;
}

bool XCardList::isEqual(const XCardList &other) const {
    return std::equal(m_objects.begin(), m_objects.end(), other.m_objects.begin(), other.m_objects.end(),
                      [](const XCardPtr &a, const XCardPtr &b) { return a->isEqual(*b); });
}

QString XCardList::MD5Hash() const {
    QList<qint32> ids;
    ids.reserve(m_objects.size());
    for (const XCardPtr &card : m_objects)
        ids << card->itemId();
    std::sort(ids.begin(), ids.end());
    QString text;
    for (qint32 cardId : ids)
        text += QStringLiteral("%1=%2,").arg(cardId).arg(cardWithId(cardId)->timeStamp());
    return StringUtils::md5Hash(text);
}
