#pragma once

#include "foundation/XItem.h"
#include "platform/KeychainStore.h"
#include "sync/Cloud.h"
#include "sync/WebDavSettingsModel.h"

#include <iosfwd>

// The names of the enumerators that tests compare, so that a failure names them.
void PrintTo(KeychainStore::Status value, std::ostream *os);
void PrintTo(Cloud::StateColor value, std::ostream *os);
void PrintTo(WebDavSettingsModel::AddressColor value, std::ostream *os);
void PrintTo(XItem::Kind value, std::ostream *os);
