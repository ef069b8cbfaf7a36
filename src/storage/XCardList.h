#pragma once

#include "foundation/XCard.h"
#include "storage/MLabel.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Model;

// The cards of one model that belong to one label, optionally narrowed by a search query and
// sorted. Computed once when made; an immutable snapshot that any thread may read.
class XCardList {
public:
    XCardList() = default;
    // The label's cards in the model's order.
    XCardList(const Model &model, const MLabel &label);
    XCardList(const Model &model, const MLabel &label, const MLabel::CardComparator &comparator);
    // The label's cards matching the query, sorted in the label's order. With a source list only
    // its cards are looked at (narrowing an earlier result while the user types).
    XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList);
    // As above with the given order; none keeps the source order.
    XCardList(const Model &model, const MLabel &label, const QString &searchQuery, const XCardList *sourceList,
              const MLabel::CardComparator &comparator);

    const QList<XCardPtr> &objects() const { return m_objects; }
    qsizetype count() const { return m_objects.size(); }
    XCardPtr cardAtIndex(qsizetype index) const;
    // The position of the first card with that id, or StringUtils::notFound.
    qsizetype indexOfCardWithId(qint32 cardId) const;
    XCardPtr cardWithId(qint32 cardId) const;
    QSet<qsizetype> indexesOfCardsWithIds(const QList<qint32> &cardIds) const;
    // Element-wise card equality (same ids and time stamps, same order).
    bool isEqual(const XCardList &other) const;
    bool operator==(const XCardList &other) const { return isEqual(other); }
    // Identifies which cards, in which versions, whatever the order: MD5 of "id=stamp," by id.
    QString MD5Hash() const;

private:
    // The query's folded words and the settings a search reads, each read once per list.
    struct SearchSettings {
        QStringList foldedWords;
        bool byLabels = false;
        bool searchPasswords = false;
    };
    static SearchSettings searchSettings(const QString &searchQuery);
    // For each word the user labels whose folded name holds it (none unless searching by labels).
    static QList<QSet<qint32>> labelsHoldingWords(const Model &model, const SearchSettings &settings);
    // Keeps the source's cards that the label holds and the query matches, sorted by the comparator
    // (none: in the source's order).
    void build(const Model &model, const MLabel &label, const QString &searchQuery, const QList<XCardPtr> &source,
               const MLabel::CardComparator &comparator);

    QList<XCardPtr> m_objects;
};
