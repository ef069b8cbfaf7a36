#pragma once

#include "exchange/CsvFormat.h"
#include <optional>

// SplashID's vID export: a version line, then type lines that name the fields of the record lines
// that follow them.
class SplashIDFormat : public CsvFormat {
public:
    SplashIDFormat();

    void reset() override;
    QString sanitizeCardSymbol(const QString &symbol) override;
    void csvReaderDidBeginLine(qint64 lineNumber) override;
    void csvReaderDidReadField(const QString &field, qint64 index) override;
    void csvReaderDidEndLine(qint64 lineNumber) override;

private:
    std::optional<QStringList> m_fieldNames;
    qint64 m_sidFieldCount = 0;
    qint64 m_sidLabelIndex = 0;
};
