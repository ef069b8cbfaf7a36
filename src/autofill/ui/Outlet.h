#pragma once

#include "platform/ui/Outlet.h"
