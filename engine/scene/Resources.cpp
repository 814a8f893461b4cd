#include "engine/scene/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

namespace Resources {
namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = TUBESLIDE_CONTENT_DIR;
    return root;
}
std::map<std::string, std::shared_ptr<const nlohmann::json>>& Cache() {
    static std::map<std::string, std::shared_ptr<const nlohmann::json>> cache;
    return cache;
}

// Asset paths are ours, but keep them inside the root all the same.
bool IsSafe(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

std::filesystem::path FileOf(const std::string& path) { return RootPath() / (path + ".json"); }
}  // namespace

const std::filesystem::path& Root() { return RootPath(); }

void SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
    ClearCache();
}

void ClearCache() { Cache().clear(); }

std::string FileName(const std::string& path) { return FileOf(path).string(); }

void ReportConversionError(const std::string& path, const std::exception& e) {
    Log::Error("resource " + FileName(path) + " holds a value of the wrong kind: " + e.what());
}

bool Exists(const std::string& path) { return IsSafe(path) && std::filesystem::is_regular_file(FileOf(path)); }

std::shared_ptr<const nlohmann::json> LoadJson(const std::string& path) {
    if (auto it = Cache().find(path); it != Cache().end()) return it->second;
    if (!IsSafe(path)) {
        Log::Error("resource path not allowed: " + path);
        return nullptr;
    }
    const std::filesystem::path file = FileOf(path);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A folder, a FIFO or a device would block or fail the read: say so instead.
        Log::Error("resource " + file.string() + " is not a regular file");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("resource not found: " + path + " (" + file.string() + ")");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The reader throws for faults beyond syntax too (a number past double range is out_of_range);
    // every one of them is the file's fault and ends here, in one line that names it.
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        Log::Error("resource " + file.string() + " is malformed: " + e.what());
        return nullptr;
    }
    auto doc = std::make_shared<const nlohmann::json>(std::move(parsed));
    Cache()[path] = doc;
    return doc;
}

}  // namespace Resources
