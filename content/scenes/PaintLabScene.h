#pragma once
// The paint lab: a developer's scene with four tube pieces running down the screen, a camera that
// orbits them when dragged and a press on a tube painting it red. Opened by tubeslide --lab, with
// no game manager, so nothing the player has stored is read or written; or in development builds
// from the menu's LAB button, and then its BACK button returns to the level.
namespace PaintLabScene {
inline constexpr const char* kName = "PaintLab";
void Build();
}  // namespace PaintLabScene
