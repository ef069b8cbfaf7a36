#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>

// RoboForm's CSV export: name, url, login, password, note and folder, found by their header where
// the header line names them and by position otherwise.
class RoboFormFormat : public CsvFormat {
public:
    RoboFormFormat();

    QString fieldTypeAtIndex(qint64 index) const override;
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    QHash<QString, QString> m_rfHeaders;
};
