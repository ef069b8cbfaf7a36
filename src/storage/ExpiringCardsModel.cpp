/*
 * Boils the current database's expiring cards down to one hash and compares it with the hash kept
 * in that database's configuration. shouldWarnExpiringCards gathers the setting, the card list and
 * the stored hash, leaves the decision to warningHash and writes back the hash it returns. The
 * rule itself reads no settings and stores nothing, so it can be run on plain values.
 */
#include "storage/ExpiringCardsModel.h"

#include "foundation/SettingsModel.h"
#include "foundation/StringUtils.h"
#include "platform/NeverDestroyed.h"
#include "storage/BuiltInLabel.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseConfig.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"
#include "storage/XCardList.h"

#include <algorithm>
#include <utility>
#include <vector>

bool ExpiringCardsModel::shouldWarnExpiringCards() {
    // The source is fetched once and kept; its model and configuration are asked for again on each
    // call.
    static NeverDestroyed<std::shared_ptr<DataSource>> source([] { return DataSourceFactory::currentSource(); });
    const qint64 warnDays = SettingsModel::instance().warnExpiringCards();
    if (warnDays == 0)
        return false;
    const auto model = (*source)->model();
    const auto config = (*source)->config();
    if (!model || !config)
        return false;
    const XCardList expiring(*model, BuiltInLabel(*model, LabelId::expiring));
    const QString stored = config->stringValueForKey(Storage::ConfigKey::expiringCardsHash).value_or(QString());
    // No cards must give an empty string, not the hash of an empty list, because warningHash reads
    // empty as nothing to warn about.
    const std::optional<QString> hash =
        warningHash(warnDays, expiring.count() > 0 ? expiring.MD5Hash() : QString(), stored);
    if (!hash)
        return false;
    config->setStringValue(*hash, Storage::ConfigKey::expiringCardsHash);
    return true;
}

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
    // Sorting removes the list's order: cards 7 (stamp 20) and 3 (stamp 10) give "3=10,7=20,"
    // whichever comes first.
    std::sort(versions.begin(), versions.end());
    QString text;
    for (const auto &[itemId, stamp] : versions)
        text += QStringLiteral("%1=%2,").arg(itemId).arg(stamp);
    return StringUtils::md5Hash(text);
}
