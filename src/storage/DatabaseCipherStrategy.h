#pragma once

#include <QByteArray>
#include <QString>

// Turns a master password into the bytes the key derivation works on. The version byte of a
// container chooses the rule, so files written by older versions keep opening.
class DatabaseCipherStrategy {
public:
    virtual ~DatabaseCipherStrategy() = default;
    virtual QByteArray passwordBytes(const QString &password) const = 0;
};
