#pragma once

#include "exchange/XmlFormat.h"

// NSWallet's XML export: items with typed fields; folder items give no card.
class NSWalletFormat : public XmlFormat {
public:
    NSWalletFormat();

    QString sanitizeFieldType(const QString &type) override;
    // Dates are written as eight digits, year, month and day.
    QString sanitizeFieldValue(const QString &value) override;
    void formatDidFindCardAttribute(const QString &name, const QString &value) override;

private:
    QHash<QString, QString> m_fieldTypes;
};
