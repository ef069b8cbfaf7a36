#include "ExpiringCardsModel.h"

std::optional<QString> ExpiringCardsModel::warningHash(qint64 warnDays, const QString &listHash,
                                                       const QString &storedHash) {
    // An empty list keeps the stored hash, so a set that empties and comes back unchanged is not
    // warned about again.
    if (warnDays == 0 || listHash.isEmpty() || listHash == storedHash)
        return std::nullopt;
    return listHash;
}
