#pragma once
// The in-race overlay: level progress and the paint score. Its contents come with the race.
#include "game/ui/BaseSccreenUi.h"

class HudUi final : public BaseSccreenUi {};
