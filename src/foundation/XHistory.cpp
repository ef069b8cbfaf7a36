/*
 * Parses a JSON object into a map, adds entries to it and writes it back as JSON. Values that are
 * not text become null on reading and go out as null again, so their times stay taken.
 */
#include "foundation/XHistory.h"

#include "foundation/StringUtils.h"
#include "foundation/XElement.h"

#include <algorithm>
#include <nlohmann/json.hpp>

XHistory::XHistory(const std::optional<QString> &json) {
    if (!json || json->isEmpty())
        return;
    const QByteArray utf8 = json->toUtf8();
    // With exceptions turned off, a syntax error gives a discarded value, which the object test
    // below rejects along with arrays and plain values.
    const nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
    if (!parsed.is_object())
        return;
    for (const auto &[key, value] : parsed.items()) {
        std::optional<QString> text;
        if (value.is_string())
            text = QString::fromStdString(value.get<std::string>());
        m_object[QString::fromStdString(key)] = text;
    }
}

QStringList XHistory::values() const {
    std::vector<std::pair<qint64, QString>> entries;
    entries.reserve(m_object.size());
    for (const auto &[key, value] : m_object) {
        // The map orders keys as text, where "900" comes after "1000", so times are turned into
        // numbers before sorting.
        if (value && !value->isEmpty())
            entries.emplace_back(StringUtils::integerValue(key), *value);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList list;
    list.reserve(qsizetype(entries.size()));
    for (auto &entry : entries)
        list.append(std::move(entry.second));
    return list;
}

bool XHistory::putValue(const QString &value, qint64 modificationTime) {
    const QString key = QString::number(modificationTime);
    // An entry holding null counts as present too.
    if (m_object.count(key))
        return false;
    m_object.emplace(key, value);
    return true;
}

std::optional<QString> XHistory::json() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[key, value] : m_object) {
        if (value)
            object[key.toStdString()] = value->toStdString();
        else
            object[key.toStdString()] = nullptr;
    }
    try {
        // The replace handler puts a replacement character in place of invalid UTF-8 instead of
        // throwing; the indent of -1 keeps the output on one line.
        return QString::fromStdString(object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } catch (const nlohmann::ordered_json::exception &) {
        return std::nullopt;
    }
}
