#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/platform/nrbf/NrbfGraph.h"
#include "engine/platform/nrbf/NrbfResult.h"

// Bounds for one stream, so a damaged or hostile file costs a clear error instead of the stack
// or all memory.
struct NrbfLimits {
    int maxDepth = 64;                      // records nested inside one another
    std::size_t maxObjects = 1'000'000;     // strings, arrays, class instances
    std::size_t maxMemory = 64u << 20;      // bytes the decoded graph may take, roughly
};

// Decodes one whole .NET binary (MS-NRBF) stream into an NrbfGraph: the header, then records up
// to the message end, with nothing left over. Only our own value types are ever built, whatever
// types the stream names. Every count and length is checked against the bytes left and the
// limits; a damaged or foreign stream gives an error saying what and where.
class NrbfReader {
public:
    static NrbfResult<NrbfGraph> Read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});
};
