/*
 * Keeps the process-wide list of seams and checks at the end of start-up that the required ones
 * are plugged, aborting or logging according to the build and the environment.
 */
#include "platform/Seam.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {
std::vector<const SeamBase *> &registry() {
    // Created on first use, so seams that are globals in different sources can register whatever
    // order their constructors run in.
    static std::vector<const SeamBase *> seams;
    return seams;
}
} // namespace

SeamBase::SeamBase(const char *name, bool required) : m_name(name), m_required(required) {
    registry().push_back(this);
}

void SeamBase::unplugged() const {
    std::fprintf(stderr, "%s was used before it was plugged in\n", m_name);
    std::abort();
}

const std::vector<const SeamBase *> &SeamBase::all() {
    return registry();
}

QStringList SeamBase::missing() {
    QStringList names;
    for (const SeamBase *seam : registry()) {
        if (seam->isRequired() && !seam->isPlugged())
            names << QString::fromUtf8(seam->name());
    }
    return names;
}

QStringList SeamBase::verifyAll() {
    const QStringList names = missing();
    if (names.isEmpty())
        return names;
    const QByteArray list = names.join(QStringLiteral(", ")).toUtf8();
#ifdef NDEBUG
    // Unset, 0 or text that is not a number counts as off; 1 makes a release build abort too.
    const bool strict = qEnvironmentVariableIntValue("KESTROVA_STRICT_WIRING") != 0;
#else
    const bool strict = true;
#endif
    if (strict) {
        std::fprintf(stderr, "Start-up left these required pieces unplugged: %s\n", list.constData());
        std::abort();
    }
    qCritical("Start-up left these required pieces unplugged: %s", list.constData());
    return names;
}
