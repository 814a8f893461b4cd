#pragma once
// The paint lab: a developer's scene (tubeslide --lab) with four tube pieces running down the
// screen, a camera that orbits them when dragged and a press on a tube painting it red. No level
// and no game manager: nothing the player has stored is read or written there.
namespace PaintLabScene {
inline constexpr const char* kName = "PaintLab";
void Build();
}  // namespace PaintLabScene
