#pragma once
// A capture tool on a camera's object: renders the camera into its off-screen target and saves
// the picture as a PNG in the data folder, named by the UTC clock's ticks. The folder is created
// when missing. The window's screenshot key saves under the same names.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/Component.h"

class SR_RenderCamera final : public Component {
public:
    static constexpr const char* kDefaultSaveFolderPath = "/Art/ScreenShots/";

    std::string saveFolderPath = kDefaultSaveFolderPath;  // below the data folder

    void CamCapture();

    // Where a picture taken now goes: the data folder, `saveFolder`, the UTC clock's ticks, ".png".
    static std::filesystem::path ScreenshotPath(const std::string& saveFolder);
    // Creates the folder `file` goes into when it is missing; an error text on failure.
    static std::optional<std::string> CreateFolderOf(const std::filesystem::path& file);

private:
    bool noBackendReported_ = false;
    std::filesystem::path failedFolder_;  // a folder that could not be made is named once
};
