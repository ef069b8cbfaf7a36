#pragma once

#include "extension/ui/SESelectAccountCell.h"

// A row of the account search: as in the account list, with the first match of each search word
// in the title and the login marked black on yellow.
class SESearchAccountCell : public SESelectAccountCell {
    Q_OBJECT
public:
    using SESelectAccountCell::SESelectAccountCell;

    const QString &query() const { return m_query; }
    void setQuery(const QString &query) { m_query = query; }

protected:
    QList<QTextLayout::FormatRange> highlights(const QString &text) const override;

private:
    QString m_query;
};
