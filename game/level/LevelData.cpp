/*
 * Turns parsed JSON into the list of pieces a level is built from, keeping whatever is usable.
 * Only a document that is not an object fails outright; a bad flag falls back to its default and a
 * bad entry is dropped, each with an error line. A caller therefore has to expect a result whose
 * Segments is empty.
 */
#include "game/level/LevelData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/TemplateRegistry.h"

std::optional<LevelData> LevelData::FromJson(const nlohmann::json& json, const std::string& path) {
    if (!json.is_object()) {
        Log::Error("level description " + path + ": expected an object");
        return std::nullopt;
    }
    LevelData data;
    data.source = path;
    // When the flag is left out it stays true without a report; only a value of another type is
    // logged.
    if (const auto it = json.find("AllowCoins"); it != json.end()) {
        if (it->is_boolean()) data.AllowCoins = it->get<bool>();
        else Log::Error("level description " + path + ": AllowCoins is not true or false; coins stay allowed");
    }
    const auto segments = json.find("Segments");
    if (segments == json.end() || !segments->is_array()) {
        Log::Error("level description " + path + ": no Segments list");
        return data;
    }
    for (std::size_t i = 0; i < segments->size(); ++i) {
        const nlohmann::json& entry = (*segments)[i];
        const std::string where = "level description " + path + ", entry " + std::to_string(i);
        // The order matters: indexing a const json object by a key it lacks is undefined, so
        // contains is asked first.
        if (!entry.is_object() || !entry.contains("segment") || !entry["segment"].is_string()) {
            Log::Error(where + ": needs a \"segment\" name; skipped");
            continue;
        }
        const std::string name = entry["segment"].get<std::string>();
        const Template* piece = TemplateRegistry::Find(name);
        if (!piece) {
            Log::Error(where + ": unknown track piece \"" + name + "\"; skipped");
            continue;
        }
        bool singleLane = false;
        if (const auto lane = entry.find("singleLane"); lane != entry.end()) {
            if (lane->is_boolean()) singleLane = lane->get<bool>();
            else Log::Error(where + ": singleLane is not true or false; four lanes used");
        }
        // Only the pointer is kept, so the registered template has to outlive this LevelData.
        data.Segments.emplace_back(piece, singleLane);
    }
    if (data.Segments.empty()) Log::Error("level description " + path + " has no usable track pieces");
    return data;
}
