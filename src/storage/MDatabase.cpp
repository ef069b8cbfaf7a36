/*
 * Works out the display texts and colour codes in the constructor from the model's getters, so
 * that later calls need no model. The cloud values come first because the summary falls back on
 * the cloud's name, its state text and the check for no cloud.
 */
#include "storage/MDatabase.h"

#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "storage/DatabaseModel.h"
#include "storage/DatabaseUtils.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"

namespace {
constexpr qint64 normalColor = 0;
constexpr qint64 warningColor = 1;
} // namespace

MDatabase::MDatabase(const DatabaseModel &model)
    : name_(model.name()), size_(model.size()), isLoaded_(model.isLoaded()), canSync_(model.canSync()),
      isMainDatabase_(model.isMainDatabase()) {
    const std::shared_ptr<Cloud> cloud = model.cloud();
    const QString kind = cloud ? cloud->name() : QStringLiteral("none");
    const bool isNone = CloudFactory::isNoneCloud(kind);
    // The null test guards title(): a missing cloud is shown as a dash.
    cloudName_ = isNone || !cloud ? QStringLiteral("-") : cloud->title();
    cloudLogo_ = CloudFactory::cloudLogoForName(kind);
    cloudState_ = cloud ? cloud->stateText() : QString();
    const bool cloudCanSync = cloud && cloud->canSync();
    cloudStateColor_ = cloudCanSync ? normalColor : warningColor;

    // A running synchronisation hides the time of the last one; with neither, the text stays empty
    // and the colour 0.
    if (model.isSyncing()) {
        lastSync_ = Strings::localized(QStringLiteral("synchronizing_message"));
        lastSyncColor_ = normalColor;
    } else if (const auto time = model.lastSyncTime()) {
        const bool failed = model.lastSyncError() != 0;
        lastSync_ = Strings::localized(failed ? QStringLiteral("last_sync_failed_prompt")
                                              : QStringLiteral("last_sync_completed_prompt")) +
                    QStringLiteral(" %1").arg(MiscUtils::timeStringFromDate(*time));
        lastSyncColor_ = failed ? warningColor : normalColor;
    }

    // Warning is the default; only a loaded database without a sync error that can sync sets it
    // back to normal. The order of the tests counts: an unloaded database says so even when its
    // last sync failed.
    summaryStateColor_ = warningColor;
    if (!isLoaded_) {
        summaryState_ = Strings::localized(QStringLiteral("not_loaded_text"));
    } else if (model.lastSyncError() != 0) {
        summaryState_ = model.syncErrorText();
    } else if (canSync_) {
        summaryState_ = cloudName_;
        summaryStateColor_ = normalColor;
    } else {
        summaryState_ = isNone ? Strings::localized(QStringLiteral("sync_disabled_state")) : cloudState_;
    }
    hasSyncError_ = model.hasSyncError();
}

QString MDatabase::displayNameFromName(const QString &name) {
    return name.isEmpty() ? Strings::localized(QStringLiteral("main_database_name")) : name;
}

QString MDatabase::databaseState() const {
    if (!isLoaded_)
        return Strings::localized(QStringLiteral("not_loaded_text"));
    // A negative size is raised to 0 before the cast, since quint64(-1) would read as
    // 18446744073709551615 bytes.
    return QStringLiteral("%1 %2").arg(DatabaseUtils::databaseFileNameForName(name_),
                                       MiscUtils::readableFileSize(quint64(qMax<qint64>(size_, 0))));
}
