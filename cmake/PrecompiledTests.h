// The test programs' common headers. The Qt value printers come first so that every test source
// sees them before any assertion, and prints Qt values as text.
#pragma once

#include "support/QtPrinters.h"

#include "PrecompiledCore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
