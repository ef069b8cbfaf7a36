#pragma once

#include "exchange/MSecureFormat4.h"

// mSecure 5's CSV export: the layout of mSecure 4 with the record types of the next generation.
class MSecureFormat5 : public MSecureFormat4 {
public:
    MSecureFormat5();
};
