#pragma once

#include "exchange/ChromeFormat.h"

// Opera's password export, the Chromium layout.
class OperaFormat : public ChromeFormat {
public:
    OperaFormat();
};
