#pragma once

#include "platform/Error.h"
#include "sync/CloudCall.h"
#include "sync/CloudUserInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

class Cloud;
class DatabaseConfig;
class QObject;

// The storage-provider interface behind a database's cloud account; the only code that talks to a
// provider. The cloud copy is the whole encrypted database file under its file name.
//
// File operations, userInfo() and prepare() are synchronous and run on a background thread (the
// database's task queue, or a global queue); never on the main thread. Provider clients are
// asynchronous and driven from the main queue: a driver starts each request inside a block given to
// performAsyncCallWithBlock(), which runs it on the main queue and blocks the calling task until the
// request's one completion arrives or its time-out passes. Sign-in operations run on the main thread
// and report their outcome to the owning Cloud, also on the main thread.
//
// Failures come back through the error out-argument, never as exceptions: "sync_error" code 2 when
// the user must sign in again or the settings are unusable, code 1 for anything transient, or the
// provider's own error unchanged.
class CloudDriver {
public:
    // Provider blocks start a request and return; its completion handler ends the call.
    using ProviderBlock = std::function<void(const CloudCall &call)>;

    // The Cloud owns the driver; this is a back reference. A driver's constructor only builds its
    // own state. When the Cloud asks for migration it calls migrate() right after construction.
    explicit CloudDriver(Cloud &cloud);
    virtual ~CloudDriver();

    CloudDriver(const CloudDriver &) = delete;
    CloudDriver &operator=(const CloudDriver &) = delete;

    // Moves the driver's settings of earlier versions into the database configuration. Base: nothing.
    virtual void migrate();

    Cloud &cloud() const { return m_cloud; }
    DatabaseConfig &config() const;

    // Starts an interactive sign-in and returns at once; main thread. The driver later reports exactly
    // one of Cloud::driverAuthenticationDidComplete() or Cloud::driverAuthenticationDidFailWithError(),
    // on the main thread. Base: nothing.
    virtual void authenticateFromController(QObject *controller);
    // Signs in again while an account is known. Base: authenticateFromController().
    virtual void reauthenticateFromController(QObject *controller);
    // The user abandoned the sign-in in progress: stop waiting for a browser, close listeners. The
    // Cloud reports the failure itself when the driver does not. Base: nothing.
    virtual void cancelAuthentication();
    // A URL event received while signing in (a sign-in redirect). Base: nothing.
    virtual void handleOpenURL(const QUrl &url);

    // The signed-in user, fetched from the provider; none when unknown or on failure. Base: none.
    virtual std::optional<CloudUserInfo> userInfo();
    // Makes the driver ready for file operations. Base: true.
    virtual bool prepare(Error *error);
    // Forgets credentials and cached clients; the next prepare() fails with code 2. Base: nothing.
    virtual void reset();

    // The file operations have no base: every driver answers each one itself, so that none can
    // answer "no file" by omission.
    //
    // The revision of the stored file: a non-empty string that changes whenever the file changes.
    // None without an error means there is no such file; none with an error is a failure.
    virtual std::optional<QString> fileRevision(const QString &fileName, Error *error) = 0;
    // The whole stored file; none with an error on failure.
    virtual std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) = 0;
    // Stores the bytes only when the stored file is unchanged since the caller saw `revision` (none:
    // only when no file is stored) and answers the new revision; otherwise stores nothing and fails
    // with code 1 "Revisions do not match". Base: the check through fileRevision(), then
    // overwriteFile(); drivers whose provider writes conditionally override it.
    virtual std::optional<QString> uploadFile(const QString &fileName, const QByteArray &data,
                                              const std::optional<QString> &revision, Error *error);
    // The check of uploadFile(): true when the stored file is still the one at `revision` (none: no
    // file stored), with the stored revision in `current`; otherwise false with the error.
    bool checkRevision(const QString &fileName, const std::optional<QString> &revision, std::optional<QString> *current,
                       Error *error);
    // Whether two revision texts name the same stored file. Base: equal texts.
    virtual bool isSameRevision(const QString &stored, const QString &expected) const;
    // Creates or replaces the stored file without a check and answers the new revision.
    virtual std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) = 0;
    // The database file names stored at the provider's location; none with an error on failure.
    virtual std::optional<QStringList> listDatabases(Error *error) = 0;
    // Deletes the stored file; false with an error otherwise.
    virtual bool deleteFile(const QString &fileName, Error *error) = 0;

    // The bridge: runs the block on the main queue and waits for the call's completion. A block that
    // throws ends the call with code 2 "Exception: <reason>"; a call that has not ended after the
    // request time-out ends with code 1 "Request timed out" and its cancel handler runs. Refused with
    // code 1 on the main thread, where the wait could never end. Calls on one driver never overlap.
    QVariant performAsyncCallWithBlock(const ProviderBlock &block, Error *error);
    // Completes the call in progress (prefer the CloudCall handle the block receives, which cannot
    // complete a later call by mistake).
    void asyncCallDidCompleteWithResult(const QVariant &result);
    void asyncCallDidFailWithError(const Error &error);

    // The outcome of the last bridged call; meaningless while none has run.
    QVariant result() const;
    Error error() const;

    // The time-out of each provider request of this driver, in milliseconds of Clock time.
    qint64 requestTimeoutMs() const { return m_requestTimeoutMs; }
    void setRequestTimeoutMs(qint64 ms) { m_requestTimeoutMs = ms; }
    // The time-out new drivers start with; SyncNames::defaultRequestTimeoutMs unless changed.
    static qint64 defaultRequestTimeoutMs();
    static void setDefaultRequestTimeoutMs(qint64 ms);

private:
    Cloud &m_cloud;
    std::atomic<qint64> m_requestTimeoutMs;

    std::mutex m_bridgeMutex; // held through a whole bridged call
    mutable std::mutex m_stateMutex;
    std::optional<CloudCall> m_call; // the call in progress
    QVariant m_result;
    Error m_error;
};
