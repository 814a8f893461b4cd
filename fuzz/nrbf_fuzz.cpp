// Save files: any bytes through the MS-NRBF reader. Failures must come back as messages.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/platform/nrbf/NrbfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto result = NrbfReader::Read(std::span<const std::uint8_t>(data, size));
    if (!result.Ok() && result.Error().empty()) __builtin_trap();
    return 0;
}
