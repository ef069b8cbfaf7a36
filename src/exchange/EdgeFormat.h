#pragma once

#include "exchange/ChromeFormat.h"

// Microsoft Edge's password export, the Chromium layout.
class EdgeFormat : public ChromeFormat {
public:
    EdgeFormat();
};
