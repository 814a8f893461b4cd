#pragma once
// A level description: the track pieces in race order and whether coins may be placed. Read from
// LevelData/<name>.json: { "AllowCoins": bool, "Segments": [ { "segment": "<piece>",
// "singleLane": bool } ] }. Pieces are looked up by name among the registered templates.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct Template;

struct SegmentData {
    const Template* segment = nullptr;
    bool singleLane = false;

    SegmentData(const Template* segmentTemplate, bool isSingleLane)
        : segment(segmentTemplate), singleLane(isSingleLane) {}
};

struct LevelData {
    bool AllowCoins = true;
    std::vector<SegmentData> Segments;
    std::string source;  // the asset it was read from, so a report names what was built


    // Entries naming an unknown piece, or malformed entries, are reported (file and piece) and
    // skipped; a document that is not an object yields nothing.
    static std::optional<LevelData> FromJson(const nlohmann::json& json, const std::string& path);
};
