#pragma once
// The tutorial screen of the Main scene.
class GameUi;
class TutorialUi;

// Lays out `screen` (a stretched object with its opacity group): a message card with the text
// and an OK button bound to OnOkButtonClicked. The card takes presses so a near miss of OK does
// not reach the rider; the rest of the screen lets them through to the input surface.
void BuildTutorialScreen(TutorialUi& screen, GameUi& ui);
