/*
 * Answers the value through cache() and a description such as "XRecord #999".
 */
#include "foundation/XRecord.h"

QString XRecord::value() const {
    return cache().string();
}

QString XRecord::description() const {
    return QStringLiteral("XRecord #%1").arg(itemId());
}
