#pragma once
// Memory for routine frames (the state a coroutine keeps across its waits): coins, turbo pads,
// power-ups and bots start routines in the middle of a race, and their frames come from those
// ended routines gave back.
#include "engine/core/BlockPool.h"

BlockPool& RoutineFramePool();
// Frames ready for `routines` routines of the common sizes (up to 512 bytes) at once.
void ReserveRoutineFrames(int routines);
