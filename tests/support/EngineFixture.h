#pragma once
#include <gtest/gtest.h>

#include "engine/core/NumberFormat.h"
#include "engine/scene/Engine.h"

// A fresh engine per test, stepped headless at 60 frames per second.
// Numbers are shown the English way whatever the machine's locale, so expected texts hold.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { NumberFormat::SetCurrent(NumberFormat::ForLocale("en_US")); }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.StepFrame(dt);
    }
    void Seconds(float s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }

    Engine engine;
};
