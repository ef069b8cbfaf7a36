#pragma once

#include "platform/Seam.h"
#include <QByteArray>
#include <QString>

#include <memory>

// Generic-password items of the user's keychain, addressed by service and account. Calls are
// synchronous and may be made from any thread (see each implementation for how).
//
// The program plugs its store into sharedSeam once at start-up; without it shared() is an in-memory
// store, so unit tests and tools never touch the user's real keychain.
class KeychainStore {
public:
    enum class Status { Success, NotFound, Failed };

    struct Result {
        Status status = Status::Failed;
        // Why it failed, for the console; never holds the secret.
        QString message;
        // Read: the stored bytes.
        QByteArray data;

        bool isSuccess() const { return status == Status::Success; }
    };

    virtual ~KeychainStore() = default;

    virtual Result read(const QString &service, const QString &account) = 0;
    // Adds the item or replaces the data of the existing one.
    virtual Result write(const QString &service, const QString &account, const QByteArray &data) = 0;
    virtual Result remove(const QString &service, const QString &account) = 0;

    static std::shared_ptr<KeychainStore> shared();
    static Seam<std::shared_ptr<KeychainStore>> sharedSeam;
};
