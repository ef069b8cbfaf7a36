#pragma once

#include "platform/Error.h"
#include "platform/Seam.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CloudDriver;
class CloudOwner;
class DatabaseConfig;
class QObject;

// The cloud account of one database: its kind, whether the user is signed in, who the user is and
// the revisions the last synchronisation saw. All of its state lives in the database configuration
// so that it survives restarts. It owns the kind's driver, guards every file operation and turns
// their outcomes into account states. CloudFactory makes the right subclass for a kind name.
//
// Sign-in operations and their outcomes run on the main thread; prepare() and the file operations on
// a background thread (they block while the driver's request runs on the main queue).
class Cloud {
public:
    // Account states ("cloud_state").
    static constexpr qint64 NotAuthenticated = 0;
    static constexpr qint64 Authenticated = 1;
    // Signed in, but the provider refused the credentials.
    static constexpr qint64 AuthenticationError = 2;

    // How the state text is drawn; the interface maps it to its palette.
    enum class StateColor { ControlText, SystemRed };

    // Stores the kind and the owner and, when asked, copies the account settings of earlier versions.
    // Subclasses then create their driver (createDriver).
    Cloud(const QString &name, CloudOwner *databaseModel, bool shouldMigrate);
    virtual ~Cloud();

    Cloud(const Cloud &) = delete;
    Cloud &operator=(const Cloud &) = delete;

    const QString &name() const { return m_name; }
    CloudOwner *databaseModel() const { return m_databaseModel; }
    // None for the "none" kind and for kinds no driver is registered for.
    CloudDriver *driver() const { return m_driver.get(); }
    DatabaseConfig &config() const;

    // Copies the application-wide settings of earlier versions into the configuration; the old
    // keys stay where they are.
    void migrate();
    QString oldKeyForSetting(const QString &suffix) const;

    qint64 state() const;
    // Stores a changed state and tells the owner; an unchanged value does nothing.
    void setState(qint64 state);
    // Setting none removes the key.
    std::optional<QString> userName() const;
    void setUserName(const std::optional<QString> &userName);
    std::optional<QString> userEmail() const;
    void setUserEmail(const std::optional<QString> &userEmail);
    std::optional<QString> cloudFileRevision() const;
    void setCloudFileRevision(const std::optional<QString> &revision);
    std::optional<QString> localFileRevision() const;
    void setLocalFileRevision(const std::optional<QString> &revision);

    virtual QString title() const;
    virtual QString stateText() const;
    virtual StateColor stateColor() const;
    virtual QString reauthenticateButton() const;
    bool wasAuthenticated() const;
    virtual bool canReauthenticate() const;
    virtual bool canSync() const;

    // The folder-switch advice (Google Drive only); the base answers no, no, nothing, none.
    virtual bool shouldWarnSwitch();
    virtual bool shouldSwitch() const;
    virtual void ignoreSwitch();
    virtual std::optional<QString> switchMessage() const;
    // A warning to show before the account is used (isRestore: chosen to restore a database).
    virtual std::optional<QString> warningForRestoreMode(bool isRestore) const;

    // Sign-in, main thread. isAuthenticating() stays true until the driver reports the outcome or the
    // sign-in is cancelled; a sign-in that cannot start fails at once.
    void authenticateFromController(QObject *controller);
    void reauthenticateFromController(QObject *controller);
    // The user abandoned the sign-in (closed its window): the driver stops, and the sign-in ends as
    // failed with "Authentication cancelled" unless the driver already reported an outcome.
    void cancelAuthentication();
    // Outcomes reported by the driver, main thread. Outcomes without a sign-in in progress are ignored.
    void driverAuthenticationDidComplete();
    void driverAuthenticationDidFailWithError(const Error &error);
    void driverAuthenticationDidReset();
    // A URL event for a sign-in in progress, passed to the driver.
    void handleOpenURL(const QUrl &url);

    // Signs out: the driver forgets its credentials, state 0, user information and revisions removed.
    void reset();
    // Makes the driver ready; the first success after a sign-in (or start) also fetches the user
    // information. A failure goes through handleError().
    bool prepare(Error *error);

    // File operations, through the guard: while canSync() is false they fail with code 2
    // "Cannot sync" without reaching the driver; an exception becomes code 1 with its reason. Each
    // outcome then goes through handleError(). Background thread only.
    std::optional<QString> fileRevision(const QString &fileName, Error *error);
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error);
    std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data,
                                      const std::optional<QString> &revision, Error *error);
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error);
    std::optional<QStringList> listDatabases(Error *error);
    bool deleteFile(const QString &fileName, Error *error);

    // Code 2 of "sync_error" marks the account (state 2); anything else clears the mark (2 becomes 1).
    void handleError(const Error &error);

    bool isAuthenticating() const { return m_isAuthenticating; }
    // Also tells the sign-in handler, so that auto-lock holds off while the user signs in in a browser.
    void setIsAuthenticating(bool isAuthenticating);
    // Told of every sign-in's start and end: the lock model, plugged in at start-up (sync stays below
    // the shell). Any thread.
    static Seam<std::function<void(bool isAuthenticating)>> signInSeam;
    bool isUserInfoUpdated() const { return m_isUserInfoUpdated; }
    void setIsUserInfoUpdated(bool isUserInfoUpdated) { m_isUserInfoUpdated = isUserInfoUpdated; }
    bool isReauthentication() const { return m_isReauthentication; }
    void setIsReauthentication(bool isReauthentication) { m_isReauthentication = isReauthentication; }

protected:
    // Creates the kind's driver from the registry and, when asked, lets it migrate its settings.
    void createDriver(bool shouldMigrate);

private:
    template <class T>
    T performFileOpWithBlock(const std::function<T(CloudDriver &, Error *)> &block, Error *error, T none);
    // A new sign-in: the user information is fetched again and a working account counts as signed out.
    void authenticationDidStart();
    void updateUserInfo();
    void setString(const QString &key, const std::optional<QString> &value);
    std::optional<QString> string(const QString &key) const;

    const QString m_name;
    CloudOwner *const m_databaseModel;
    std::unique_ptr<CloudDriver> m_driver;
    std::atomic<bool> m_isAuthenticating = false;
    std::atomic<bool> m_isUserInfoUpdated = false;
    std::atomic<bool> m_isReauthentication = false;
};
