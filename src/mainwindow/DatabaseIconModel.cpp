/*
 * Works out a tile's colour and letter once, in the constructor, from values that forDatabase()
 * reads. Two databases with the same display name get the same hashed colour.
 */
#include "mainwindow/DatabaseIconModel.h"

#include "foundation/ColorUtils.h"
#include "sync/MDatabase.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <array>

DatabaseIconModel DatabaseIconModel::forDatabase(const MDatabase &database) {
    return DatabaseIconModel(database.displayName(), database.isMainDatabase(), database.cloudLogo());
}

DatabaseIconModel::DatabaseIconModel(const QString &displayName, bool isMainDatabase, const QString &cloudLogo)
    : m_backgroundColor(isMainDatabase ? ColorUtils::tintColor() : colorForName(displayName)), m_cloudLogo(cloudLogo) {
    // at(0) needs a character, so an empty name leaves the letter empty.
    if (!displayName.isEmpty())
        m_letter = displayName.left(displayName.at(0).isHighSurrogate() ? 2 : 1);
}

QColor DatabaseIconModel::colorForName(const QString &name) {
    static constexpr std::array<quint32, 16> colors{0xd32f2f, 0xd81b60, 0xab47bc, 0x7e57c2, 0x5c6bc0, 0x1976d2,
                                                    0x0277bd, 0x00838f, 0x00796b, 0x2e7d32, 0x33691e, 0x827717,
                                                    0xbc5100, 0xc43e00, 0xbb4d00, 0x870000};
    // qHash is seeded per process; a digest of the UTF-8 text is the same on every run.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    // Reads the first eight digest bytes as big-endian, so byte order does not matter. A hash
    // ending in hexadecimal 2f leaves remainder 15, the last colour; changing the table's length
    // or order would recolour existing tiles.
    const quint64 hash = qFromBigEndian<quint64>(digest.constData());
    return ColorUtils::colorWithRgb(colors[hash % colors.size()]);
}
