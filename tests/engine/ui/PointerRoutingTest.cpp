#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

// A canvas on a half-size screen (540 × 960 pixels, so canvas units are twice the pixels) with a
// full-screen input surface and, in front of it, a screen holding one button; every pointer
// event an element receives is written to one log.
class PointerRoutingTest : public EngineTest {
protected:
    PointerRoutingTest() {
        engine.input().SetScreenSize({540, 960});
        canvas = &Canvas::Create();
        surface = &Element<PointerTarget>("surface", canvas->transform());
        surface->sceneObject().GetComponent<RectTransform>()->StretchToParent();
        screen = &SceneObject::Create("screen", &canvas->transform());
        screen->AddComponent<RectTransform>().StretchToParent();
        group = &screen->AddComponent<CanvasGroup>();
        button = &Element<Button>("button", screen->transform());
        // Canvas 440..640 × 860..1060; screen pixels 220..320 × 430..530.
        button->sceneObject().GetComponent<RectTransform>()->SetSizeDelta({200, 200});
        button->onClick.Subscribe(this, [this] { log.push_back("button onClick"); });
        Text& caption = SceneObject::Create("caption", &button->transform()).AddComponent<Text>();
        caption.SetText("GO");
    }

    template <class T>
    T& Element(const char* name, Transform& parent) {
        SceneObject& o = SceneObject::Create(name, &parent);
        o.AddComponent<Image>().color = Color::Clear();
        T& target = o.AddComponent<T>();
        const std::string n = name;
        target.onPointerDown.Subscribe(&target, [this, n] { log.push_back(n + " down"); });
        target.onPointerUp.Subscribe(&target, [this, n] { log.push_back(n + " up"); });
        target.onPointerClick.Subscribe(&target, [this, n] { log.push_back(n + " click"); });
        return target;
    }

    void Press(Vec2 pixels) {
        engine.input().PushPointerDown(pixels);
        Frames(1);
    }
    void Release(Vec2 pixels) {
        engine.input().PushPointerUp(pixels);
        Frames(1);
    }
    void Tap(Vec2 pixels) {
        Press(pixels);
        Release(pixels);
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    using Log = std::vector<std::string>;
    static constexpr Vec2 kOnButton{270, 480};
    static constexpr Vec2 kOffButton{100, 100};

    Canvas* canvas = nullptr;
    PointerTarget* surface = nullptr;
    SceneObject* screen = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    Log log;
};

TEST_F(PointerRoutingTest, APressReachesExactlyOneElementInItsFrame) {
    engine.input().PushPointerDown(kOffButton);
    engine.StepFrame(1.0f / 60.0f);
    EXPECT_EQ(TakeLog(), (Log{"surface down"}));
    Release(kOffButton);
    EXPECT_EQ(TakeLog(), (Log{"surface up", "surface click"}));
}

TEST_F(PointerRoutingTest, AButtonTakesThePressFromTheSurfaceBehindIt) {
    Tap(kOnButton);  // the caption is no raycast target, so the press lands on the button
    EXPECT_EQ(TakeLog(), (Log{"button down", "button up", "button click", "button onClick"}));
}

TEST_F(PointerRoutingTest, HiddenOrNonBlockingButtonsLetThePressThrough) {
    const struct {
        const char* name;
        bool buttonActive, screenActive, groupBlocks;
    } cases[] = {
        {"button inactive", false, true, true},
        {"screen inactive", true, false, true},
        {"group does not block", true, true, false},
    };
    for (const auto& c : cases) {
        button->sceneObject().SetActive(c.buttonActive);
        screen->SetActive(c.screenActive);
        group->blocksRaycasts = c.groupBlocks;
        Tap(kOnButton);
        EXPECT_EQ(TakeLog(), (Log{"surface down", "surface up", "surface click"})) << c.name;
    }
}

TEST_F(PointerRoutingTest, ANonInteractableButtonStillTakesThePressButDoesNotClick) {
    for (int viaGroup = 0; viaGroup < 2; ++viaGroup) {
        button->interactable = viaGroup == 1;
        group->interactable = viaGroup == 0;
        Tap(kOnButton);
        EXPECT_EQ(TakeLog(), (Log{"button down", "button up", "button click"})) << viaGroup;
    }
}

TEST_F(PointerRoutingTest, AClickNeedsPressAndReleaseOnTheSameElement) {
    Press(kOnButton);
    Release(kOffButton);  // released over the surface: the button gets its release, no click
    EXPECT_EQ(TakeLog(), (Log{"button down", "button up"}));

    Press(kOffButton);
    Release(kOnButton);
    EXPECT_EQ(TakeLog(), (Log{"surface down", "surface up"}));

    Release(kOffButton);  // a release with no press goes nowhere
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(PointerRoutingTest, TheTopmostRaycastTargetWins) {
    // A later sibling overlapping the button is drawn over it.
    PointerTarget& cover = Element<PointerTarget>("cover", screen->transform());
    cover.sceneObject().GetComponent<RectTransform>()->SetSizeDelta({50, 50});
    Tap(kOnButton);
    EXPECT_EQ(TakeLog(), (Log{"cover down", "cover up", "cover click"}));

    // A raycast target without a handler of its own passes the press up to its parent's handler.
    cover.sceneObject().SetActive(false);
    Image& icon = SceneObject::Create("icon", &button->transform()).AddComponent<Image>();
    Tap(kOnButton);
    EXPECT_EQ(TakeLog(), (Log{"button down", "button up", "button click", "button onClick"}));

    // A raycast target with no handler anywhere above it swallows the press.
    icon.transform().SetParent(&canvas->transform(), true);
    Tap(kOnButton);
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(PointerRoutingTest, ACanvasWithAHigherSortingOrderIsOnTop) {
    Canvas& popup = Canvas::Create("popup");
    PointerTarget& shield = Element<PointerTarget>("shield", popup.transform());
    shield.sceneObject().GetComponent<RectTransform>()->StretchToParent();
    popup.sortingOrder = -1;
    Tap(kOffButton);
    EXPECT_EQ(TakeLog(), (Log{"surface down", "surface up", "surface click"}));
    popup.sortingOrder = 1;
    Tap(kOffButton);
    EXPECT_EQ(TakeLog(), (Log{"shield down", "shield up", "shield click"}));
}

}  // namespace
