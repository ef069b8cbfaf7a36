#pragma once

#include "foundation/XCard.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class Model;

// Ids of the built-in sidebar labels; user labels have the ids of their XLabel records (above 0).
namespace LabelId {
constexpr qint32 allCards = -1;
constexpr qint32 templates = -2;
constexpr qint32 trash = -3;
constexpr qint32 favorites = -5;
constexpr qint32 weakPasswords = -6;
constexpr qint32 samePasswords = -7;
constexpr qint32 expiring = -8;
constexpr qint32 expired = -9;
constexpr qint32 watch = -10;
constexpr qint32 recent = -11;
constexpr qint32 archived = -12;
constexpr qint32 compromisedPasswords = -13;
constexpr qint32 notes = -14;
constexpr qint32 images = -15;
constexpr qint32 files = -16;
constexpr qint32 passwords = -17;
constexpr qint32 creditCards = -18;
constexpr qint32 totp = -19;
} // namespace LabelId

// A sidebar label: a named selection of cards with its own order. Built-in labels have fixed
// negative ids and select by a rule over the card; user labels stand for one XLabel. A label is a
// snapshot: it counts its cards when made (or takes a count made on a worker, or has none yet) and is
// made anew when the model changes.
class MLabel {
public:
    // Orders two cards: negative, zero or positive like a three-way comparison.
    using CardComparator = std::function<int(const XCard &, const XCard &)>;

    virtual ~MLabel();

    // 0 while not counted.
    qint64 cardCount() const { return m_cardCount; }
    // False for a sidebar label whose count is still being made.
    bool isCounted() const { return m_isCounted; }
    // Counts the model's cards for which containsCard() holds.
    virtual void calcCardCountWithModel(const Model &model);

    virtual QString description() const;
    // Same id, name, colour name and count (or both not counted).
    virtual bool isEqual(const MLabel &other) const;
    bool operator==(const MLabel &other) const { return isEqual(other); }

    virtual bool containsCard(const XCard &card) const;
    virtual QString name() const;
    virtual bool isPinToTop() const { return false; }
    virtual qint32 labelId() const { return 0; }
    // An image name.
    virtual QString icon() const;
    virtual std::optional<QString> colorName() const { return std::nullopt; }
    virtual std::optional<QColor> color() const { return std::nullopt; }
    // A built-in label: it cannot be renamed, coloured, pinned or deleted.
    bool isMeta() const { return labelId() < 0; }
    virtual QString groupId() const;
    // What the card list shows when the label holds no card.
    virtual std::optional<QString> emptyText() const { return std::nullopt; }

    // The label's card order, reading the settings it depends on now.
    int compare(const XCard &a, const XCard &b) const { return cardComparator()(a, b); }
    // The same order with the settings read once, for sorting a whole list.
    virtual CardComparator cardComparator() const;
    // Names the order cardComparator() gives, so that the cards sorted once can serve every search
    // until they change; empty when the order cannot be named (then it is sorted each time). A
    // label overriding cardComparator() overrides this as well.
    virtual QString cardOrderKey() const;
    static int compareLong(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

    // Active: not deleted, not a template, not archived.
    static bool isActive(const XCard &card) { return !card.isDeleted() && !card.isTemplate() && !card.isArchived(); }
    // The common order of every label but the recent one, for the given settings.
    static CardComparator commonComparator(bool favoritesAtTop, const QString &sorting);

protected:
    MLabel() = default;
    void setCardCount(qint64 count) {
        m_cardCount = count;
        m_isCounted = true;
    }
    void setUncounted() {
        m_cardCount = 0;
        m_isCounted = false;
    }

private:
    qint64 m_cardCount = 0;
    bool m_isCounted = true;
};
