#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/ScreenRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

// Run by the WindowUnderXvfb ctest entry, on a virtual X display.
class Window : public EngineTest {
protected:
    void SetUp() override {
        if (!std::getenv("TUBESLIDE_WINDOW_TEST")) GTEST_SKIP() << "runs under xvfb-run (see tests/render/RenderTests.cmake)";
        std::string error;
        window = SdlWindow::Open(WindowSettings{}, error);
        ASSERT_TRUE(window) << error;
    }
    void Step() {
        window->PollEvents(engine);
        engine.StepFrame(1.0f / 60.0f);
    }
    static void PushButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<SdlWindow> window;
};

TEST_F(Window, MousePressReachesThePointerAndTheCanvas) {
    Step();
    EXPECT_EQ(engine.input().ScreenSize(), window->DrawableSize()) << "the screen is the drawable";
    const Vec2 size = window->DrawableSize();
    ASSERT_GT(size.x, 0.0f);

    Canvas& canvas = Canvas::Create("ui");
    RectTransform& surface = RectTransform::Create("surface", &canvas.transform());
    surface.StretchToParent();
    surface.sceneObject().AddComponent<Image>().color = Color(0, 0, 1, 1);
    PointerTarget& target = surface.sceneObject().AddComponent<PointerTarget>();
    int downs = 0;
    target.onPointerDown.Subscribe(&target, [&] { ++downs; });

    PushButton(SDL_MOUSEBUTTONDOWN, 100, 200);  // window points, from the top-left
    Step();
    EXPECT_TRUE(engine.input().PointerPressedThisFrame());
    EXPECT_TRUE(engine.input().PointerHeld());
    const Vec2 scale = size / Vec2(540, 960);
    EXPECT_NEAR(engine.input().PointerPosition().x, 100 * scale.x, 0.5f);
    EXPECT_NEAR(engine.input().PointerPosition().y, size.y - 200 * scale.y, 0.5f) << "y flipped to bottom-up";
    EXPECT_EQ(downs, 1);

    PushButton(SDL_MOUSEBUTTONUP, 100, 200);
    Step();
    EXPECT_TRUE(engine.input().PointerReleasedThisFrame());

    // The window draws: the blue surface fills the frame.
    window->renderer().Render();
    const std::vector<std::uint8_t> rgba = window->renderer().ReadPixels();
    ASSERT_FALSE(rgba.empty());
    const std::size_t centre = (static_cast<std::size_t>(size.y / 2) * static_cast<std::size_t>(size.x) +
                                static_cast<std::size_t>(size.x / 2)) * 4;
    EXPECT_EQ(rgba[centre + 2], 255);
    EXPECT_EQ(rgba[centre], 0);
    window->Present();
}

}  // namespace
