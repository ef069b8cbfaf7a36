/*
 * Looks texts up in JSON tables that are loaded on first use and cached per language. Each lookup
 * goes through table(), which takes the lock, finds or loads the map for the current language and
 * hands back a shared pointer, so the caller can search it after the lock is released. Changing
 * the language leaves cached tables in place and merely changes the key that later lookups build.
 */
#include "platform/Strings.h"

#include <QFile>
#include <QHash>
#include <mutex>
#include <nlohmann/json.hpp>

namespace {
std::mutex tablesMutex;
QString currentLanguage = QStringLiteral("en");
QHash<QString, std::shared_ptr<const QHash<QString, QString>>> tables; // "language/table"

std::shared_ptr<const QHash<QString, QString>> loadTable(const QString &language, const QString &table) {
    auto map = std::make_shared<QHash<QString, QString>>();
    QFile file(
        QStringLiteral(":/strings/%1/%2.json").arg(language, table.isEmpty() ? QStringLiteral("default") : table));
    // Null means the file could not be opened and lets table() try English; a file that does not
    // parse to an object gives an empty map, which counts as loaded.
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = file.readAll();
    auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!json.is_object())
        return map;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().is_string())
            map->insert(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
    }
    return map;
}

std::shared_ptr<const QHash<QString, QString>> table(const QString &name) {
    std::lock_guard lock(tablesMutex);
    const QString key = currentLanguage + QLatin1Char('/') + name;
    auto it = tables.constFind(key);
    if (it != tables.constEnd())
        return it.value();
    auto loaded = loadTable(currentLanguage, name);
    if (!loaded && currentLanguage != QLatin1String("en"))
        loaded = loadTable(QStringLiteral("en"), name);
    if (!loaded)
        loaded = std::make_shared<QHash<QString, QString>>();
    // Stored under the requested language even when English or an empty map stood in, so a missing
    // file is not searched for again.
    tables.insert(key, loaded);
    return loaded;
}
} // namespace

QString Strings::localized(const QString &key) {
    return localized(key, QString());
}

QString Strings::localized(const QString &key, const QString &tableName) {
    auto map = table(tableName);
    auto it = map->constFind(key);
    return it == map->constEnd() ? key : it.value();
}

bool Strings::contains(const QString &key, const QString &tableName) {
    return table(tableName)->contains(key);
}

QString Strings::language() {
    std::lock_guard lock(tablesMutex);
    return currentLanguage;
}

void Strings::setLanguage(const QString &language) {
    std::lock_guard lock(tablesMutex);
    currentLanguage = language.isEmpty() ? QStringLiteral("en") : language;
}
