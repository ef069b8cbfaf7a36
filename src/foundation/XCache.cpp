/*
 * Remembers what was read from an element, so that repeated reads skip the parsing. The typed
 * getters all go through memo(), which looks for the name under the lock, reads the element
 * without it, and locks again to store. string() does the same for the element's text in a slot of
 * its own.
 */
#include "foundation/XCache.h"

XCache::XCache(XElementPtr element) : m_element(std::move(element)) {}

template <typename T, typename Read> T XCache::memo(QStringView name, Read read) const {
    {
        QMutexLocker lock(&m_mutex);
        for (const Entry &entry : m_entries) {
            if (*entry.name == name) {
                if (const T *value = std::get_if<T>(&entry.value))
                    return *value;
                break; // read before as another type: answer from the element
            }
        }
    }
    // Parse outside the lock; two threads racing here compute the same value.
    T value = read();
    QMutexLocker lock(&m_mutex);
    // Look again, since the lock was let go: the name may have been stored meanwhile, or be held
    // as another type. Either way it keeps its one entry, and a read as the second type goes to
    // the element each time.
    for (const Entry &entry : m_entries) {
        if (*entry.name == name)
            return value;
    }
    // Store under the element's own interned name when it has the attribute: no new string.
    const QString *interned = nullptr;
    for (int i = 0; i < m_element->attributeCount(); ++i) {
        if (m_element->attributeNameAt(i) == name) {
            interned = m_element->internedAttributeNameAt(i);
            break;
        }
    }
    if (!interned)
        interned = XName::intern(name);
    m_entries.push_back(Entry{interned, Value(value)});
    return value;
}

QString XCache::string() const {
    {
        QMutexLocker lock(&m_mutex);
        if (m_string)
            return *m_string;
    }
    QString text = m_element->text();
    QMutexLocker lock(&m_mutex);
    // If another thread stored the text first, that copy is kept and returned.
    if (!m_string)
        m_string = text;
    return *m_string;
}

qint32 XCache::intValueForAttributeName(QStringView name, qint32 defaultValue) const {
    return memo<qint32>(name, [&] { return m_element->intValueForAttributeName(name, defaultValue); });
}

qint64 XCache::longValueForAttributeName(QStringView name, qint64 defaultValue) const {
    return memo<qint64>(name, [&] { return m_element->longValueForAttributeName(name, defaultValue); });
}

QString XCache::stringValueForAttributeName(QStringView name, const QString &defaultValue) const {
    return memo<QString>(name, [&] { return m_element->stringValueForAttributeName(name, defaultValue); });
}

bool XCache::boolValueForAttributeName(QStringView name) const {
    return memo<bool>(name, [&] { return m_element->boolValueForAttributeName(name); });
}

// Getters return copies, so values already handed out stay valid. The shrink gives the entries'
// memory back as well.
void XCache::discard() const {
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_string.reset();
}
