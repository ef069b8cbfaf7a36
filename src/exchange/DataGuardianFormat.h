#pragma once

#include "exchange/CsvFormat.h"
#include <QStringList>

// Data Guardian's record export: the main columns by position, every other column a field named
// by its header, except the program's bookkeeping.
class DataGuardianFormat : public CsvFormat {
public:
    DataGuardianFormat();

    void formatDidFindField(const QString &text, qint64 index) override;

private:
    QStringList m_ignored;
};
