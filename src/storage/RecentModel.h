#pragma once

#include "foundation/ObservableModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class DatabaseConfig;
class DataSource;

// The cards and templates the user used last, per database: lists of card ids by type ("cards",
// "templates"), oldest first, kept in the current database's configuration under "recents" as a
// JSON object of arrays. The lists are a cache of that value, re-read when the current database
// changes. Main thread.
class RecentModel : public ObservableModel {
public:
    static RecentModel &instance();

    // Moves or appends the id to the end of the list, dropping the oldest beyond maxCount, then
    // posts "recents_update" (main queue) and saves. Nothing happens when it is already the last.
    void addRecentCardId(qint32 cardId, const QString &type, qint64 maxCount);
    bool isRecentCardId(qint32 cardId, const QString &type);
    // The ids of one type, oldest first: one read for a walk over many cards.
    QList<qint32> recentCardIds(const QString &type);
    // The position (0 = oldest), or the largest signed 64-bit value when absent.
    qint64 indexOfCardId(qint32 cardId, const QString &type);
    // Empties the list and asks the current card model to announce a simulated update.
    void clearRecentType(const QString &type);
    // Forgets every list and removes "recents" from the current database's configuration.
    void eraseData();

    static constexpr qint64 notFound = std::numeric_limits<qint64>::max();

private:
    RecentModel();
    DataSource &DS();
    QHash<QString, QList<qint32>> *recents();
    void saveRecents();

    std::shared_ptr<DataSource> m_dataSource;
    std::optional<QHash<QString, QList<qint32>>> m_recents;
    // The configuration the lists were read from: a database model made anew under the same name
    // (after erasing, say) has a new one, and its lists are read again.
    std::weak_ptr<DatabaseConfig> m_loadedFrom;
};
