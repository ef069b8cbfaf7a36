#pragma once

#include "sync/CloudDriver.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// A cloud driver whose far side is a local folder, for tests. Several drivers over one folder behave
// like several devices sharing one cloud store: the revision of a file ("<writes>-<digest>") changes
// with every write, whoever made it, and never repeats after a delete. Every file operation goes
// through the main-queue bridge like a real provider request and answers in a later main-queue turn.
//
// Tests script its failures: the next request fails with a given error, or never answers (the
// bridge's time-out must end it); sign-ins complete, fail or wait for the test or a redirect URL.
class FolderCloudDriver : public CloudDriver {
public:
    enum class SignIn { Complete, Fail, Pending };

    FolderCloudDriver(Cloud &cloud, const QString &folder);

    // Makes every new Cloud of the kind get a folder driver over the folder.
    static void registerForKind(const QString &kindName, const QString &folder);

    QString folder() const { return m_folder; }

    // The next provider request fails with the error.
    void failNextCall(const Error &error);
    // The next provider request never answers.
    void hangNextCall();
    // Runs on the main queue at the start of every provider request, before the request's own work,
    // with the number of requests started before it; lets a test act as another device between two
    // requests of one synchronisation. None removes it.
    void setRequestHook(std::function<void(int requestIndex)> hook) { m_requestHook = std::move(hook); }
    // Stores a file as another device's upload would: a new revision, without a request.
    bool writeStoredFile(const QString &fileName, const QByteArray &data);
    // Provider requests started so far, and those given up by the bridge.
    int providerCallCount() const { return m_providerCalls; }
    int cancelledCallCount() const { return m_cancelledCalls; }

    void setUserInfo(const std::optional<CloudUserInfo> &info) { m_userInfo = info; }
    // prepare() fails with the error; none makes it succeed again.
    void setPrepareError(const std::optional<Error> &error) { m_prepareError = error; }

    // What the next sign-in does; Complete unless changed.
    void setSignInOutcome(SignIn outcome, const Error &failure = Error());
    // Reports the outcome of a pending sign-in, as a browser redirect would.
    void finishSignIn(bool success);
    int signInCount() const { return m_signIns; }
    bool wasSignInCancelled() const { return m_signInCancelled; }
    int resetCount() const { return m_resets; }
    QUrl lastOpenedUrl() const { return m_lastUrl; }

    // The far side's revision of a file, read directly; none when there is no file.
    std::optional<QString> storedRevision(const QString &fileName) const;

    void authenticateFromController(QObject *controller) override;
    void cancelAuthentication() override;
    // A URL with a "code" query item completes a pending sign-in; any other URL fails it.
    void handleOpenURL(const QUrl &url) override;
    std::optional<CloudUserInfo> userInfo() override;
    bool prepare(Error *error) override;
    void reset() override;

    std::optional<QString> fileRevision(const QString &fileName, Error *error) override;
    std::optional<QByteArray> downloadFile(const QString &fileName, Error *error) override;
    std::optional<QString> overwriteFile(const QString &fileName, const QByteArray &data, Error *error) override;
    std::optional<QStringList> listDatabases(Error *error) override;
    bool deleteFile(const QString &fileName, Error *error) override;

    static inline const QString notFound = QStringLiteral("File not found");

private:
    // Runs the work as a provider request through the bridge, applying the scripted failure.
    QVariant request(const std::function<QVariant(Error *)> &work, Error *error);
    QString pathOf(const QString &fileName) const;
    QString counterPathOf(const QString &fileName) const;
    qint64 writeCount(const QString &fileName) const;
    bool isSafeName(const QString &fileName) const;

    const QString m_folder;
    std::optional<Error> m_nextFailure;
    bool m_hangNext = false;
    std::function<void(int)> m_requestHook;
    std::atomic<int> m_providerCalls = 0;
    std::atomic<int> m_cancelledCalls = 0;
    std::optional<CloudUserInfo> m_userInfo;
    std::optional<Error> m_prepareError;
    SignIn m_signInOutcome = SignIn::Complete;
    Error m_signInFailure;
    bool m_signInPending = false;
    bool m_signInCancelled = false;
    int m_signIns = 0;
    int m_resets = 0;
    QUrl m_lastUrl;
};
