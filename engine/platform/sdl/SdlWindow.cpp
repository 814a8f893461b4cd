/*
 * Opens an SDL2 window with an OpenGL ES 3.0 context and turns SDL's events into engine input.
 * Open fills an Impl step by step, and a return partway leaves its destructor to undo what was
 * made. PollEvents then drains the event queue through Impl::Handle, which feeds the pointer and
 * the keys and updates the focus, minimise and quit flags. After the drain it reads the sizes
 * again, hands the drawable size to the input and gives the background state to the pause. The
 * sizes cached in Impl are what the coordinate conversions scale by.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/sdl/FocusPause.h"
#include "engine/platform/sdl/PointerTracker.h"
#include "engine/render/gl/ScreenRenderer.h"
#include "engine/scene/Engine.h"

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<ScreenRenderer> renderer;
    PointerTracker pointer;
    FocusPause pause;
    bool focused = true;
    bool minimised = false;
    bool quit = false;
    bool vsync = false;
    // Drawable sizes are in pixels and window sizes in points; on a high-DPI screen they differ,
    // and the ratio between them scales mouse positions.
    int drawableWidth = 0, drawableHeight = 0;
    int windowWidth = 0, windowHeight = 0;

    // Also runs when Open gives up partway, so the window and the context may still be null. The
    // renderer is reset by hand because members are destroyed only after this body, when the
    // context would already be gone. The final quit pairs with the SDL_InitSubSystem in Open,
    // which has succeeded before an Impl exists.
    ~Impl() {
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            renderer.reset();  // GL objects go while the context is current
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The first call comes from Open before there is a renderer, since creating one needs these
    // sizes; later calls pass the size on to it.
    void ReadSizes() {
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        if (renderer) renderer->Resize(drawableWidth, drawableHeight);
    }

    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    Vec2 FromWindow(int x, int y) const {
        // With a 540x960 window and a 1080x1920 drawable both scales are 2, so the window point
        // (100, 200) becomes (200, 1920 - 400) = (200, 1520). A window size of 0 falls back to a
        // scale of 1 instead of dividing by zero.
        const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
        const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
        return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy};
    }
    // Touch positions are fractions of the window, from its top-left.
    Vec2 FromTouch(float x, float y) const {
        // On a 1080x1920 drawable, a touch at (0.5, 0.25) becomes (540, 0.75 * 1920) = (540,
        // 1440).
        return {x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight)};
    }

    void Handle(const SDL_Event& e, InputState& input) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes up from touches carry SDL_TOUCH_MOUSEID. They are
                // dropped here, or one touch would reach the pointer both as a finger and as the
                // mouse.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer.MouseDown(FromWindow(e.button.x, e.button.y), input);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    pointer.MouseUp(FromWindow(e.button.x, e.button.y), input);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) pointer.MouseMove(FromWindow(e.motion.x, e.motion.y), input);
                break;
            case SDL_FINGERDOWN: pointer.FingerDown(e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y), input); break;
            case SDL_FINGERUP: pointer.FingerUp(e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y), input); break;
            case SDL_FINGERMOTION:
                pointer.FingerMove(e.tfinger.fingerId, FromTouch(e.tfinger.x, e.tfinger.y), input);
                break;
            case SDL_KEYDOWN:
                // Holding a key down makes SDL repeat the event; only the first press is pushed.
                if (!e.key.repeat) HandleKey(e.key.keysym.sym, input);
                break;
            case SDL_WINDOWEVENT: HandleWindow(e.window.event, input); break;
            default: break;
        }
    }

    static void HandleKey(SDL_Keycode key, InputState& input) {
        switch (key) {
            case SDLK_n: input.PushKey(Key::N); break;
            case SDLK_F12: input.PushKey(Key::F12); break;
            case SDLK_ESCAPE: input.PushKey(Key::Escape); break;
            case SDLK_SPACE: input.PushKey(Key::Space); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: input.PushKey(Key::Enter); break;
            default: break;
        }
    }

    // Focus and minimising are kept as separate flags because either one alone puts the game in
    // the background: a window restored without focus stays there until FOCUS_GAINED arrives.
    void HandleWindow(Uint8 event, InputState& input) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused = false;
                pointer.Cancel(input);  // its release may never come
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Read at once rather than after the drain, so mouse and touch events later in the
            // same queue are converted with the new size.
            case SDL_WINDOWEVENT_RESIZED: ReadSizes(); break;
            default: break;
        }
    }
};

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string& error) {
    // An EGL context under X11 too, so the GLES library we link draws with it; touches are not
    // turned into mouse events (nor the mouse into touches): both reach the pointer themselves.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The hints come before SDL_InitSubSystem because the choice of video driver is made there.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a Wayland session, probing for one only prints noise; SDL's own fallbacks to
    // drivers that show nothing are not a display either.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    // Drivers that show nothing are no display unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
        // No Impl exists yet to do this in its destructor, so the subsystem is shut down by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display (SDL found only its '" + driver + "' video driver)";
        return nullptr;
    }
    // From here on the Impl owns the started subsystem, and each early return below cleans up
    // through it.
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                    settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // True only when vsync was asked for and the driver accepted it. When it was not asked for,
    // the next line turns it off explicitly, as the driver's default may be on.
    impl->vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    impl->ReadSizes();
    impl->renderer = ScreenRenderer::Create(impl->drawableWidth, impl->drawableHeight, &error);
    if (!impl->renderer) return nullptr;
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
SdlWindow::~SdlWindow() = default;

void SdlWindow::PollEvents(Engine& engine) {
    InputState& input = engine.input();
    SDL_Event e;
    while (SDL_PollEvent(&e)) impl_->Handle(e, input);
    impl_->ReadSizes();
    input.SetScreenSize(DrawableSize());
    // Updated once after the drain, so focus lost and regained within one poll reaches the pause
    // only as its final state.
    impl_->pause.Update(InBackground(), engine.time());
}

bool SdlWindow::QuitRequested() const { return impl_->quit; }
bool SdlWindow::InBackground() const { return !impl_->focused || impl_->minimised; }
Vec2 SdlWindow::DrawableSize() const {
    return {static_cast<float>(impl_->drawableWidth), static_cast<float>(impl_->drawableHeight)};
}
bool SdlWindow::VsyncOn() const { return impl_->vsync; }
// Gives text such as "x11 1080x1920 ", then the renderer's own description, then ", vsync" or ",
// no vsync".
std::string SdlWindow::Description() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string(driver ? driver : "?") + " " + std::to_string(impl_->drawableWidth) + "x" +
           std::to_string(impl_->drawableHeight) + " " +
           impl_->renderer->Description() + (impl_->vsync ? ", vsync" : ", no vsync");
}
// Open returns a window only once its renderer exists, so the pointer is not null here.
ScreenRenderer& SdlWindow::renderer() { return *impl_->renderer; }
void SdlWindow::Present() { SDL_GL_SwapWindow(impl_->window); }
