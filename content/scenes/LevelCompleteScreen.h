#pragma once
// The results screen of the Main scene and the medal pictures it shows.
#include <array>

class GameManager;
class GameUi;
class LevelCompleteUi;

namespace LevelCompleteScreen {

// The names the medal pictures are registered under in the sprite atlas, 1st place first.
inline constexpr std::array<const char*, 4> kMedalSprites = {"MedalGold", "MedalSilver", "MedalBronze",
                                                             "MedalRookie"};
// The number of results lines: a crowd race lists its first places only.
inline constexpr int kResultLines = 4;

}  // namespace LevelCompleteScreen

// Lays out `screen` (a stretched object with its opacity group) and draws the medal pictures
// into the sprite atlas: a card with the place title, compliment and medal, the results lines,
// the paint score title and counter, the colour progress bar with its caption, the new colour
// swatch, confetti, and the continue button bound to OnContinueButtonPressed of `manager`.
// A shade under the card takes every press while the results are up.
void BuildLevelCompleteScreen(LevelCompleteUi& screen, GameUi& ui, GameManager& manager);

// Draws the medal pictures into the sprite atlas, unless they are there already.
void RegisterMedalPictures();
