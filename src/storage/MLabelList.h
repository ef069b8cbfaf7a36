#pragma once

#include "storage/BuiltInLabel.h"
#include "storage/MLabelFactory.h"

#include <QList>

class Model;

// The sidebar's labels of a model in sidebar order: six built-in labels, the user labels, then
// eight more built-in labels. Every listed label is present whatever its count; -10, -15, -16 and
// -17 are never listed. An immutable snapshot.
class MLabelList {
public:
    MLabelList() = default;
    // Counted here, in one walk over the cards.
    explicit MLabelList(const Model &model);
    // With the counts made elsewhere (on a worker); every label uncounted without them.
    MLabelList(const Model &model, const BuiltInLabel::Counts *counts);

    const QList<MLabelPtr> &objects() const { return m_objects; }
    qsizetype count() const { return m_objects.size(); }
    // The position of the first label with that id, or StringUtils::notFound.
    qsizetype indexOfLabelWithId(qint32 labelId) const;
    const MLabelPtr &labelAtIndex(qsizetype index) const { return m_objects.at(index); }
    MLabelPtr labelWithId(qint32 labelId) const;
    // Element-wise MLabel equality.
    bool isEqual(const MLabelList &other) const;
    bool operator==(const MLabelList &other) const { return isEqual(other); }

private:
    void populateWithModel(const Model &model, const BuiltInLabel::Counts *counts);

    QList<MLabelPtr> m_objects;
};
