#pragma once

#include "storage/DatabaseCipherStrategy.h"

// The rule of all-ASCII passwords and of older files: one byte per UTF-16 unit, its low 8 bits.
// Lossy above U+007F, and kept that way because stored files depend on it; such passwords are
// written with version 2.
class Version1Strategy : public DatabaseCipherStrategy {
public:
    QByteArray passwordBytes(const QString &password) const override;
};
