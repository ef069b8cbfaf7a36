/*
 * Answers from m_recents, an in-memory copy of the JSON text in the current database's
 * configuration. Queries and list edits start at recents(), which drops a copy that belongs to
 * another configuration, parses the text when there is no copy, and hands out a pointer into the
 * cache. Edits change the lists in place, and saveRecents() then writes the whole map back, so an
 * edit without that call would be lost with the cache.
 */
#include "storage/RecentModel.h"

#include "platform/NeverDestroyed.h"
#include "storage/DataSource.h"
#include "storage/DataSourceFactory.h"
#include "storage/DatabaseConfig.h"
#include "storage/Model.h"
#include "storage/StorageConstants.h"

#include <nlohmann/json.hpp>

RecentModel::RecentModel() = default;

RecentModel &RecentModel::instance() {
    static NeverDestroyed<RecentModel> model([] { return RecentModel(); });
    return *model;
}

DataSource &RecentModel::DS() {
    if (!m_dataSource)
        m_dataSource = DataSourceFactory::currentSource();
    return *m_dataSource;
}

QHash<QString, QList<qint32>> *RecentModel::recents() {
    const std::shared_ptr<DatabaseConfig> config = DS().config();
    // lock() gives null once the old configuration is gone, which differs from any live one and so
    // forces a new read.
    if (DS().isDatabaseChanged() || config != m_loadedFrom.lock())
        m_recents.reset();
    if (!m_recents) {
        m_recents.emplace();
        m_loadedFrom = config;
        const std::optional<QString> text =
            config ? config->stringValueForKey(Storage::ConfigKey::recents) : std::nullopt;
        if (text) {
            // With exceptions off, malformed text gives a discarded value, which is not an object,
            // so damaged data reads as no recents.
            const auto json = nlohmann::json::parse(text->toStdString(), nullptr, false);
            if (json.is_object()) {
                for (auto it = json.begin(); it != json.end(); ++it) {
                    // A member that is not an array of numbers reads as an empty list.
                    QList<qint32> ids;
                    if (it.value().is_array()) {
                        for (const auto &entry : it.value()) {
                            if (entry.is_number_integer())
                                ids << qint32(entry.get<qint64>());
                        }
                    }
                    m_recents->insert(QString::fromStdString(it.key()), ids);
                }
            }
        }
    }
    return &*m_recents;
}

void RecentModel::saveRecents() {
    const std::shared_ptr<DatabaseConfig> config = DS().config();
    if (!config)
        return;
    // No cache at this point means eraseData() was called: the key is removed instead of being
    // written as an empty object.
    if (!m_recents) {
        config->removeValueForKey(Storage::ConfigKey::recents);
        return;
    }
    nlohmann::json json = nlohmann::json::object();
    for (auto it = m_recents->cbegin(); it != m_recents->cend(); ++it) {
        nlohmann::json ids = nlohmann::json::array();
        for (qint32 cardId : it.value())
            ids.push_back(cardId);
        json[it.key().toStdString()] = ids;
    }
    config->setStringValue(QString::fromStdString(json.dump()), Storage::ConfigKey::recents);
}

void RecentModel::addRecentCardId(qint32 cardId, const QString &type, qint64 maxCount) {
    QList<qint32> &list = (*recents())[type];
    const qsizetype at = list.indexOf(cardId);
    if (at >= 0) {
        if (at == list.size() - 1)
            return;
        list.removeAt(at);
    }
    // Moving an id has already shortened the list: with maxCount 3, adding 1 to [1, 2, 3] gives
    // [2, 3] and then [2, 3, 1], while adding 4 drops 1 first. A maxCount of 0 still leaves the
    // new id.
    while (!list.isEmpty() && list.size() >= maxCount)
        list.removeFirst();
    list.append(cardId);
    notifyUpdateAsync(Storage::UpdateName::recentsUpdate);
    saveRecents();
}

bool RecentModel::isRecentCardId(qint32 cardId, const QString &type) {
    return recents()->value(type).contains(cardId);
}

QList<qint32> RecentModel::recentCardIds(const QString &type) {
    return recents()->value(type);
}

qint64 RecentModel::indexOfCardId(qint32 cardId, const QString &type) {
    const auto found = recents()->constFind(type);
    if (found == recents()->constEnd())
        return notFound;
    const qsizetype at = found->indexOf(cardId);
    return at < 0 ? notFound : at;
}

void RecentModel::clearRecentType(const QString &type) {
    auto *lists = recents();
    const auto found = lists->find(type);
    if (found == lists->end())
        return;
    // The type stays in the map with an empty list and is saved as an empty array.
    found->clear();
    if (const std::shared_ptr<Model> model = DS().model())
        model->simulateUpdate();
    saveRecents();
}

void RecentModel::eraseData() {
    m_recents.reset();
    saveRecents();
}
