#pragma once

#include "platform/Error.h"

#include <QString>

// Receives the events of a CsvReader, in document order.
class CsvReaderDelegate {
public:
    virtual ~CsvReaderDelegate() = default;

    virtual void csvReaderDidBeginDocument() {}
    // Lines count from 1.
    virtual void csvReaderDidBeginLine(qint64 lineNumber) = 0;
    // Columns count from 0.
    virtual void csvReaderDidReadField(const QString &field, qint64 index) = 0;
    virtual void csvReaderDidEndLine(qint64 lineNumber) = 0;
    virtual void csvReaderDidFailWithError(const Error &error) = 0;
    virtual void csvReaderDidEndDocument() {}
};
