#include "engine/routine/RoutineFramePool.h"

BlockPool& RoutineFramePool() {
    // A frame holds the routine's arguments, locals that live across a wait and the promise: most
    // of the game's routines take 100 to 300 bytes, a level build more.
    static constinit BlockPool pool(128, 256, 512, 1024, 2048);
    return pool;
}

void ReserveRoutineFrames(int routines) { RoutineFramePool().Reserve(512, routines); }
