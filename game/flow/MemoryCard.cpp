/*
 * Turns an object graph into one file in the data folder and back. Save checks the name,
 * serializes in memory, writes a temporary file and renames it over the old save; Load checks
 * existence and size before reading and parsing. Both, like deletion, use the same name check and
 * path builder, and Report logs a failure as it is returned. Paths is told once a save or a
 * removal has changed the folder.
 */
#include "game/flow/MemoryCard.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/nrbf/NrbfReader.h"
#include "engine/platform/nrbf/NrbfWriter.h"

namespace Quillbrook {
namespace {

// Larger than any save we make by far; keeps a stray huge file from being read into memory.
constexpr std::uintmax_t kMaxSaveBytes = 64u << 20;

std::optional<std::string> CheckName(std::string_view name) {
    if (name.empty()) return std::string("a save name must not be empty");
    // The length 3 is given because the set ends in a zero byte, which a plain C string would cut
    // off. Two dots are refused anywhere, so "a..b" fails too.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return "save name \"" + std::string(name) + "\" must be a plain file name";
    return std::nullopt;
}

// The extension is appended rather than replaced: "slot.1" becomes "slot.1.dat".
std::filesystem::path SavePath(std::string_view name) { return Paths::DataDir() / (std::string(name) + ".dat"); }

std::optional<std::string> Report(std::string error) {
    Log::Error(error);
    return error;
}

// Writes all bytes and closes; false if any step fails (a full disk shows at write or close).
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed in a statement of its own, so that a short write cannot skip the close.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace

// A no-op: other serializers need a switch flipped before use; ours needs none.
void MemoryCard::Initiate() {}

std::optional<std::string> MemoryCard::Save(const NrbfValue& obj, std::string_view saveFileName) {
    if (auto bad = CheckName(saveFileName)) return Report("cannot save: " + *bad);
    // Serializing comes before any file work, so a graph that cannot be written leaves the old
    // save untouched.
    auto bytes = NrbfWriter::Write(obj);
    if (!bytes.Ok()) return Report("cannot save \"" + std::string(saveFileName) + "\": " + bytes.Error());
    if (auto error = Paths::EnsureDataDir()) return Report("cannot save: " + *error);

    const std::filesystem::path path = SavePath(saveFileName);
    std::filesystem::path temp = path;
    // The temporary sits beside the save, as "slot.dat.tmp", so the rename stays within one
    // folder.
    temp += ".tmp";
    for (const std::filesystem::path& target : {path, temp})
        if (auto refused = Paths::CheckRegularOrAbsent(target)) return Report("cannot save: " + *refused);
    std::error_code ec;
    if (!WriteFile(temp, bytes.Value())) {
        std::filesystem::remove(temp, ec);
        return Report("cannot write save file " + temp.string());
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // A second error code, so that the clean-up does not overwrite the rename's reason before
        // it is reported.
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return Report("cannot replace save file " + path.string() + ": " + ec.message());
    }
    Paths::FileChanged();
    return std::nullopt;
}

NrbfResult<std::optional<NrbfGraph>> MemoryCard::Load(std::string_view saveFileName) {
    using Result = NrbfResult<std::optional<NrbfGraph>>;
    if (auto bad = CheckName(saveFileName)) return Result::Failure(*Report("cannot load: " + *bad));
    const std::filesystem::path path = SavePath(saveFileName);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested before ec, which can be set for a missing file as well; no save is a success holding
    // nothing.
    if (status.type() == std::filesystem::file_type::not_found) return std::optional<NrbfGraph>();
    if (ec) return Result::Failure(*Report("cannot open save file " + path.string() + ": " + ec.message()));
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Result::Failure(*Report("cannot open save file " + path.string() + ": " + ec.message()));
    // Checked before the bytes are read into memory; a file of exactly 67,108,864 bytes still
    // passes.
    if (size > kMaxSaveBytes)
        return Result::Failure(*Report("save file " + path.string() + " is too large (" + std::to_string(size) +
                                       " bytes)"));

    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return Result::Failure(*Report("cannot open save file " + path.string()));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return Result::Failure(*Report("cannot read save file " + path.string()));
    auto graph = NrbfReader::Read(bytes);
    if (!graph.Ok()) return Result::Failure(*Report("save file " + path.string() + ": " + graph.Error()));
    return std::optional<NrbfGraph>(std::move(graph.Value()));
}

std::optional<std::string> MemoryCard::DeleteSaveFile(std::string_view location) {
    if (auto bad = CheckName(location)) return Report("cannot delete save: " + *bad);
    const std::filesystem::path path = SavePath(location);
    std::error_code ec;
    // remove returns false without an error when nothing was there, so that case succeeds and
    // sends no change notice.
    const bool removed = std::filesystem::remove(path, ec);
    if (ec) return Report("cannot delete save file " + path.string() + ": " + ec.message());
    if (removed) Paths::FileChanged();
    return std::nullopt;
}

}  // namespace Quillbrook
