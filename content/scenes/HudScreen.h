#pragma once
// The HUD of the Main scene.
class GameUi;
class HudUi;

// Lays out `screen` (a stretched object with its opacity group): the level progress bar across
// the top with the current and next level in badges at its ends and a marker travelling along
// it, and the paint score under it. Nothing on it takes presses, so every press of the race
// reaches the input surface.
void BuildHudScreen(HudUi& screen, GameUi& ui);
