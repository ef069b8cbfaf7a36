#pragma once

#include "exchange/CsvFormat.h"
#include <QHash>
#include <memory>
#include <vector>

// MindWallet's CSV export: one line per field (category, title, kind, field name, value); the
// lines of one category and title anywhere in the file form one card.
class MindWalletFormat : public CsvFormat {
public:
    MindWalletFormat();

    void csvReaderDidBeginDocument() override;
    void csvReaderDidBeginLine(qint64 lineNumber) override;
    void csvReaderDidReadField(const QString &field, qint64 index) override;
    void csvReaderDidEndLine(qint64 lineNumber) override;
    void csvReaderDidEndDocument() override;

private:
    QStringList m_fields;
    // The open cards in the order they were met, and their places by "label:%1 title:%2".
    std::vector<std::unique_ptr<XCardBuilder>> m_cardBuilders;
    QHash<QString, size_t> m_cardIndexes;
};
