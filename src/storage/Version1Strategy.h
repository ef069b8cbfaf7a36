#pragma once

#include "storage/DatabaseCipherStrategy.h"

// The rule every container is written with: one byte per UTF-16 unit, its low 8 bits. Lossy above
// U+00FF, and kept that way because stored files depend on it.
class Version1Strategy : public DatabaseCipherStrategy {
public:
    QByteArray passwordBytes(const QString &password) const override;
};
