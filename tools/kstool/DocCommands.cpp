#include "Commands.h"

int runDocCommand(const QStringList &arguments) {
    Q_UNUSED(arguments);
    return usage(QStringLiteral("doc <roundtrip IN OUT|stats FILE>"));
}
