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
    // The parser throws out_of_range for a number past double range even with exceptions off;
    // Resources catches every one of them, and so does this target.
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    const auto level = LevelData::FromJson(json, "LevelData/Fuzz");
    if (level)
        for (const SegmentData& entry : level->Segments)
            if (entry.segment == nullptr) __builtin_trap();  // unknown pieces are skipped, never kept
    return 0;
}
