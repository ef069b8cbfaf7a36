#pragma once

#include "exchange/XmlFormat.h"

// KeePass 2 XML exports: groups become labels, entries cards, each string a field named after its
// key. Entry history, attachments and custom data are not read.
class KeePassFormat : public XmlFormat {
public:
    KeePassFormat();

    QString sanitizeCardSymbol(const QString &icon) override;
    // "Title" and "Notes" strings become the card's title and notes instead of fields.
    void formatDidEndField() override;
};
