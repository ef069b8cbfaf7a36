#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One complete HTTP/1.1 request as the local server read it: request line, header fields in order
// and the body of exactly "Content-Length" bytes.
class MGHTTPRequest {
public:
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headerFields;
    QByteArray body;

    // The value of the first field of that name (case-insensitive), trimmed; null when absent.
    QByteArray headerField(const QByteArray &name) const;
    bool hasHeaderField(const QByteArray &name) const;
    // Every value of fields of that name.
    QList<QByteArray> headerFieldValues(const QByteArray &name) const;
};
