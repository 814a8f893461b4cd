#pragma once
// Memory for tweens: landings, coins and coils start tweens in the middle of a race, and their
// blocks come from those finished tweens gave back.
#include "engine/core/BlockPool.h"

BlockPool& TweenPool();
