/*
 * Keeps the sign-in state of one cloud account and stands between its callers and the CloudDriver
 * that does the real work. State, user details and file revisions are kept in the owner's
 * DatabaseConfig and are read from there each time. A sign-in starts here, runs in the driver and
 * comes back through the driverAuthentication methods. File operations share
 * performFileOpWithBlock, whose outcome handleError turns into a change of state. createDriver has
 * to run first: without a driver, sign-in and file operations end in an authentication error.
 */
#include "sync/Cloud.h"

#include "foundation/LogModel.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"
#include "storage/DatabaseConfig.h"
#include "storage/StorageConstants.h"
#include "sync/CloudDriver.h"
#include "sync/CloudDriverRegistry.h"
#include "sync/CloudFactory.h"
#include "sync/CloudOwner.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QDebug>
#include <exception>
#include <mutex>

namespace Key = Storage::ConfigKey;

Seam<std::function<void(bool)>> Cloud::signInSeam("cloud sign-in notice");

// With shouldMigrate set, the owner's configuration must be usable already, because migrate()
// writes to it during construction.
Cloud::Cloud(const QString &name, CloudOwner *databaseModel, bool shouldMigrate)
    : m_name(name), m_databaseModel(databaseModel) {
    if (shouldMigrate)
        migrate();
}

Cloud::~Cloud() = default;

// The registry may yield no driver, which is why later calls test m_driver.
void Cloud::createDriver(bool shouldMigrate) {
    m_driver = CloudDriverRegistry::createDriver(m_name, *this);
    if (m_driver && shouldMigrate)
        m_driver->migrate();
}

DatabaseConfig &Cloud::config() const {
    return m_databaseModel->cloudConfig();
}

// The cloud's name comes first in an old key: name X and suffix S give XS.
QString Cloud::oldKeyForSetting(const QString &suffix) const {
    return m_name + suffix;
}

// Copies settings from the application's defaults into the database's configuration. A setting is
// copied only if it is stored, so a missing one does not overwrite what the configuration holds.
// The old entries are left in place. Writing directly and not through setState means the owner
// gets no notice.
void Cloud::migrate() {
    UserDefaults &defaults = UserDefaults::standard();
    const QString stateKey = oldKeyForSetting(SyncNames::OldKeySuffix::state);
    if (defaults.hasStoredObject(stateKey))
        config().setIntValue(defaults.integerForKey(stateKey), Key::cloudState);
    const auto copyString = [&](const QString &oldKey, const QString &key) {
        if (defaults.hasStoredObject(oldKey))
            config().setStringValue(defaults.stringForKey(oldKey), key);
    };
    copyString(oldKeyForSetting(SyncNames::OldKeySuffix::accountName), Key::cloudUserName);
    copyString(oldKeyForSetting(SyncNames::OldKeySuffix::userEmail), Key::cloudUserEmail);
    // The revisions use the same key in both stores, without the cloud's name.
    copyString(Key::cloudFileRevision, Key::cloudFileRevision);
    copyString(Key::localFileRevision, Key::localFileRevision);
}

qint64 Cloud::state() const {
    return config().intValueForKey(Key::cloudState, Storage::ConfigDefault::cloudState);
}

// An unchanged state is neither written nor announced. The value is stored before the owner is
// told, so an owner that asks for the state in its handler gets the new one.
void Cloud::setState(qint64 state) {
    if (state == this->state())
        return;
    config().setIntValue(state, Key::cloudState);
    m_databaseModel->cloudStateDidChange(*this);
}

std::optional<QString> Cloud::string(const QString &key) const {
    return config().stringValueForKey(key);
}

void Cloud::setString(const QString &key, const std::optional<QString> &value) {
    config().setStringValue(value, key);
}

std::optional<QString> Cloud::userName() const {
    return string(Key::cloudUserName);
}

void Cloud::setUserName(const std::optional<QString> &userName) {
    setString(Key::cloudUserName, userName);
}

std::optional<QString> Cloud::userEmail() const {
    return string(Key::cloudUserEmail);
}

void Cloud::setUserEmail(const std::optional<QString> &userEmail) {
    setString(Key::cloudUserEmail, userEmail);
}

std::optional<QString> Cloud::cloudFileRevision() const {
    return string(Key::cloudFileRevision);
}

void Cloud::setCloudFileRevision(const std::optional<QString> &revision) {
    setString(Key::cloudFileRevision, revision);
}

std::optional<QString> Cloud::localFileRevision() const {
    return string(Key::localFileRevision);
}

void Cloud::setLocalFileRevision(const std::optional<QString> &revision) {
    setString(Key::localFileRevision, revision);
}

QString Cloud::title() const {
    return CloudFactory::cloudTitleForName(m_name);
}

// With user U and email E the text is "U (E)"; with one of them it is that one alone, and with
// neither a general text. Empty strings count as missing.
QString Cloud::stateText() const {
    switch (state()) {
    case AuthenticationError:
        return Strings::localized(QStringLiteral("authentication_error"));
    case Authenticated: {
        const QString user = userName().value_or(QString());
        const QString email = userEmail().value_or(QString());
        if (!user.isEmpty() && !email.isEmpty())
            return user + QStringLiteral(" (%1)").arg(email);
        if (!user.isEmpty())
            return user;
        if (!email.isEmpty())
            return email;
        return Strings::localized(QStringLiteral("authenticated_state"));
    }
    // Any stored number other than the two above is shown as not authenticated.
    default:
        return Strings::localized(QStringLiteral("not_authenticated_state"));
    }
}

Cloud::StateColor Cloud::stateColor() const {
    return state() == Authenticated ? StateColor::ControlText : StateColor::SystemRed;
}

QString Cloud::reauthenticateButton() const {
    return Strings::localized(QStringLiteral("authenticate_button"));
}

// AuthenticationError counts as having been signed in, so in that state both this and
// canReauthenticate are true, while canSync is false.
bool Cloud::wasAuthenticated() const {
    return state() != NotAuthenticated;
}

bool Cloud::canReauthenticate() const {
    return state() != Authenticated;
}

bool Cloud::canSync() const {
    return state() == Authenticated;
}

bool Cloud::shouldWarnSwitch() {
    return false;
}

bool Cloud::shouldSwitch() const {
    return false;
}

void Cloud::ignoreSwitch() {}

std::optional<QString> Cloud::switchMessage() const {
    return std::nullopt;
}

std::optional<QString> Cloud::warningForRestoreMode(bool) const {
    return std::nullopt;
}

// The flag is set before the handler is called, so a handler that looks back at this object finds
// it up to date. No handler need be installed.
void Cloud::setIsAuthenticating(bool isAuthenticating) {
    m_isAuthenticating = isAuthenticating;
    const std::function<void(bool)> handler = signInSeam.copy();
    if (handler)
        handler(isAuthenticating);
}

// Forgets the previous user and has the next successful prepare() fetch the details again. Only
// Authenticated is taken back here; an AuthenticationError stays until the outcome is known.
void Cloud::authenticationDidStart() {
    m_isUserInfoUpdated = false;
    setUserName(std::nullopt);
    setUserEmail(std::nullopt);
    if (state() == Authenticated)
        setState(NotAuthenticated);
}

// A new sign-in drops the old user at once, before the outcome is known. The authenticating flag
// must be set before the driver is tested, because driverAuthenticationDidFailWithError ignores
// calls made while it is clear.
void Cloud::authenticateFromController(QObject *controller) {
    LogModel::instance().logMessage(QStringLiteral("Authenticating ") + title());
    m_isReauthentication = false;
    authenticationDidStart();
    setIsAuthenticating(true);
    if (!m_driver) {
        driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::authenticationUnavailable));
        return;
    }
    m_driver->authenticateFromController(controller);
}

// Here the old user and state are kept, and authenticationDidStart waits until the driver reports
// success, so a failed attempt loses nothing.
void Cloud::reauthenticateFromController(QObject *controller) {
    LogModel::instance().logMessage(QStringLiteral("Reauthenticating ") + title());
    m_isReauthentication = true;
    setIsAuthenticating(true);
    if (!m_driver) {
        driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::authenticationUnavailable));
        return;
    }
    m_driver->reauthenticateFromController(controller);
}

// Sends the driver's cancellation first and reports a failure only if the driver has not done so,
// which gives one outcome for each attempt.
void Cloud::cancelAuthentication() {
    if (!m_isAuthenticating)
        return;
    if (m_driver)
        m_driver->cancelAuthentication();
    // The driver may have reported the outcome itself while stopping.
    if (m_isAuthenticating)
        driverAuthenticationDidFailWithError(
            SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::authenticationCancelled));
}

// An outcome that arrives when no sign-in is running, such as one after a cancellation, is
// ignored.
void Cloud::driverAuthenticationDidComplete() {
    if (!m_isAuthenticating)
        return;
    setIsAuthenticating(false);
    // The reset postponed by reauthenticateFromController happens now. An account that was
    // Authenticated passes through NotAuthenticated, so the owner is told twice: once for that and
    // once for the new Authenticated.
    if (m_isReauthentication)
        authenticationDidStart();
    setState(Authenticated);
    LogModel::instance().logMessage(QStringLiteral("Authentication completed: ") + m_name);
}

void Cloud::driverAuthenticationDidFailWithError(const Error &error) {
    if (!m_isAuthenticating)
        return;
    setIsAuthenticating(false);
    if (m_isReauthentication)
        return; // the earlier sign-in stays in force
    // An account that is not signed in stays NotAuthenticated after a failed attempt; only one
    // with an earlier state to lose becomes an AuthenticationError.
    if (state() != NotAuthenticated)
        setState(AuthenticationError);
    LogModel::instance().logMessage(QStringLiteral("Authentication failed: ") + m_name);
    LogModel::instance().logError(error);
}

// This works without a running sign-in, unlike the other two reports. It changes the state alone;
// reset() also clears the user and the revisions.
void Cloud::driverAuthenticationDidReset() {
    setState(NotAuthenticated);
    LogModel::instance().logMessage(QStringLiteral("Authentication reset"));
}

void Cloud::handleOpenURL(const QUrl &url) {
    if (m_driver)
        m_driver->handleOpenURL(url);
}

// Forgets the account and both file revisions, so that nothing recorded for it carries over to the
// next one. If the driver reports its own reset meanwhile, the setState here finds nothing to
// change.
void Cloud::reset() {
    if (m_driver)
        m_driver->reset();
    setState(NotAuthenticated);
    setUserName(std::nullopt);
    setUserEmail(std::nullopt);
    setCloudFileRevision(std::nullopt);
    setLocalFileRevision(std::nullopt);
}

// Readies the driver and passes a failure both to handleError and to the caller. A missing driver
// counts as an authentication error.
bool Cloud::prepare(Error *error) {
    Error failure;
    bool isReady = false;
    if (m_driver)
        isReady = m_driver->prepare(&failure);
    else
        failure = SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::cannotSync);
    if (!isReady) {
        // A driver may refuse without giving a reason. That is treated as transient, so it does
        // not mark the sign-in as broken.
        if (failure.isNull())
            failure = SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::cannotSync);
        handleError(failure);
        setError(error, failure);
        return false;
    }
    // exchange returns the old value while setting the new one, so one caller does the fetch. The
    // flag is set beforehand, so a fetch that brings nothing is not repeated until
    // authenticationDidStart clears it.
    if (!m_isUserInfoUpdated.exchange(true))
        updateUserInfo();
    return true;
}

// Uses m_driver without a test, so it may be called only once prepare() has found one. A detail
// the driver leaves out keeps its stored value.
void Cloud::updateUserInfo() {
    const std::optional<CloudUserInfo> info = m_driver->userInfo();
    if (!info)
        return;
    if (info->userName)
        setUserName(info->userName);
    if (info->userEmail)
        setUserEmail(info->userEmail);
    m_databaseModel->userInfoDidChange(*this);
}

// Runs one driver call and makes its result uniform: exceptions become errors, the state follows
// the outcome, and the caller gets the error. The argument none is what T returns when the call
// was not made or threw.
template <class T>
T Cloud::performFileOpWithBlock(const std::function<T(CloudDriver &, Error *)> &block, Error *error, T none) {
    Error outcome;
    T result = none;
    // Outside the Authenticated state the driver is not called at all.
    if (!canSync() || !m_driver) {
        outcome = SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::cannotSync);
    } else {
        QString reason;
        bool didThrow = false;
        // No exception leaves this method. One is logged and reported as transient, so it does not
        // count against the sign-in, and whatever the block wrote to outcome is replaced.
        try {
            result = block(*m_driver, &outcome);
        } catch (const std::exception &exception) {
            didThrow = true;
            reason = QString::fromUtf8(exception.what());
        } catch (...) {
            didThrow = true;
            reason = SyncNames::unknownException;
        }
        if (didThrow) {
            qWarning().noquote() << QStringLiteral("%1: %2").arg(SyncNames::fileOpPlace, reason);
            outcome = SyncError::error(SyncNames::ErrorCode::Transient, reason);
            result = none;
        }
    }
    // This also runs after success, since handleError draws a conclusion from a good outcome too.
    handleError(outcome);
    setError(error, outcome);
    return result;
}

// The block may capture its arguments by reference because it runs before performFileOpWithBlock
// returns. The file methods below work the same way.
std::optional<QString> Cloud::fileRevision(const QString &fileName, Error *error) {
    return performFileOpWithBlock<std::optional<QString>>(
        [&](CloudDriver &driver, Error *e) { return driver.fileRevision(fileName, e); }, error, std::nullopt);
}

std::optional<QByteArray> Cloud::downloadFile(const QString &fileName, Error *error) {
    return performFileOpWithBlock<std::optional<QByteArray>>(
        [&](CloudDriver &driver, Error *e) { return driver.downloadFile(fileName, e); }, error, std::nullopt);
}

std::optional<QString> Cloud::uploadFile(const QString &fileName, const QByteArray &data,
                                         const std::optional<QString> &revision, Error *error) {
    return performFileOpWithBlock<std::optional<QString>>(
        [&](CloudDriver &driver, Error *e) { return driver.uploadFile(fileName, data, revision, e); }, error,
        std::nullopt);
}

std::optional<QString> Cloud::overwriteFile(const QString &fileName, const QByteArray &data, Error *error) {
    return performFileOpWithBlock<std::optional<QString>>(
        [&](CloudDriver &driver, Error *e) { return driver.overwriteFile(fileName, data, e); }, error, std::nullopt);
}

std::optional<QStringList> Cloud::listDatabases(Error *error) {
    return performFileOpWithBlock<std::optional<QStringList>>(
        [&](CloudDriver &driver, Error *e) { return driver.listDatabases(e); }, error, std::nullopt);
}

// For a bool the value none is false, so a call that was not made or threw reads as not deleted.
bool Cloud::deleteFile(const QString &fileName, Error *error) {
    return performFileOpWithBlock<bool>([&](CloudDriver &driver, Error *e) { return driver.deleteFile(fileName, e); },
                                        error, false);
}

// An authentication error marks the sign-in as broken. Any other outcome, a transient error
// included, takes an AuthenticationError back to Authenticated, as the failure was not about the
// sign-in. NotAuthenticated is left alone by that second branch.
void Cloud::handleError(const Error &error) {
    if (SyncError::isSyncError(error, SyncNames::ErrorCode::Authentication))
        setState(AuthenticationError);
    else if (state() == AuthenticationError)
        setState(Authenticated);
}
