#pragma once

#include "exchange/ChromeFormat.h"

// Brave's password export, the Chromium layout.
class BraveFormat : public ChromeFormat {
public:
    BraveFormat();
};
