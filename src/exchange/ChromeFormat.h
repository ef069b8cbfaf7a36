#pragma once

#include "exchange/CsvFormat.h"

// Google Chrome's password export, the layout every Chromium browser writes: name, url, username,
// password. Every card joins a label named after the browser.
class ChromeFormat : public CsvFormat {
public:
    ChromeFormat();

    void formatDidEndCard() override;
};
