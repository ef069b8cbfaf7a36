/*
 * Sorts a model's labels once, on construction, and then answers lookups by position and
 * comparisons against that order.
 */
#include "storage/XLabelList.h"

#include "foundation/StringUtils.h"
#include "storage/Model.h"

#include <QCollator>
#include <algorithm>

XLabelList::XLabelList(const Model &model) : m_objects(model.labels()) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Pinned labels come first, and names are compared only within each group. Names the collator
    // finds equal, such as "Work" and "work", keep the model's order.
    std::stable_sort(m_objects.begin(), m_objects.end(), [&collator](const XLabelPtr &a, const XLabelPtr &b) {
        if (a->isPinToTop() != b->isPinToTop())
            return a->isPinToTop();
        return collator.compare(a->name(), b->name()) < 0;
    });
}

qsizetype XLabelList::indexOfLabelWithId(qint32 labelId) const {
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->itemId() == labelId)
            return i;
    }
    return StringUtils::notFound;
}

// Length and order both count.
bool XLabelList::isEqual(const XLabelList &other) const {
    return std::equal(m_objects.begin(), m_objects.end(), other.m_objects.begin(), other.m_objects.end(),
                      [](const XLabelPtr &a, const XLabelPtr &b) { return a->isEqual(*b); });
}
