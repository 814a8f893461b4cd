#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "content/Content.h"
#include "engine/core/Random.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/Paths.h"
#include "engine/scene/TemplateRegistry.h"
#include "support/EngineFixture.h"

// The game's whole content on a fresh engine and a memory store, its files in a folder of the
// working directory, drawn without a shader cache.
class ContentEngineTest : public EngineTest {
protected:
    void SetUpContent(const char* dataFolder) {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        previousDataDir = Paths::DataDir();
        Paths::SetDataDir(std::filesystem::current_path() / dataFolder);
        ASSERT_EQ(Paths::EnsureDataDir(), std::nullopt);
        KeyValueStore::SetInstance(std::make_unique<MemoryKeyValueStore>());
        Random::InitState(1);
        Content::Register(engine);
    }
    void TearDown() override {
        KeyValueStore::SetInstance(nullptr);
        TemplateRegistry::Clear();
        Paths::SetDataDir(previousDataDir);
    }

    std::filesystem::path previousDataDir;
};
