#pragma once
// Data assets: JSON files under content/resources/<path>.json. A missing file yields none with one
// error line naming the path; a malformed one (syntax, a number out of range, a value of the
// wrong type for its reader) yields none with one line: the file, where and why. Parsed
// documents are cached by path, as assets are loaded once per run.
//
// Load<T>(path) converts through `static std::optional<T> T::FromJson(const nlohmann::json&,
// const std::string& path)`, which reports its own errors.
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Resources {

// The folder assets are read from (the source tree's content/resources unless set).
const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);

// The parsed document at `path` (without ".json"), or nullptr.
std::shared_ptr<const nlohmann::json> LoadJson(const std::string& path);
bool Exists(const std::string& path);
void ClearCache();

// The file behind `path`, for messages.
std::string FileName(const std::string& path);
void ReportConversionError(const std::string& path, const std::exception& e);

template <class T>
std::optional<T> Load(const std::string& path) {
    const auto json = LoadJson(path);
    if (!json) return std::nullopt;
    // A reader that asks a value for the wrong type makes the JSON library throw; that is the
    // file's fault as much as a syntax error, and gets the same one line.
    try {
        return T::FromJson(*json, path);
    } catch (const nlohmann::json::exception& e) {
        ReportConversionError(path, e);
        return std::nullopt;
    }
}

}  // namespace Resources
