#pragma once
// --level-picture N: one picture of level description N's whole track, for designers. The level
// is built as it would be for level N (the tutorial for 0), without a race, and photographed
// from its right-hand side by an orthographic camera, race direction left to right: the pieces,
// splits, coins and decorations as built, a green bar at the start and a red one at the finish
// line. It makes N the current level of the installed store: main gives it one in memory, so
// the player's progress on the device is not touched.
struct Options;
class Engine;

namespace LevelPicture {

// Writes the picture to options.screenshot. 0 on success, 1 when the level or the picture
// cannot be made (the reason in one line on standard error).
int Run(Engine& engine, const Options& options);

}  // namespace LevelPicture
