/*
 * Turns the state of one database model and the factory's list of cloud kinds into the values a
 * configuration pane displays. The rows and the pick share one index, the factory's, so a row
 * number from rows() can go straight to selectRow(). Both also ask isKindConfigured(), so a kind
 * shown as unavailable is the same kind that a pick refuses. The remaining methods combine restore
 * mode, running progress and the model's synchronisation state.
 */
#include "sync/ConfigureCloudModel.h"

#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "sync/CloudFactory.h"
#include "sync/DatabaseModel.h"
#include "sync/GDriveDriverSettings.h"
#include "sync/MDatabase.h"
#include "sync/SyncNames.h"

ConfigureCloudModel::ConfigureCloudModel(std::shared_ptr<DatabaseModel> databaseModel, bool restoreMode)
    : m_databaseModel(std::move(databaseModel)), m_restoreMode(restoreMode) {}

QList<ConfigureCloudModel::Row> ConfigureCloudModel::rows() const {
    QList<Row> rows;
    // Held for the whole loop, so each row is compared with the same account even if the database
    // switches kinds meanwhile. Without an account no row is current and the titles come from the
    // factory.
    const std::shared_ptr<Cloud> current = m_databaseModel->cloud();
    for (qint64 index = 0; index < CloudFactory::cloudCount(); ++index) {
        Row row;
        row.name = CloudFactory::cloudNameAtIndex(index);
        row.logo = CloudFactory::cloudLogoAtIndex(index);
        row.isCurrent = current && row.name == current->name();
        if (row.isCurrent) {
            row.title = current->title();
            row.stateText = current->stateText();
            row.stateColor = current->stateColor();
            if (current->canReauthenticate())
                row.reauthenticateButton = current->reauthenticateButton();
        } else {
            row.title = CloudFactory::cloudTitleAtIndex(index);
        }
        // Comes after the account's own values because it must override them: a current kind
        // without its client id keeps its title and stays marked as current, but loses its state
        // text and its re-sign-in button.
        if (!isKindConfigured(row.name)) {
            row.isAvailable = false;
            row.stateText = notConfiguredText(row.name);
            row.stateColor = Cloud::StateColor::ControlText;
            row.reauthenticateButton.clear();
        }
        rows.append(row);
    }
    return rows;
}

bool ConfigureCloudModel::showsLastSync(bool isShowingProgress) const {
    return !m_restoreMode && !isShowingProgress;
}

QString ConfigureCloudModel::lastSync() const {
    return MDatabase(*m_databaseModel).lastSync();
}

bool ConfigureCloudModel::isLastSyncRed() const {
    return MDatabase(*m_databaseModel).lastSyncColor() == 1;
}

// A running synchronisation does not hide the button; isSyncButtonEnabled() only disables it.
bool ConfigureCloudModel::showsSyncButton(bool isShowingProgress) const {
    return !m_restoreMode && !isShowingProgress && m_databaseModel->canSync();
}

bool ConfigureCloudModel::isSyncButtonEnabled() const {
    return !m_databaseModel->isSyncing();
}

bool ConfigureCloudModel::showsResolveErrorButton(bool isShowingProgress) const {
    return !m_restoreMode && !isShowingProgress && m_databaseModel->hasSyncError();
}

QString ConfigureCloudModel::title() const {
    return m_restoreMode ? Strings::localized(QStringLiteral("restore_from_cloud_title"))
                         : m_databaseModel->displayName();
}

// Other kinds answer false even while they authenticate, since no browser is involved that the
// user would have to return from.
bool ConfigureCloudModel::isWaitingForBrowser() const {
    const std::shared_ptr<Cloud> cloud = m_databaseModel->cloud();
    if (!cloud || !cloud->isAuthenticating())
        return false;
    const QString &name = cloud->name();
    return name == SyncNames::Kind::gdrive || name == SyncNames::Kind::dropbox || name == SyncNames::Kind::msgraph;
}

bool ConfigureCloudModel::selectRow(qint64 row) {
    if (row < 0 || row >= CloudFactory::cloudCount())
        return false;
    const QString name = CloudFactory::cloudNameAtIndex(row);
    // Picking the kind already in use must not reach setCloudWithName(), and false tells the
    // caller that no sign-in follows.
    if (name == m_databaseModel->cloudName() || !isKindConfigured(name))
        return false;
    m_databaseModel->setCloudWithName(name);
    return true;
}

bool ConfigureCloudModel::isKindConfigured(const QString &name) {
    if (name == SyncNames::Kind::gdrive)
        return !GDriveDriverSettings::clientId().isEmpty();
    if (name == SyncNames::Kind::dropbox)
        return !UserDefaults::standard().stringForKey(SyncNames::Dropbox::appKeySetting).isEmpty();
    if (name == SyncNames::Kind::msgraph)
        return !UserDefaults::standard().stringForKey(SyncNames::MsGraph::clientIdSetting).isEmpty();
    // Kinds without a client id setting, WebDAV for example, count as configured.
    return name != SyncNames::Kind::icloud;
}

QString ConfigureCloudModel::notConfiguredText(const QString &name) {
    return Strings::localized(name == SyncNames::Kind::icloud ? QStringLiteral("cloud_unavailable_on_linux_text")
                                                              : QStringLiteral("cloud_not_configured_text"));
}
