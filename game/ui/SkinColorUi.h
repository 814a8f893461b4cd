#pragma once
// The screen for choosing the rider's colour; its buttons come with the skin colours.
#include "game/ui/BaseSccreenUi.h"

class SkinColorUi final : public BaseSccreenUi {};
