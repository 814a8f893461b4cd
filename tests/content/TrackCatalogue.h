#pragma once
// The real catalogue, loaded once per test from content/resources, and helpers to look inside a
// built piece.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/track/TrackPieces.h"
#include "content/track/TrackTube.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/Spline.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

class TrackCatalogueTest : public EngineTest {
protected:
    void SetUp() override {
        TemplateRegistry::Clear();
        TrackPieces::Clear();
        LogCapture log;
        names = TrackPieces::RegisterAll();
        loadErrors = log.errors;
    }
    void TearDown() override {
        TemplateRegistry::Clear();
        TrackPieces::Clear();
    }

    const TrackPieceData& Data(const std::string& name) const { return *TrackPieces::Find(name); }

    // The rails of a built piece: the children carrying a tube.
    static std::vector<const Spline*> Rails(const SceneObject& root) {
        std::vector<const Spline*> rails;
        for (const Transform* child : root.transform().children())
            if (child->sceneObject().GetComponent<TrackTube>())
                rails.push_back(child->sceneObject().GetComponent<Spline>());
        return rails;
    }

    std::vector<std::string> names;
    std::vector<std::string> loadErrors;
};
