#include "game/race/FinishLineTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/race/FinishLineSegment.h"
#include "support/EngineFixture.h"

namespace {

class FinishLineTriggerTest : public EngineTest {
protected:
    FinishLineTrigger& Build(std::initializer_list<std::pair<float, float>> scaleAndMultiplier) {
        SceneObject& area = SceneObject::Create("FinishLine");
        FinishLineTrigger& f = area.AddComponent<FinishLineTrigger>();
        for (const auto& [scale, multiplier] : scaleAndMultiplier) {
            SceneObject& s = SceneObject::Create("Segment", &area.transform());
            s.transform().SetLocalPosition(Vec3(50.0f, -1.0f, 3.0f));
            s.transform().SetLocalScale(Vec3(scale, 1.0f, 8.0f));
            FinishLineSegment& segment = s.AddComponent<FinishLineSegment>();
            segment.multiplier = multiplier;
            f.finishLineSegments.push_back(&segment);
            f.finishLineTexts.push_back(&SceneObject::Create("Label", &area.transform()).AddComponent<Text>());
        }
        return f;
    }
};

TEST_F(FinishLineTriggerTest, SegmentsLieEndToEndInAShuffledOrderWithLabelsOverThem) {
    bool sawAnotherOrder = false;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random::InitState(seed);
        FinishLineTrigger& f = Build({{2.0f, 1.0f}, {3.0f, 1.5f}, {1.0f, 2.0f}});
        const FinishLineSegment* firstBefore = f.finishLineSegments[0].Get();
        f.DistributeFinishLineSegments();
        float s = 0.0f;
        for (std::size_t i = 0; i < 3; ++i) {
            const Transform& t = f.finishLineSegments[i]->transform();
            EXPECT_FLOAT_EQ(t.localPosition().x, s) << "seed " << seed;
            EXPECT_FLOAT_EQ(t.localPosition().y, -1.0f);
            const float w = t.localScale().x;
            const Text& label = *f.finishLineTexts[i];
            EXPECT_EQ(label.transform().localPosition(), Vec3(s + w * 0.5f, -0.49f, 3.0f));
            EXPECT_EQ(label.text(), f.finishLineSegments[i]->multiplier == 1.5f ? "x1.5"
                                    : f.finishLineSegments[i]->multiplier == 2.0f ? "x2" : "x1");
            s += w;
        }
        EXPECT_FLOAT_EQ(s, 6.0f);
        if (f.finishLineSegments[0].Get() != firstBefore) sawAnotherOrder = true;
        engine.DestroyNow(f.sceneObject());
    }
    EXPECT_TRUE(sawAnotherOrder) << "the order changes between levels";
}

TEST_F(FinishLineTriggerTest, OneSegmentStaysAtTheStartAndNoneDoesNothing) {
    FinishLineTrigger& one = Build({{4.0f, 5.0f}});
    one.DistributeFinishLineSegments();
    EXPECT_EQ(one.finishLineSegments[0]->transform().localPosition().x, 0.0f);
    EXPECT_EQ(one.finishLineTexts[0]->text(), "x5");
    FinishLineTrigger& none = Build({});
    none.DistributeFinishLineSegments();
    EXPECT_TRUE(none.finishLineSegments.empty());
}

}  // namespace
