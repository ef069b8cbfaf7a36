#pragma once

#include "exchange/XmlFormat.h"

// Passdroid's XML export: one element per system with its user name, password, address and note.
// Not offered in the registry.
class PassdroidFormat : public XmlFormat {
public:
    PassdroidFormat();
};
