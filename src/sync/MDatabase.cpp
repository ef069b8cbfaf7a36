/*
 * Turns a database model into the texts and colour codes of a list row. The constructor reads the
 * model once and keeps copies, so an object shows the moment it was made and a changed model needs
 * a new one. The summary is derived last because it reuses the cloud name and cloud state worked
 * out before it.
 */
#include "sync/MDatabase.h"

#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "storage/DatabaseUtils.h"
#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "sync/DatabaseModel.h"

namespace {
constexpr qint64 normalColor = 0;
constexpr qint64 warningColor = 1;
} // namespace

MDatabase::MDatabase(const DatabaseModel &model)
    : m_name(model.name()), m_size(model.size()), m_isLoaded(model.isLoaded()), m_canSync(model.canSync()),
      m_isMainDatabase(model.isMainDatabase()) {
    const std::shared_ptr<Cloud> cloud = model.cloud();
    // A database without a cloud is treated as kind "none", which gives it a logo and the "-" name
    // without a special case.
    const QString kind = cloud ? cloud->name() : QStringLiteral("none");
    const bool isNone = CloudFactory::isNoneCloud(kind);
    m_cloudName = isNone || !cloud ? QStringLiteral("-") : cloud->title();
    m_cloudLogo = CloudFactory::cloudLogoForName(kind);
    m_cloudState = cloud ? cloud->stateText() : QString();
    const bool cloudCanSync = cloud && cloud->canSync();
    m_cloudStateColor = cloudCanSync ? normalColor : warningColor;

    // A running sync hides the previous result. With no sync running and no last sync time, the
    // text and its colour keep their initial values.
    if (model.isSyncing()) {
        m_lastSync = Strings::localized(QStringLiteral("synchronizing_message"));
        m_lastSyncColor = normalColor;
    } else if (const auto time = model.lastSyncTime()) {
        const bool failed = model.lastSyncError() != 0;
        m_lastSync = Strings::localized(failed ? QStringLiteral("last_sync_failed_prompt")
                                               : QStringLiteral("last_sync_completed_prompt")) +
                     QStringLiteral(" %1").arg(MiscUtils::timeStringFromDate(*time));
        m_lastSyncColor = failed ? warningColor : normalColor;
    }

    // The first match wins: not loaded, then a sync error, then able to sync, then disabled or the
    // cloud's state. A loaded database that can sync but failed last time therefore shows the
    // error. The warning colour is the default, and only the able-to-sync branch replaces it.
    m_summaryStateColor = warningColor;
    if (!m_isLoaded) {
        m_summaryState = Strings::localized(QStringLiteral("not_loaded_text"));
    } else if (model.lastSyncError() != 0) {
        m_summaryState = model.syncErrorText();
    } else if (m_canSync) {
        m_summaryState = m_cloudName;
        m_summaryStateColor = normalColor;
    } else {
        m_summaryState = isNone ? Strings::localized(QStringLiteral("sync_disabled_state")) : m_cloudState;
    }
    m_hasSyncError = model.hasSyncError();
}

// The main database is the one with the empty name, so it needs a readable text in its place.
QString MDatabase::displayNameFromName(const QString &name) {
    return name.isEmpty() ? Strings::localized(QStringLiteral("main_database_name")) : name;
}

QString MDatabase::databaseState() const {
    if (!m_isLoaded)
        return Strings::localized(QStringLiteral("not_loaded_text"));
    // A negative size is raised to 0 before the cast, since -1 as an unsigned number would read as
    // about 18 quintillion bytes.
    return QStringLiteral("%1 %2").arg(DatabaseUtils::databaseFileNameForName(m_name),
                                       MiscUtils::readableFileSize(quint64(qMax<qint64>(m_size, 0))));
}
