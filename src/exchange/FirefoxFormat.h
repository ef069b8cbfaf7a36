#pragma once

#include "exchange/CsvFormat.h"

// Firefox's login export: url, username, password and bookkeeping columns. Every card joins a
// label named after the browser.
class FirefoxFormat : public CsvFormat {
public:
    FirefoxFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;
};
