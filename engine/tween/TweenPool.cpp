#include "engine/tween/TweenPool.h"

BlockPool& TweenPool() {
    // A value tween with its two accessors and two actions is about 200 bytes; a sequence or a
    // jump fits the larger classes.
    static constinit BlockPool pool(64, 128, 256, 512);
    return pool;
}
