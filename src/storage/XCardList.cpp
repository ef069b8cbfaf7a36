#include "storage/XCardList.h"

#include "foundation/SearchUtils.h"
#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "storage/Model.h"

#include <algorithm>
#include <vector>

XCardList::XCardList(const Model &model, const MLabel &label) {
    build(model, label, QString(), nullptr, {});
}

XCardList::XCardList(const Model &model, const MLabel &label, const MLabel::CardComparator &comparator) {
    build(model, label, QString(), nullptr, comparator);
}

XCardList::XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList) {
    build(model, label, searchQuery, sourceList, label.cardComparator());
}

XCardList::XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList,
                     const MLabel::CardComparator &comparator) {
    build(model, label, searchQuery, sourceList, comparator);
}

void XCardList::build(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList,
                      const MLabel::CardComparator &comparator) {
    const QStringList words = searchQuery.isEmpty() ? QStringList() : SearchUtils::searchWordsFromQuery(searchQuery);
    const QList<XCardPtr> source = sourceList ? sourceList->objects() : model.cards();
    const bool searching = !words.isEmpty();
    // The settings are read once per list: a read goes to the settings store, too slow per card.
    const bool byLabels = searching && SettingsModel::instance().isSearchByLabels();
    const bool searchPasswords = searching && SettingsModel::instance().isSearchPasswords();
    const QStringList folded = XCard::foldedSearchWordTexts(words);
    const QStringList noLabelNames;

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
        // The card's own text first: the label names are looked up only when it does not suffice.
        if (searching && !card.satisfiesToFoldedSearchWords(folded, noLabelNames, searchPasswords) &&
            !(byLabels && card.hasLabelIds() &&
              card.satisfiesToFoldedSearchWords(folded, model.cardLabelNames(card), searchPasswords)))
            continue;
        kept.push_back({&card, i});
    }
    if (comparator) {
        std::sort(kept.begin(), kept.end(),
                  [&comparator](const Entry &a, const Entry &b) { return comparator(*a.card, *b.card) < 0; });
    }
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
