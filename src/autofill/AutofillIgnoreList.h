#pragma once

#include <QString>
#include <QStringList>

// Hosts where saving a submitted login is never offered again, in the order added, kept exactly as
// given. Stored in "ignorelist.dat" in the Documents folder as a JSON array of strings; the file
// exists only while the list holds a host. Main thread.
class AutofillIgnoreList {
public:
    static inline const QString fileName = QStringLiteral("ignorelist.dat");

    // Loads the file; a damaged file is deleted and the list starts empty.
    AutofillIgnoreList();

    bool hasUrl(const QString &host) const { return m_urls.contains(host); }
    // Appends a new host and saves; a known host changes nothing.
    void addUrl(const QString &host);
    // Empties the list and deletes the file.
    void reset();
    void load();
    void save();
    static QString path();
    const QStringList &urls() const { return m_urls; }

private:
    QStringList m_urls;
};
