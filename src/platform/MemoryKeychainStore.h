#pragma once

#include "platform/KeychainStore.h"

#include <QHash>
#include <QPair>
#include <mutex>

// A keychain that lives in this process only: for unit tests and the developer tool.
class MemoryKeychainStore : public KeychainStore {
public:
    Result read(const QString &service, const QString &account) override;
    Result write(const QString &service, const QString &account, const QByteArray &data) override;
    Result remove(const QString &service, const QString &account) override;

    // Number of stored items.
    int count() const;

private:
    mutable std::mutex m_mutex;
    QHash<QPair<QString, QString>, QByteArray> m_items;
};
