// Level descriptions: any bytes through the JSON parser, then the reader, with every shipped
// track piece registered so names resolve as they do in the game.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/track/TrackPieces.h"
#include "engine/core/Log.h"
#include "game/level/LevelData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](Log::Level, std::string_view) {});  // faults are expected; printing them is slow
    TrackPieces::RegisterAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    const auto level = LevelData::FromJson(json, "LevelData/Fuzz");
    if (level)
        for (const SegmentData& entry : level->Segments)
            if (entry.segment == nullptr) __builtin_trap();  // unknown pieces are skipped, never kept
    return 0;
}
