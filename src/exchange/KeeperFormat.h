#pragma once

#include "exchange/CsvFormat.h"

// Keeper's CSV export: folder, title, login, password, url, notes, shared folder, then custom
// fields as name and value pairs.
class KeeperFormat : public CsvFormat {
public:
    KeeperFormat();

    void reset() override;
    void formatDidFindField(const QString &text, qint64 index) override;

private:
    QString m_customFieldName;
};
