/*
 * Keeps the hosts in memory and mirrors them to one JSON file. The constructor loads it, addUrl
 * rewrites the whole list for each new host, and reset drops both list and file. Content other
 * than an array of strings is deleted on load.
 */
#include "autofill/AutofillIgnoreList.h"

#include "autofill/AutofillJson.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "storage/AtomicFile.h"

#include <QFile>
#include <nlohmann/json.hpp>

AutofillIgnoreList::AutofillIgnoreList() {
    load();
}

void AutofillIgnoreList::addUrl(const QString &host) {
    if (m_urls.contains(host))
        return;
    m_urls.append(host);
    save();
}

void AutofillIgnoreList::reset() {
    m_urls.clear();
    QFile::remove(path());
}

void AutofillIgnoreList::load() {
    m_urls.clear();
    QFile file(path());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(path());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // With exceptions turned off, bad text gives a discarded value; that is not an array, so it
    // takes the same path as valid JSON of another kind.
    const AutofillJson::Json root =
        AutofillJson::Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!root.is_array()) {
        QFile::remove(path());
        return;
    }
    // One element of another type rejects the whole file, including hosts already read from it.
    for (const auto &element : root) {
        if (!element.is_string()) {
            m_urls.clear();
            QFile::remove(path());
            return;
        }
        // Repeats collapse to their first position: a, b, a loads as a, b.
        const QString host = QString::fromStdString(element.get<std::string>());
        if (!m_urls.contains(host))
            m_urls.append(host);
    }
}

void AutofillIgnoreList::save() {
    if (m_urls.isEmpty())
        return;
    Error error;
    const QString tempName = fileName + QStringLiteral(".tmp");
    QFile::remove(Paths::documentPath(tempName)); // a leftover of an interrupted write
    // A failed write keeps the previous file; the next successful write stores the whole list.
    AtomicFile::write(path(), AutofillJson::dump(AutofillJson::fromStrings(m_urls)), tempName, &error);
}

QString AutofillIgnoreList::path() {
    return Paths::documentPath(fileName);
}
