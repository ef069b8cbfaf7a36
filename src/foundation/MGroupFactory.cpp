/*
 * Finds a group by building each candidate and comparing ids, so the id strings are defined in
 * MGroup alone.
 */
#include "foundation/MGroupFactory.h"

MGroupPtr MGroupFactory::groupWithId(const QString &groupId) {
    using Kind = MGroup::Kind;
    for (Kind kind : {Kind::Kestrova, Kind::Labels, Kind::Security, Kind::Special, Kind::Categories}) {
        auto group = std::make_shared<MGroup>(kind);
        if (group->groupId() == groupId)
            return group;
    }
    return nullptr;
}
