#pragma once
// The ways the main and level scenes draw their meshes and canvases, for the splash to make the
// device ready for ahead (RenderBackend::PrepareToDraw), one a frame: on a software rasteriser
// each costs tens of milliseconds the first time it is drawn, and the main menu's first frame
// and the race's first frames would otherwise pay for a dozen of them.
#include <vector>

#include "engine/render/DrawLook.h"

namespace DrawLooks {

const std::vector<SurfaceLook>& Surfaces();
const std::vector<UiLook>& Canvases();
// The splash's own, made ready with the window, before its first frame.
const std::vector<UiLook>& Splash();

}  // namespace DrawLooks
