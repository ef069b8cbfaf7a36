#include "XCard.h"

QString XCard::description() const {
    return QStringLiteral("XCard #%1").arg(itemId());
}
