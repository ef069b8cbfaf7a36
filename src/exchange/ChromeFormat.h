#pragma once

#include "exchange/CsvFormat.h"

// Google Chrome's password export, the layout every Chromium browser writes: name, url, username,
// password, and since 2020 a fifth column "note", which becomes the card's notes when the header
// names it. Every card joins a label named after the browser.
class ChromeFormat : public CsvFormat {
public:
    ChromeFormat();

    void formatDidFindField(const QString &text, qint64 index) override;
    void formatDidEndCard() override;
};
