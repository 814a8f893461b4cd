#include "engine/scene/Engine.h"
int main() {
    Engine engine;
    for (int i = 0; i < 10; ++i) engine.StepFrame(1.0f / 60.0f);
    return 0;
}
