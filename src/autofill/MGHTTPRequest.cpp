/*
 * Looks up header fields by a linear scan that ignores letter case and keeps repeated fields
 * apart.
 */
#include "autofill/MGHTTPRequest.h"

QByteArray MGHTTPRequest::headerField(const QByteArray &name) const {
    for (const auto &[fieldName, value] : headerFields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

// Counts fields rather than testing the value, so a field with an empty value is still present.
bool MGHTTPRequest::hasHeaderField(const QByteArray &name) const {
    return !headerFieldValues(name).isEmpty();
}

QList<QByteArray> MGHTTPRequest::headerFieldValues(const QByteArray &name) const {
    QList<QByteArray> values;
    for (const auto &[fieldName, value] : headerFields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}
