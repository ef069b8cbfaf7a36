/*
 * Derives everything a group shows from its kind: name, id, icon, colour and expanded state. The
 * id is the central value, since the icon name and the user-defaults key are both built from it.
 * Only the expanded state is read from and written to storage; the rest is worked out on each
 * call.
 */
#include "foundation/MGroup.h"

#include "foundation/ColorUtils.h"
#include "foundation/MiscUtils.h"
#include "platform/Strings.h"
#include "platform/UserDefaults.h"

MGroup::MGroup(Kind kind) : m_kind(kind) {}

QString MGroup::description() const {
    return QStringLiteral("MGroup '%1' #%2").arg(name(), groupId());
}

QString MGroup::name() const {
    // There is no default case, so a compiler that checks enum switches can point out a new kind
    // that has no name here.
    switch (m_kind) {
    case Kind::Kestrova:
        return MiscUtils::appName();
    case Kind::Labels:
        return Strings::localized(QStringLiteral("labels_group"), Strings::databaseTable);
    case Kind::Security:
        return Strings::localized(QStringLiteral("security_group"), Strings::databaseTable);
    case Kind::Special:
        return Strings::localized(QStringLiteral("special_group"), Strings::databaseTable);
    case Kind::Categories:
        return Strings::localized(QStringLiteral("categories_group"), Strings::databaseTable);
    case Kind::MainDatabase:
        // The two database groups take their names from the default string table, not from
        // databaseTable.
        return Strings::localized(QStringLiteral("main_database_group"));
    case Kind::ExtraDatabases:
        return Strings::localized(QStringLiteral("extra_databases_group"));
    }
    return QString();
}

QString MGroup::groupId() const {
    // These ids are stored as part of the user-defaults key, so changing one makes the group
    // forget whether it was expanded. MGroupFactory also finds groups by them.
    switch (m_kind) {
    case Kind::Kestrova:
        return QStringLiteral("kestrova");
    case Kind::Labels:
        return QStringLiteral("labels");
    case Kind::Security:
        return QStringLiteral("security");
    case Kind::Special:
        return QStringLiteral("special");
    case Kind::Categories:
        return QStringLiteral("categories");
    case Kind::MainDatabase:
        return QStringLiteral("_main_database_group");
    case Kind::ExtraDatabases:
        return QStringLiteral("_extra_databases_group");
    }
    return QString();
}

std::optional<QString> MGroup::icon() const {
    if (m_kind == Kind::MainDatabase || m_kind == Kind::ExtraDatabases)
        return std::nullopt;
    // The id "labels", for example, gives the image name "labels_group".
    return groupId() == u"kestrova" ? QStringLiteral("kestrova_group") : groupId() + QStringLiteral("_group");
}

QColor MGroup::color() const {
    // The platform's system red.
    return m_kind == Kind::Security ? QColor(0xff, 0x3b, 0x30) : ColorUtils::tintColor();
}

bool MGroup::isExpanded() const {
    // The raw object is read because an invalid QVariant tells a key that was never stored from a
    // stored false.
    const QVariant value = UserDefaults::standard().object(QStringLiteral("%1_expanded2").arg(groupId()));
    return value.isValid() ? value.toBool() : true;
}

void MGroup::setIsExpanded(bool expanded) {
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setBool(QStringLiteral("%1_expanded2").arg(groupId()), expanded);
    defaults.synchronize();
}
