#include "engine/tween/TweenEngine.h"
void TweenEngine::Step(float) {}
void TweenEngine::Clear() {}
