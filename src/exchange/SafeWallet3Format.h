#pragma once

#include "exchange/XmlFormat.h"

// SafeWallet 3's XML export, whose elements are named by number. Not offered in the registry.
class SafeWallet3Format : public XmlFormat {
public:
    SafeWallet3Format();

    QString sanitizeCardSymbol(const QString &icon) override;
    QString sanitizeFieldValue(const QString &value) override;
    // The element being read decides the field's type; a "Note" field becomes the notes.
    void formatDidEndField() override;
};
