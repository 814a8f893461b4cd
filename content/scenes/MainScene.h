#pragma once
// The "Main" scene: the game manager, the audio manager and the UI root with every screen. The
// manager and the UI root survive later scene loads.
namespace MainScene {
void Build();
}
