/*
 * Decides whether a list of expiring cards calls for a new warning: the cards' ids and time stamps
 * are hashed and compared with the stored hash. A returned hash means warn, none means stay
 * silent.
 */
#include "tools/ExpiringCardsModel.h"

#include "foundation/StringUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

std::optional<QString> ExpiringCardsModel::warningHash(qint64 warnDays, const QString &listHash,
                                                       const QString &storedHash) {
    // An empty list keeps the stored hash, so a set that empties and comes back unchanged is not
    // warned about again.
    if (warnDays == 0 || listHash.isEmpty() || listHash == storedHash)
        return std::nullopt;
    return listHash;
}

std::optional<QString> ExpiringCardsModel::warningHash(qint64 warnDays, const QList<XCardPtr> &expiringCards,
                                                       const QString &storedHash) {
    return warningHash(warnDays, cardsHash(expiringCards), storedHash);
}

QString ExpiringCardsModel::cardsHash(const QList<XCardPtr> &cards) {
    if (cards.isEmpty())
        return QString();
    std::vector<std::pair<qint32, qint64>> versions;
    versions.reserve(size_t(cards.size()));
    for (const XCardPtr &card : cards)
        versions.emplace_back(card->itemId(), card->timeStamp());
    // Sorting keeps the list's order out of the hash: cards 7 and 3 with stamps 200 and 100 give
    // "3=100,7=200," either way. A changed stamp changes the text and so leads to a new warning.
    std::sort(versions.begin(), versions.end());
    QString text;
    for (const auto &[itemId, stamp] : versions)
        text += QStringLiteral("%1=%2,").arg(itemId).arg(stamp);
    return StringUtils::md5Hash(text);
}
