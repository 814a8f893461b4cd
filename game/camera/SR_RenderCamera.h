#pragma once
// A capture tool on a camera's object: renders the camera into its off-screen target and saves
// the picture as a PNG in the data folder, named by the UTC clock's ticks.
#include <string>

#include "engine/scene/Component.h"

class SR_RenderCamera final : public Component {
public:
    std::string saveFolderPath = "/Art/ScreenShots/";  // below the data folder

    void CamCapture();

private:
    bool noBackendReported_ = false;
};
