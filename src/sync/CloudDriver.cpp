/*
 * Turns asynchronous provider requests into blocking calls and supplies the defaults that drivers
 * inherit. A background caller enters performAsyncCallWithBlock(), which queues the provider block
 * on the main queue and sleeps on a CloudCall until a completion, a failure or the time-out ends
 * it. One mutex keeps bridged calls in single file; a second guards the current call and the last
 * outcome, and is free during the wait so that completions can get in.
 */
#include "sync/CloudDriver.h"

#include "platform/DispatchQueue.h"
#include "sync/Cloud.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"

#include <QDebug>
#include <exception>

namespace {
std::atomic<qint64> defaultTimeoutMs{SyncNames::defaultRequestTimeoutMs};

void logConsole(const QString &place, const QString &description) {
    qWarning().noquote() << QStringLiteral("%1: %2").arg(place, description);
}
} // namespace

CloudDriver::CloudDriver(Cloud &cloud) : m_cloud(cloud), m_requestTimeoutMs(defaultTimeoutMs.load()) {}

CloudDriver::~CloudDriver() = default;

void CloudDriver::migrate() {}

DatabaseConfig &CloudDriver::config() const {
    return m_cloud.config();
}

void CloudDriver::authenticateFromController(QObject *) {}

void CloudDriver::reauthenticateFromController(QObject *controller) {
    authenticateFromController(controller);
}

void CloudDriver::cancelAuthentication() {}

void CloudDriver::handleOpenURL(const QUrl &) {}

std::optional<CloudUserInfo> CloudDriver::userInfo() {
    return std::nullopt;
}

bool CloudDriver::prepare(Error *) {
    return true;
}

void CloudDriver::reset() {}

std::optional<QString> CloudDriver::uploadFile(const QString &fileName, const QByteArray &data,
                                               const std::optional<QString> &revision, Error *error) {
    if (!checkRevision(fileName, revision, nullptr, error))
        return std::nullopt;
    return overwriteFile(fileName, data, error);
}

bool CloudDriver::checkRevision(const QString &fileName, const std::optional<QString> &revision,
                                std::optional<QString> *current, Error *error) {
    Error revisionError;
    const std::optional<QString> stored = fileRevision(fileName, &revisionError);
    // Tested before the revision, because fileRevision() answers none both for a missing file and
    // for a failure; a failed lookup must not pass as "no file".
    if (!revisionError.isNull()) {
        setError(error, revisionError);
        return false;
    }
    // A stored "5" passes against "5" and, with the base comparison, fails against "4" or none.
    // With nothing stored the check passes whatever revision was given, so uploadFile() goes on to
    // create the file.
    if (stored && !(revision && isSameRevision(*stored, *revision))) {
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::revisionsDoNotMatch));
        return false;
    }
    if (current)
        *current = stored;
    return true;
}

bool CloudDriver::isSameRevision(const QString &stored, const QString &expected) const {
    return stored == expected;
}

QVariant CloudDriver::performAsyncCallWithBlock(const ProviderBlock &block, Error *error) {
    if (DispatchQueue::isMainThread()) {
        // The request would need the main queue that this very call blocks.
        logConsole(SyncNames::driverCallPlace, SyncNames::calledOnMainThread);
        setError(error, SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::calledOnMainThread));
        return QVariant();
    }

    // Held until the return, so a second caller waits here, and its time-out starts counting only
    // once it gets through.
    std::lock_guard bridge(m_bridgeMutex);
    const CloudCall call;
    {
        std::lock_guard lock(m_stateMutex);
        m_call = call;
    }

    // The time-out is armed before the request starts, so it is in place whatever the request does.
    DispatchQueue::main().asyncAfter(m_requestTimeoutMs, [call] {
        call.cancel(SyncError::error(SyncNames::ErrorCode::Transient, SyncNames::requestTimedOut));
    });
    DispatchQueue::main().async([call, block] {
        // If the time-out has already ended the call, the caller has its error and nobody would
        // take the answer, so the request is not started.
        if (call.isFinished())
            return;
        QString reason;
        // An exception caught here ends the call at once; otherwise it would unwind into the main
        // queue while the caller stayed blocked.
        try {
            block(call);
            return;
        } catch (const std::exception &exception) {
            reason = QString::fromUtf8(exception.what());
        } catch (...) {
            reason = SyncNames::unknownException;
        }
        logConsole(SyncNames::driverCallPlace, reason);
        call.fail(SyncError::error(SyncNames::ErrorCode::Authentication, SyncNames::exceptionFormat.arg(reason)));
    });

    call.wait();
    {
        std::lock_guard lock(m_stateMutex);
        // From here on, a late asyncCallDidCompleteWithResult() or asyncCallDidFailWithError()
        // finds no call and is dropped.
        m_call.reset();
        m_result = call.result();
        m_error = call.error();
    }
    setError(error, call.error());
    return call.result();
}

void CloudDriver::asyncCallDidCompleteWithResult(const QVariant &result) {
    std::lock_guard lock(m_stateMutex);
    if (m_call)
        m_call->complete(result);
}

void CloudDriver::asyncCallDidFailWithError(const Error &error) {
    std::lock_guard lock(m_stateMutex);
    if (m_call)
        m_call->fail(error);
}

QVariant CloudDriver::result() const {
    std::lock_guard lock(m_stateMutex);
    return m_result;
}

Error CloudDriver::error() const {
    std::lock_guard lock(m_stateMutex);
    return m_error;
}

qint64 CloudDriver::defaultRequestTimeoutMs() {
    return defaultTimeoutMs.load();
}

void CloudDriver::setDefaultRequestTimeoutMs(qint64 ms) {
    // Drivers copy the value when constructed, so existing ones keep their time-out.
    defaultTimeoutMs = ms;
}
