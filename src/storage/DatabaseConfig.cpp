/*
 * Keeps the settings of one database as a JSON object in memory and rewrites its file after every
 * change. The file is read once, on construction; after that the getters answer from memory. The
 * setters go through change(), which edits and serialises the table under m_mutex and writes the
 * file after releasing it. m_writeMutex orders the work on the file, and code that needs both
 * locks takes it first, an order that must hold everywhere to avoid a deadlock.
 */
#include "storage/DatabaseConfig.h"

#include "platform/Crypto.h"
#include "storage/AtomicFile.h"
#include "storage/DatabaseUtils.h"

#include <QFile>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

std::string key8(const QString &key) {
    return key.toStdString();
}

} // namespace

DatabaseConfig::DatabaseConfig(const QString &databaseName)
    : m_fileName(DatabaseUtils::configFileNameForName(databaseName)), m_root(std::make_unique<Json>(Json::object())) {
    loadConfig();
}

DatabaseConfig::~DatabaseConfig() = default;

QString DatabaseConfig::fileName() const {
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

QString DatabaseConfig::databaseName() const {
    return DatabaseUtils::suffixOfFileName(fileName());
}

// Returns a copy made under the lock, so callers can convert it while another thread changes the
// table.
std::optional<DatabaseConfig::Json> DatabaseConfig::valueForKey(const QString &key) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_root->find(key8(key));
    if (found == m_root->end())
        return std::nullopt;
    return *found;
}

qint64 DatabaseConfig::intValueForKey(const QString &key, qint64 defaultValue) const {
    return longValueForKey(key, defaultValue);
}

qint64 DatabaseConfig::longValueForKey(const QString &key, qint64 defaultValue) const {
    const std::optional<Json> value = valueForKey(key);
    if (!value)
        return defaultValue;
    // Booleans count as numbers here: true reads as 1 and false as 0.
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    // Comes before the signed test because is_number_integer() is also true for unsigned values.
    if (value->is_number_unsigned())
        return qint64(value->get<quint64>());
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // Converting a double outside the range of qint64 is undefined, so the limits sit just
        // inside 2^63, about 9.22e18. Within them the fraction is cut off: 1.9 gives 1 and -1.9
        // gives -1.
        if (number >= 9.2e18 || number <= -9.2e18 || std::isnan(number))
            return defaultValue;
        return qint64(number);
    }
    return defaultValue;
}

bool DatabaseConfig::boolValueForKey(const QString &key, bool defaultValue) const {
    const std::optional<Json> value = valueForKey(key);
    if (!value)
        return defaultValue;
    if (value->is_boolean())
        return value->get<bool>();
    // Covers signed and unsigned integers alike; any value but 0 reads as true. A string such as
    // "true" falls through to the default.
    if (value->is_number_integer())
        return value->get<qint64>() != 0;
    if (value->is_number_float())
        return value->get<double>() != 0;
    return defaultValue;
}

std::optional<QString> DatabaseConfig::stringValueForKey(const QString &key,
                                                         const std::optional<QString> &defaultValue) const {
    const std::optional<Json> value = valueForKey(key);
    // A value of another type is not turned into text: a stored 5 gives the default.
    if (!value || !value->is_string())
        return defaultValue;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QDateTime> DatabaseConfig::dateValueForKey(const QString &key) const {
    const qint64 ms = longValueForKey(key);
    // A missing key reads as 0, so 0 stands for no date.
    if (ms == 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

void DatabaseConfig::setIntValue(qint64 value, const QString &key) {
    setLongValue(value, key);
}

void DatabaseConfig::setLongValue(qint64 value, const QString &key) {
    change([&](Json &root) { root[key8(key)] = value; });
}

void DatabaseConfig::setBoolValue(bool value, const QString &key) {
    change([&](Json &root) { root[key8(key)] = value; });
}

void DatabaseConfig::setStringValue(const std::optional<QString> &value, const QString &key) {
    // No value removes the key, while an empty string is stored, so the two stay distinct when
    // read back.
    if (!value) {
        removeValueForKey(key);
        return;
    }
    change([&](Json &root) { root[key8(key)] = value->toStdString(); });
}

void DatabaseConfig::setDateValue(const std::optional<QDateTime> &value, const QString &key) {
    if (!value) {
        removeValueForKey(key);
        return;
    }
    setLongValue(value->toMSecsSinceEpoch(), key);
}

void DatabaseConfig::removeValueForKey(const QString &key) {
    change([&](Json &root) { root.erase(key8(key)); });
}

QStringList DatabaseConfig::allKeys() const {
    std::lock_guard lock(m_mutex);
    QStringList keys;
    for (auto it = m_root->begin(); it != m_root->end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Leaves a file holding an empty object, whereas deleteConfig removes the file.
void DatabaseConfig::reset() {
    change([](Json &root) { root = Json::object(); });
}

void DatabaseConfig::deleteConfig() {
    // Taking the write lock first keeps a write still in flight from bringing the file back.
    std::lock_guard writeLock(m_writeMutex);
    QString name;
    {
        std::lock_guard lock(m_mutex);
        *m_root = Json::object();
        name = m_fileName;
        // Outdates every text serialised so far. If a change drew 7 and still waits to write, this
        // sets both counters to 8 and the late write is dropped; the next change draws 9 and
        // creates the file again.
        m_writtenSequence = ++m_nextSequence;
    }
    DatabaseUtils::deleteFile(name);
}

void DatabaseConfig::renameConfig(const QString &newDatabaseName) {
    const QString newName = DatabaseUtils::configFileNameForName(newDatabaseName);
    // Held over both the new name and the rename on disk, so a waiting write goes to the new file
    // and cannot recreate the old one.
    std::lock_guard writeLock(m_writeMutex);
    QString oldName;
    {
        std::lock_guard lock(m_mutex);
        oldName = m_fileName;
        m_fileName = newName;
    }
    DatabaseUtils::renameFrom(oldName, newName);
}

void DatabaseConfig::loadConfig() {
    const QString name = fileName();
    QFile file(DatabaseUtils::pathForFileName(name));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // The last argument turns parse exceptions off, so broken text comes back as a discarded
    // value. That, or a root that is not an object, leaves the table as it was, because the
    // setters rely on an object.
    Json parsed = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return;
    std::lock_guard lock(m_mutex);
    *m_root = std::move(parsed);
}

void DatabaseConfig::saveConfig() {
    std::string text;
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        text = serialiseLocked();
        sequence = ++m_nextSequence;
    }
    writeFile(text, sequence);
}

void DatabaseConfig::change(const std::function<void(Json &)> &edit) {
    std::string text;
    quint64 sequence = 0;
    {
        std::lock_guard lock(m_mutex);
        edit(*m_root);
        text = serialiseLocked();
        // Drawn under the same lock as the text, so a higher number always means a newer state of
        // the table.
        sequence = ++m_nextSequence;
    }
    writeFile(text, sequence);
}

std::string DatabaseConfig::serialiseLocked() const {
    // The caller holds m_mutex. With the replace handler, invalid UTF-8 becomes the replacement
    // character instead of throwing.
    return m_root->dump(2, ' ', false, Json::error_handler_t::replace);
}

void DatabaseConfig::writeFile(const std::string &text, quint64 sequence) {
    // Writes run outside the table lock, so two of them may race; a later serialisation always
    // wins and an older one that arrives late is dropped, so the file never goes back in time.
    std::lock_guard writeLock(m_writeMutex);
    if (sequence <= m_writtenSequence)
        return;
    m_writtenSequence = sequence;
    // Read only once the write lock is held, so a rename that finished meanwhile is taken into
    // account.
    const QString name = fileName();
    // The random number keeps the temporary names of separate writes apart.
    const QString temp = QStringLiteral(".%1.%2.tmp").arg(name).arg(Crypto::randomUInt32());
    AtomicFile::write(DatabaseUtils::pathForFileName(name), QByteArray::fromStdString(text + '\n'), temp, nullptr);
}
