/*
 * Gives a ghost its text form, such as "XGhost #12" for id 12.
 */
#include "foundation/XGhost.h"

QString XGhost::description() const {
    return QStringLiteral("XGhost #%1").arg(itemId());
}
