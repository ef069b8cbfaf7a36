#pragma once

#include "exchange/XmlFormat.h"

#include <optional>

// Pocket's XML export: groups with an icon that gives the symbol of the cards that follow.
class PocketFormat : public XmlFormat {
public:
    PocketFormat();

    void reset() override;
    void formatDidFindFieldAttribute(const QString &name, const QString &value) override;
    void formatDidFindLabelAttribute(const QString &name, const QString &value) override;
    void formatDidStartCard() override;

private:
    // The symbol of the last group's icon; it stays until another group's icon replaces it.
    std::optional<QString> m_symbol;
};
