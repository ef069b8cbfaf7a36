#pragma once

#include "storage/XCardList.h"

#include <QCollator>

class XCard;

// The templates the template picker lists, recently used ones first (newest first), the others by
// title, one fixed template always last; and the choice, which is recorded as recently used.
// Follows the database that is current when it is built. Main thread.
class TemplatePickerModel {
public:
    TemplatePickerModel();

    // Reads the current database's templates again.
    void reset();
    const XCardList &templates() const { return m_templates; }
    int compare(const XCard &a, const XCard &b) const;
    bool isRecent(const XCard &card) const;

    // Chooses the template at the row and records it; a row outside the list chooses nothing.
    bool templateDidSelectAtRow(int row);
    // The chosen template's id; 0 until one is chosen.
    qint32 templateId() const { return m_templateId; }

    // Puts the default templates back into the current database and reads the list again.
    void restoreTemplates();

private:
    XCardList m_templates;
    qint32 m_templateId = 0;
    QCollator m_collator;
};
