#pragma once
// The skin colour screen of the Main scene and the skin colour service with its palette
// (content/palette/SkinPalette.h).
class GameUi;
class SkinColorManager;
class SkinColorUi;
class Transform;

// Lays out `screen`: a card with one swatch button per palette colour (tint and selection
// outline), the caption shown while colours remain locked, a title and the back button.
void BuildSkinColorScreen(SkinColorUi& screen, GameUi& ui);

// Draws the picture of a locked colour's slot into the sprite atlas, unless it is there already.
void RegisterLockedSlotPicture();

// The skin colour manager with the game's palette, on a new object under `parent` (give it a
// parent that survives scene loads: every level and results screen needs it).
SkinColorManager& BuildSkinColorManager(Transform& parent);
