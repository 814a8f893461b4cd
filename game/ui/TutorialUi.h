#pragma once
// The tutorial's message panel; its steps come with the tutorial.
#include "game/ui/BaseSccreenUi.h"

class TutorialUi final : public BaseSccreenUi {};
