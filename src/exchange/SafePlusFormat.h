#pragma once

#include "exchange/XmlFormat.h"

// Safe+'s XML export: folders of cards with typed fields; dates are written in milliseconds.
class SafePlusFormat : public XmlFormat {
public:
    SafePlusFormat();

    QString sanitizeFieldValue(const QString &value) override;
    QString sanitizeFieldType(const QString &type) override;
    void formatDidFindFieldAttribute(const QString &name, const QString &value) override;
    // Note fields (in English or Russian) become the card's notes.
    void formatDidEndField() override;
};
