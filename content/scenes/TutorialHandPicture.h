#pragma once
// The tutorial's demonstration hand: a pointing-hand picture held in front of the level's camera,
// low on the screen beside the rider, that presses up, holds with a little rock and lets go,
// over and over. It shows what the lessons ask for: hold to go fast, lift to jump.
class SceneObject;
class TutorialHand;

// Builds the hand as a child of `camera` (its own space, so it stays on the screen) and returns
// its component. Nothing starts it: the scene calls Go.
TutorialHand& BuildTutorialHand(SceneObject& camera);

// Makes the hand's picture and quad now, ahead of the first level that shows them.
void PrepareTutorialHand();
