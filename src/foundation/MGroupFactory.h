#pragma once

#include "foundation/MGroup.h"

// Makes the sidebar's groups by id.
class MGroupFactory {
public:
    // "kestrova", "labels", "security", "special" or "categories"; none for any other id (the
    // databases pane makes its two groups itself).
    static MGroupPtr groupWithId(const QString &groupId);
};
