/*
 * Finds a response header by linear scan; the first of several same-named fields wins.
 */
#include "sync/WebDavOperation.h"

QByteArray WebDavOperation::responseHeader(const QByteArray &name) const {
    for (const auto &[key, value] : m_responseHeaders) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}
