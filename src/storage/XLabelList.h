#pragma once

#include "foundation/XLabel.h"

#include <QList>

class Model;

// The user labels of a model in display order: pinned first, then by name (localised, ignoring
// case). An immutable snapshot.
class XLabelList {
public:
    XLabelList() = default;
    explicit XLabelList(const Model &model);

    const QList<XLabelPtr> &objects() const { return m_objects; }
    qsizetype count() const { return m_objects.size(); }
    // The position of the label with that item id, or StringUtils::notFound.
    qsizetype indexOfLabelWithId(qint32 labelId) const;
    const XLabelPtr &labelAtIndex(qsizetype index) const { return m_objects.at(index); }
    // Element-wise item equality (same ids and time stamps).
    bool isEqual(const XLabelList &other) const;
    bool operator==(const XLabelList &other) const { return isEqual(other); }

private:
    QList<XLabelPtr> m_objects;
};
