#pragma once

#include "storage/DatabaseCipherStrategy.h"

// The password as UTF-8: written for passwords with characters above U+007F, read for every
// version byte other than 1.
class Version2Strategy : public DatabaseCipherStrategy {
public:
    QByteArray passwordBytes(const QString &password) const override;
};
