#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/nrbf/NrbfValue.h"

struct NrbfMember {
    std::string name;
    NrbfValue value;
};

// An instance of a named class: only its name and its members in order. Nothing in a file ever
// makes the reader build anything else, whatever type it names.
struct NrbfClass {
    std::string name;                 // full type name, e.g. "Game.SaveSlot"
    std::string library;              // assembly name; empty for a system (mscorlib) class
    std::vector<NrbfMember> members;  // in declared order

    // The member called `memberName`, or nullptr.
    const NrbfValue* Find(std::string_view memberName) const;
};
