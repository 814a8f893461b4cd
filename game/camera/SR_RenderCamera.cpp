/*
 * Renders a camera into its off-screen texture, reads the pixels back, encodes them as PNG and
 * writes them to a time-stamped file. CamCapture drives the whole path, and a step that fails ends
 * the capture. The target path is checked before a folder is created, so a refused save folder
 * leaves nothing on disk. Two private members remember failures already reported, which keeps
 * repeated captures from filling the log.
 */
#include "game/camera/SR_RenderCamera.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace {

// The folder is the scene's, but a file of ours may never land outside the data folder.
bool StaysInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // Normalising works on the text alone, so neither path has to exist yet: "/data/Art/../x.png"
    // becomes "/data/x.png".
    const std::filesystem::path f = file.lexically_normal();
    const std::filesystem::path d = folder.lexically_normal();
    auto fi = f.begin();
    for (const std::filesystem::path& part : d) {
        if (part.empty()) continue;  // the trailing separator of "dir/"
        // Whole components are compared, so "/data2/x.png" does not pass as inside "/data", which
        // a plain prefix test on the strings would allow.
        if (fi == f.end() || *fi != part) return false;
        ++fi;
    }
    // Left over after normalising, ".." can only climb out.
    for (; fi != f.end(); ++fi)
        if (*fi == "..") return false;
    return true;
}

// Writes all bytes and closes; an error text on failure.
std::optional<std::string> WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "cannot open " + path.string() + " for writing";
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes the buffered bytes, so a full disk may show only here. It runs after a
    // failed write too, or the handle would leak.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) return "cannot write " + path.string();
    return std::nullopt;
}

}  // namespace

// No separator is added, so `saveFolder` must end with its own: "/Art/ScreenShots/" at tick 123
// gives ".../ScreenShots/123.png", but without the last slash the file would be
// "ScreenShots123.png" in "/Art".
std::filesystem::path SR_RenderCamera::ScreenshotPath(const std::string& saveFolder) {
    // Joined as text, not with operator/: a folder given as "/Art/..." stays below the data folder.
    return Paths::DataDir().string() + saveFolder + std::to_string(Clock::UtcNowTicks()) + ".png";
}

std::optional<std::string> SR_RenderCamera::CreateFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
    std::filesystem::create_directories(folder, ec);
    // The return value of create_directories is not used, because it is also false when the folder
    // already exists; the error code and the folder itself decide.
    if (ec || !std::filesystem::is_directory(folder))
        return "cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : std::string());
    return std::nullopt;
}

void SR_RenderCamera::CamCapture() {
    Camera* camera = GetComponent<Camera>();
    if (!camera || !camera->targetTexture) {
        Log::Error("Please attach a render texture to this camera");
        return;
    }
    // Without a render backend (a headless run) there is no picture to read back.
    if (!RenderBackend::Current()) {
        // The flag is never reset, so each component reports a missing renderer once in its life.
        if (!noBackendReported_)
            Log::Error("SR_RenderCamera '" + name() + "': no renderer is running, so no screenshot is taken");
        noBackendReported_ = true;
        return;
    }

    RenderTexture& target = *camera->targetTexture;
    RenderTexture* const previous = RenderTexture::active();
    RenderTexture::SetActive(&target);
    camera->Render();

    std::vector<std::uint8_t> png;
    {
        // The block destroys the picture before any file work starts; only the encoded bytes
        // outlive it.
        auto picture = std::make_unique<Texture2D>(target.width(), target.height(), TextureFormat::RGBA8);
        picture->ReadPixels(0, 0, target.width(), target.height(), 0, 0);
        picture->Apply();
        // Restored only after ReadPixels, which is not given the target as an argument, and before
        // encoding, so code that draws later finds the texture it had set.
        RenderTexture::SetActive(previous);
        png = picture->EncodeToPNG();
    }
    if (png.empty()) {
        Log::Error("SR_RenderCamera '" + name() + "': the screenshot could not be encoded as PNG");
        return;
    }

    const std::filesystem::path path = ScreenshotPath(saveFolderPath);
    // A save folder such as "/../x/" normalises to a place beside the data folder and is refused
    // here.
    if (!StaysInside(path, Paths::DataDir())) {
        Log::Error("SR_RenderCamera '" + name() + "': the save folder \"" + saveFolderPath +
                   "\" leads outside the data folder; no screenshot is written");
        return;
    }
    if (const auto error = CreateFolderOf(path)) {
        if (failedFolder_ != path.parent_path())
            Log::Error("SR_RenderCamera '" + name() + "': cannot save the screenshot: " + *error);
        failedFolder_ = path.parent_path();
        return;
    }
    // A folder that works again clears the memory, so a later failure of the same folder is
    // reported afresh.
    failedFolder_.clear();
    if (const auto error = WriteFile(path, png)) {
        Log::Error("SR_RenderCamera '" + name() + "': cannot save the screenshot: " + *error);
        return;
    }
    Log::Info("Screen Shot Taken");
}
