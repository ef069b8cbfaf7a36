#pragma once

#include "exchange/ImportFormat.h"

#include <QStringList>

// Sticky Password's text export: category lines, then accounts, bookmarks, secure memos and
// identities (identities are not imported). Read line by line by a small state machine (in the
// source file) whose current state handles one line and returns the state for the next. A file that
// is not UTF-8 text fails.
class StickyPasswordFormat : public ImportFormat {
public:
    StickyPasswordFormat();

    // Also forgets the current category, so a run never files cards under an earlier run's label.
    void reset() override;
    using ImportFormat::convertData;
    bool convertData(const QByteArray &data, Error *error) override;
    // Makes the label the current one.
    qint32 addLabel(const QString &name) override;
    // Files the card under the current label.
    qint32 addCard(const XCard &card) override;

    const QStringList &categoryNames() const { return m_categoryNames; }
    bool isCategoryLine(const QString &line) const { return m_categoryNames.contains(line); }
    // While the end of the file is handled: a category line then only closes the open card.
    bool isReadingEnd() const { return m_readingEnd; }
    qint32 labelId() const { return m_labelId; }

private:
    qint32 m_labelId = 0;
    QStringList m_categoryNames;
    bool m_readingEnd = false;
};
