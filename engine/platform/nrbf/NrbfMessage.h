#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/nrbf/NrbfValue.h"

// A remoting method call or return. Only read (streams of that kind are not save files), kept so
// such a stream decodes to something faithful instead of an error.
struct NrbfMessage {
    bool isReturn = false;
    std::int32_t flags = 0;       // the message flags as written
    std::string methodName;       // calls only
    std::string typeName;         // calls only
    std::string callContext;      // the logical call id, when written inline
    NrbfValue returnValue;        // returns only
    std::vector<NrbfValue> args;  // inline or from the call array, whichever the flags say
    NrbfValue callArray;          // the object array that follows the record, when the flags ask for one
};
