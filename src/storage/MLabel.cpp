/*
 * Gives labels their default behaviour: counting by asking containsCard() about each card,
 * equality over the shown values, and a card order taken from the settings. The base
 * containsCard() accepts nothing, so a subclass has to override it to hold cards. cardComparator()
 * and cardOrderKey() read the same two settings and have to change together, because the key
 * stands for the order.
 */
#include "storage/MLabel.h"

#include "foundation/SettingsModel.h"
#include "storage/Model.h"

MLabel::~MLabel() = default;

void MLabel::calcCardCountWithModel(const Model &model) {
    qint64 count = 0;
    for (const XCardPtr &card : model.cards()) {
        if (containsCard(*card))
            ++count;
    }
    // Also marks the label as counted, which tells a real 0 from a count still to come.
    setCardCount(count);
}

QString MLabel::description() const {
    return QStringLiteral("MLabel '%1' #%2 has %3)").arg(name()).arg(labelId()).arg(cardCount());
}

// isCounted() is compared because an uncounted label reports 0 cards too; without it, a count of 0
// arriving would look like no change.
bool MLabel::isEqual(const MLabel &other) const {
    return labelId() == other.labelId() && name() == other.name() && colorName() == other.colorName() &&
           cardCount() == other.cardCount() && isCounted() == other.isCounted();
}

bool MLabel::containsCard(const XCard &) const {
    return false;
}

QString MLabel::name() const {
    return QStringLiteral("Unknown");
}

QString MLabel::icon() const {
    return QStringLiteral("label");
}

QString MLabel::groupId() const {
    return QStringLiteral("special");
}

MLabel::CardComparator MLabel::cardComparator() const {
    const SettingsModel &settings = SettingsModel::instance();
    return commonComparator(settings.isFavoritesAtTop(), settings.sorting());
}

QString MLabel::cardOrderKey() const {
    const SettingsModel &settings = SettingsModel::instance();
    return (settings.isFavoritesAtTop() ? QStringLiteral("favorites:") : QString()) + settings.sorting();
}

// A sorting text that matches none of the tests below gives titles in ascending order.
MLabel::CardComparator MLabel::commonComparator(bool favoritesAtTop, const QString &sorting) {
    enum class Key { Title, Modified, Created, Size };
    Key key = Key::Title;
    bool descending = false;
    if (sorting == u"title_desc") {
        descending = true;
    } else if (sorting == u"modified_asc" || sorting == u"modified_desc") {
        key = Key::Modified;
        descending = sorting.endsWith(u"desc");
    } else if (sorting == u"created_asc" || sorting == u"created_desc") {
        key = Key::Created;
        descending = sorting.endsWith(u"desc");
    } else if (sorting == u"size_asc" || sorting == u"size_desc") {
        key = Key::Size;
        descending = sorting.endsWith(u"desc");
    }
    return [=](const XCard &a, const XCard &b) -> int {
        // Decided before the key and outside the reversal at the end, so favorites lead in
        // descending orders too.
        if (favoritesAtTop && a.hasStar() != b.hasStar())
            return a.hasStar() ? -1 : 1;
        int result = 0;
        switch (key) {
        case Key::Title:
            // Collation keys made once per card: collating the titles anew would dominate a sort.
            result = a.titleSortKey().compare(b.titleSortKey());
            result = result < 0 ? -1 : (result > 0 ? 1 : 0);
            break;
        case Key::Modified:
            result = compareLong(a.timeStamp(), b.timeStamp());
            break;
        case Key::Created:
            result = compareLong(a.firstStamp(), b.firstStamp());
            break;
        case Key::Size:
            result = compareLong(a.size(), b.size());
            break;
        }
        // For sizes 10 and 20 compareLong() gives -1; "size_desc" turns it into 1, so the card of
        // size 20 comes first.
        return descending ? -result : result;
    };
}
