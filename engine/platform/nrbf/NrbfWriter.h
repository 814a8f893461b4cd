#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/nrbf/NrbfResult.h"
#include "engine/platform/nrbf/NrbfValue.h"

// Writes the graph reachable from a string, array or class as one .NET binary (MS-NRBF) stream,
// laid out as .NET lays it out: the root gets id 1; classes are full records the first time a
// layout appears and ClassWithId records after; strings are written where first met; every other
// object referenced from a member or element is written later, in the order first referenced.
// Shared and cyclic references become references to one object. Fails, writing nothing, on what
// the stream cannot carry: a method message, a root that is null or a primitive, an array whose
// lengths or elements disagree with its declared type, a char that is half a surrogate pair.
class NrbfWriter {
public:
    static NrbfResult<std::vector<std::uint8_t>> Write(const NrbfValue& root);
};
