// Track piece files: any bytes through the JSON parser, then the reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/track/TrackPieceData.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](Log::Level, std::string_view) {});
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
    const auto piece = TrackPieceData::FromJson(json, "Segments/Fuzz");
    if (!piece) return 0;
    // What the track builder relies on: rails of two or more finite points with a real tube,
    // items with finite tunables on an existing rail.
    auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (piece->rails.empty()) __builtin_trap();
    for (const TrackRailData& rail : piece->rails) {
        if (rail.points.size() < 2) __builtin_trap();
        for (const Vec3 p : rail.points)
            if (!finite(p)) __builtin_trap();
        if (!(rail.tube.radius > 0.0f) || !std::isfinite(rail.tube.radius)) __builtin_trap();
        if (!(rail.tube.arcAngle > 0.0f && rail.tube.arcAngle <= 180.0f)) __builtin_trap();
    }
    for (const TrackItemData& item : piece->items) {
        if (item.rail < 0 || static_cast<std::size_t>(item.rail) >= piece->rails.size()) __builtin_trap();
        for (const float f : {item.at, item.height, item.across, item.boost, item.lockRotationTimer, item.lockTime,
                              item.mass})
            if (!std::isfinite(f)) __builtin_trap();
        if (!finite(item.size)) __builtin_trap();
        for (const Vec3 p : item.ride)
            if (!finite(p)) __builtin_trap();
    }
    return 0;
}
