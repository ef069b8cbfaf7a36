/*
 * Prints the host and the domain that MiscUtils finds in one text, each on its own labelled line.
 */
#include "Commands.h"

#include "foundation/MiscUtils.h"

int runUrlCommand(const QStringList &arguments) {
    if (arguments.size() != 1)
        return usage(QStringLiteral("url TEXT"));
    out() << "host=" << MiscUtils::hostForWebsite(arguments.first()) << Qt::endl;
    out() << "domain=" << MiscUtils::domainForWebsite(arguments.first()) << Qt::endl;
    return 0;
}
