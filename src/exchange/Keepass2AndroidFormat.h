#pragma once

#include "exchange/KeePassFormat.h"

// Keepass2Android's KeePass 2 XML export: template entries and their template fields are left out.
class Keepass2AndroidFormat : public KeePassFormat {
public:
    Keepass2AndroidFormat();

    void formatDidFindFieldName(const QString &name) override;
    void formatDidEndField() override;
};
