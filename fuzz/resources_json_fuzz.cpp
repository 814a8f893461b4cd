// Data files as the game reads them: any bytes in a file under the resource root, through
// Resources::LoadJson and the readers of level descriptions and track pieces. Nothing may throw
// past Resources (a number beyond double range, a value of the wrong type) or crash.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "content/track/TrackPieceData.h"
#include "content/track/TrackPieces.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "game/level/LevelData.h"

namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetSink([](Log::Level, std::string_view) {});  // faults are expected; printing them is slow
    TrackPieces::RegisterAll();  // from the shipped content, so level entries resolve
    Root() = std::filesystem::temp_directory_path() / ("tubeslide-fuzz-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root() / "Fuzz");
    Resources::SetRoot(Root());
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(Root() / "Fuzz" / "Input.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Resources::ClearCache();
    const auto json = Resources::LoadJson("Fuzz/Input");
    if (!json) return 0;
    const auto level = Resources::Load<LevelData>("Fuzz/Input");
    if (level)
        for (const SegmentData& entry : level->Segments)
            if (entry.segment == nullptr) __builtin_trap();
    (void)Resources::Load<TrackPieceData>("Fuzz/Input");
    return 0;
}
