#pragma once

#include "foundation/XLabel.h"
#include "storage/MLabel.h"

#include <memory>

class Model;

using MLabelPtr = std::shared_ptr<const MLabel>;

// Makes the label object of an id: built-in or user label.
class MLabelFactory {
public:
    // A built-in label for -1, -2, -3 and -5 to -19; otherwise the model's XLabel of that id as a
    // user label; none when there is no such label (-4 and 0 among them).
    static MLabelPtr labelWithModel(const Model &model, qint32 labelId);
    static MLabelPtr labelWithModel(const Model &model, const XLabelPtr &label);
    static bool isUserLabel(qint32 labelId) { return labelId > 0; }
};
