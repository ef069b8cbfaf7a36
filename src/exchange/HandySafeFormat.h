#pragma once

#include "exchange/XmlFormat.h"

// Handy Safe's XML export: folders, cards with typed fields and notes. The cards of the folder with
// id 100 are not imported.
class HandySafeFormat : public XmlFormat {
public:
    HandySafeFormat();

    void reset() override;
    QString sanitizeCardSymbol(const QString &icon) override;
    QString sanitizeFieldType(const QString &type) override;
    void formatDidFindLabelAttribute(const QString &name, const QString &value) override;
    void formatDidEndLabel() override;
    void formatDidStartCard() override;

private:
    qint64 m_labelId = 0;
};
