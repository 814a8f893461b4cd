/*
 * Searches linearly in member order, so the first of several equal names wins.
 */
#include "engine/platform/nrbf/NrbfClass.h"

const NrbfValue* NrbfClass::Find(std::string_view memberName) const {
    for (const NrbfMember& m : members)
        if (m.name == memberName) return &m.value;
    return nullptr;
}
