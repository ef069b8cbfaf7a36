#pragma once

#include "platform/KeychainStore.h"

#include <functional>

namespace QKeychain {
class Job;
}

// The user's keychain through qtkeychain (the Secret Service on Linux). Its plain-text fallback
// stays off: without a keychain service every call fails rather than writing secrets to disk.
//
// qtkeychain jobs run on the main thread and report by signal. The calls here are synchronous:
// from another thread the job is started on the main queue and the caller waits; on the main thread
// a local event loop turns until the job finishes. So a task thread may call it, but only while the
// main thread runs its event loop (which it always does; it never waits for tasks). Each call gives
// up after timeoutMs (a locked keychain may wait for the user).
class QtKeychainStore : public KeychainStore {
public:
    explicit QtKeychainStore(int timeoutMs = 120000);

    Result read(const QString &service, const QString &account) override;
    Result write(const QString &service, const QString &account, const QByteArray &data) override;
    Result remove(const QString &service, const QString &account) override;

private:
    using MakeJob = std::function<QKeychain::Job *()>;
    using Collect = std::function<void(QKeychain::Job *, Result &)>;
    Result run(const MakeJob &makeJob, const Collect &collect);

    int m_timeoutMs;
};
