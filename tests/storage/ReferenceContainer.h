#pragma once

#include <QByteArray>
#include <optional>

// An encoder and decoder of the database container written from its format description with
// OpenSSL alone, so that the production codec is checked against something it does not share
// code with.
namespace ReferenceContainer {

struct Fields {
    quint8 version = 1;
    QByteArray salt, keyBlockIv, checkSalt, dataIv, dataKey;
    // Replaces the computed check value when set (to build damaged containers).
    std::optional<QByteArray> checkValue;
};

Fields randomFields();
QByteArray encode(const QByteArray &passwordBytes, const QByteArray &plain, const Fields &fields);
// The plaintext, or nothing when any step fails.
std::optional<QByteArray> decode(const QByteArray &passwordBytes, const QByteArray &container);

QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int rounds);

} // namespace ReferenceContainer
