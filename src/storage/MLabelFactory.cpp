/*
 * Turns an id into a label object, trying the built-in ids first and the model's own labels
 * second; an id neither knows gives null, which callers must test.
 */
#include "storage/MLabelFactory.h"

#include "storage/BuiltInLabel.h"
#include "storage/Model.h"
#include "storage/UserLabel.h"

MLabelPtr MLabelFactory::labelWithModel(const Model &model, qint32 labelId) {
    if (BuiltInLabel::isBuiltInId(labelId))
        return std::make_shared<BuiltInLabel>(model, labelId);
    if (const XLabelPtr label = model.labelWithId(labelId))
        return labelWithModel(model, label);
    return nullptr;
}

MLabelPtr MLabelFactory::labelWithModel(const Model &model, const XLabelPtr &label) {
    return std::make_shared<UserLabel>(model, label);
}
