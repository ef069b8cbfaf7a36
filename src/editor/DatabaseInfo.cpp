#include "editor/DatabaseInfo.h"

#include "foundation/MiscUtils.h"
#include "foundation/PasswordStrengthModel.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "storage/AutoBackupModel.h"
#include "storage/CompromisedPasswordsModel.h"
#include "storage/DatabaseUtils.h"
#include "storage/MLabelFactory.h"
#include "storage/Model.h"
#include "sync/Cloud.h"
#include "sync/CloudFactory.h"
#include "sync/DatabaseManager.h"
#include "sync/DatabaseModel.h"
#include "sync/MDatabase.h"
#include "tools/StrengthIndicatorModel.h"

#include <QLocale>

namespace {

// Each password count is the card count of a label, looked up by one of these ids.
constexpr qint32 compromisedLabelId = -13;
constexpr qint32 weakLabelId = -6;
constexpr qint32 sameLabelId = -7;

using StringsShorthand::text;

QString shortDateTime(const QDateTime &time) {
    return QLocale().toString(time, QLocale::ShortFormat);
}

// A missing model and an unknown label both count as 0, so a database that is not loaded shows
// zeros rather than blanks.
qint64 cardCount(const Model *model, qint32 labelId) {
    if (!model)
        return 0;
    const MLabelPtr label = MLabelFactory::labelWithModel(*model, labelId);
    return label ? label->cardCount() : 0;
}

} // namespace

DatabaseInfo DatabaseInfo::current() {
    DatabaseInfo info;
    const std::shared_ptr<DatabaseModel> database = DatabaseManager::instance().currentDatabaseModel();
    // With no database open, the result has empty texts and no warning flags.
    if (!database)
        return info;
    info.title = database->displayName();
    info.location = database->path();
    // A negative size is raised to 0 before the cast; as an unsigned number, -1 would become
    // 18446744073709551615 bytes.
    info.size = MiscUtils::readableFileSize(quint64(qMax<qint64>(0, DatabaseUtils::sizeOfFile(database->fileName()))));
    if (const std::optional<QDateTime> modified = DatabaseUtils::fileModificationTime(database->fileName()))
        info.modified = shortDateTime(*modified);
    // A database without a password is rated as if its password were the empty string.
    const std::optional<PasswordStrength> strength =
        PasswordStrengthModel::instance().strengthOfPassword(database->password().value_or(QString()));
    info.crackTime = StrengthIndicatorModel::crackTimeWithSeconds(strength ? strength->seconds : 0);
    // A missing rating warns just like a poor one: scores 0 and 1 are red, 2 and above are not.
    info.isCrackTimeRed = !strength || strength->score <= 1;

    const std::shared_ptr<Cloud> cloud = database->cloud();
    // Both no cloud object and the "none" cloud count as not configured. The state text below
    // depends only on the object, so the "none" cloud still supplies one.
    const bool noCloud = !cloud || CloudFactory::isNoneCloud(cloud->name());
    info.cloud = noCloud ? text(QStringLiteral("not_configured_state")) : cloud->title();
    info.isCloudRed = noCloud;
    if (cloud) {
        info.cloudState = cloud->stateText();
        info.isCloudStateRed = cloud->stateColor() == Cloud::StateColor::SystemRed;
    }
    const MDatabase snapshot(*database);
    info.lastSync = snapshot.lastSync();
    info.isLastSyncRed = snapshot.lastSyncColor() == 1;

    const SettingsModel &settings = SettingsModel::instance();
    const qint64 interval = settings.backupInterval();
    // An interval of 0 means that backups are off and is shown as a warning; 7 gives "7" followed
    // by the localized word for days.
    info.backupInterval = interval == 0 ? text(QStringLiteral("never_text"))
                                        : QStringLiteral("%1 %2").arg(interval).arg(text(QStringLiteral("days_text")));
    info.isBackupIntervalRed = interval == 0;
    info.backupLocation = settings.backupLocation();
    const QDateTime lastBackup = settings.lastBackupTime();
    // Without a valid time there has been no backup to report, and the text stays empty without a
    // warning.
    if (lastBackup.isValid()) {
        const bool failed = settings.isLastBackupFailed();
        // Both parts go into a single arg call, which replaces them in one pass, so a percent sign
        // inside either part is not taken for a place marker.
        info.lastBackup = QStringLiteral("%1 %2").arg(
            text(failed ? QStringLiteral("last_backup_failed_text") : QStringLiteral("last_backup_completed_text")),
            shortDateTime(lastBackup));
        info.isLastBackupRed = failed;
    }
    if (const std::optional<QDateTime> next = AutoBackupModel::instance().nextBackupTime())
        info.nextBackup =
            QStringLiteral("%1 %2").arg(text(QStringLiteral("next_backup_scheduled_text")), shortDateTime(*next));

    // The model is used only once the database is loaded; the null pointer otherwise leads
    // cardCount to 0.
    const std::shared_ptr<Model> model = database->isLoaded() ? database->model() : nullptr;
    const qint64 compromised = cardCount(model.get(), compromisedLabelId);
    // Before the first check a count of 0 would look like a good result, so the text says that no
    // check was made.
    info.compromisedPasswords = CompromisedPasswordsModel::instance().lastCheckTime()
                                    ? QString::number(compromised)
                                    : text(QStringLiteral("not_checked_text"));
    info.isCompromisedRed = compromised > 0;
    info.weakPasswords = QString::number(cardCount(model.get(), weakLabelId));
    info.samePasswords = QString::number(cardCount(model.get(), sameLabelId));
    return info;
}
