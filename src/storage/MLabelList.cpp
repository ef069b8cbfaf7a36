/*
 * Builds the sidebar's labels in one fixed order and finds them by id. Both constructors that take
 * a model end in populateWithModel() and differ only in whether the counts are made here or handed
 * in. Lookups walk the list from the front.
 */
#include "storage/MLabelList.h"

#include "foundation/StringUtils.h"
#include "storage/BuiltInLabel.h"
#include "storage/Model.h"
#include "storage/UserLabel.h"
#include "storage/XLabelList.h"

#include <algorithm>
#include <iterator>

MLabelList::MLabelList(const Model &model) {
    // One walk over the cards counts every label, instead of one walk per label.
    const BuiltInLabel::Counts counts = BuiltInLabel::countAll(model);
    // The counts live only in this constructor; populateWithModel() reads them before it returns
    // and keeps no pointer to them.
    populateWithModel(model, &counts);
}

MLabelList::MLabelList(const Model &model, const BuiltInLabel::Counts *counts) {
    populateWithModel(model, counts);
}

void MLabelList::populateWithModel(const Model &model, const BuiltInLabel::Counts *counts) {
    static constexpr qint32 top[] = {LabelId::allCards, LabelId::favorites, LabelId::creditCards,
                                     LabelId::notes,    LabelId::totp,      LabelId::recent};
    static constexpr qint32 bottom[] = {LabelId::compromisedPasswords,
                                        LabelId::weakPasswords,
                                        LabelId::samePasswords,
                                        LabelId::expiring,
                                        LabelId::expired,
                                        LabelId::archived,
                                        LabelId::templates,
                                        LabelId::trash};
    // nullopt stands for "not counted yet", which is not the same as a count of 0.
    const auto builtIn = [counts](qint32 labelId) {
        return std::make_shared<BuiltInLabel>(labelId, counts ? std::optional(counts->count(labelId)) : std::nullopt);
    };
    const XLabelList userLabels(model);
    QList<MLabelPtr> labels;
    // Room for 6 + 8 built-in labels and the user labels: with 3 user labels, 17 in all.
    labels.reserve(qsizetype(std::size(top) + std::size(bottom)) + userLabels.count());
    for (qint32 labelId : top)
        labels << builtIn(labelId);
    for (const XLabelPtr &label : userLabels.objects())
        labels << std::make_shared<UserLabel>(label, counts ? std::optional(counts->userCount(label->itemId()))
                                                            : std::nullopt);
    for (qint32 labelId : bottom)
        labels << builtIn(labelId);
    m_objects = std::move(labels);
}

qsizetype MLabelList::indexOfLabelWithId(qint32 labelId) const {
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->labelId() == labelId)
            return i;
    }
    return StringUtils::notFound;
}

// Null when no label has the id; the index is tested first because at() needs a valid position.
MLabelPtr MLabelList::labelWithId(qint32 labelId) const {
    const qsizetype index = indexOfLabelWithId(labelId);
    return index == StringUtils::notFound ? nullptr : m_objects.at(index);
}

// Both ends are passed, so lists of different length are unequal instead of one being read past
// its end. Position counts: the same labels in another order are unequal.
bool MLabelList::isEqual(const MLabelList &other) const {
    return std::equal(m_objects.begin(), m_objects.end(), other.m_objects.begin(), other.m_objects.end(),
                      [](const MLabelPtr &a, const MLabelPtr &b) { return a->isEqual(*b); });
}
