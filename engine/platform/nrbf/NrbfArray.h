#pragma once
#include <cstdint>
#include <vector>

#include "engine/platform/nrbf/NrbfType.h"
#include "engine/platform/nrbf/NrbfValue.h"

// An array of any rank. A jagged array is an array whose elements are arrays.
struct NrbfArray {
    NrbfType elementType;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // one per dimension, usually zeros
    std::vector<NrbfValue> elements;        // row-major: the last index varies fastest

    int Rank() const { return static_cast<int>(lengths.size()); }
};
