#include "engine/platform/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "engine/core/Input.h"
#include "engine/platform/web/WebCanvas.h"

namespace {

// Emscripten's OpenAL plays through WebAudio contexts that start suspended until a person acts
// on the page; resuming must happen inside that event, and a touch counts only when it ends
// (Emscripten's own try, on the first touchstart, is too early for Chrome).
EM_JS(void, tubeslide_resume_audio, (), {
    if (typeof AL === "undefined" || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx.state === "suspended") context.audioCtx.resume();
    }
});

WebInput& Of(void* userData) { return *static_cast<WebInput*>(userData); }

// From the page's corner: a release may come from anywhere in the window, and the canvas need
// not start at the window's corner (a phone on its side shows it in the middle).
EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void* userData) {
    Of(userData).Mouse(eventType, e->button, Vec2{static_cast<float>(e->clientX), static_cast<float>(e->clientY)});
    return EM_FALSE;
}

// Every changed touch is handed on; the tracker picks the one that owns the pointer. Returning
// true keeps the browser from scrolling, zooming and making mouse events of it.
EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void* userData) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Of(userData).Touch(eventType, t.identifier, Vec2{static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    return EM_TRUE;
}

EM_BOOL OnKey(int /*eventType*/, const EmscriptenKeyboardEvent* e, void* userData) {
    Of(userData).KeyDown(e->key, e->repeat != 0);
    return EM_FALSE;  // F12 and the rest still do what the browser does with them
}

// Sets every callback to `self`'s handlers, or clears them all when `self` is null.
void Listen(const char* target, WebInput* self) {
    const auto mouse = self ? OnMouse : nullptr;
    const auto touch = self ? OnTouch : nullptr;
    emscripten_set_mousedown_callback(target, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(target, self, EM_TRUE, mouse);
    // Released outside the canvas still releases.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(target, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(target, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, self ? OnKey : nullptr);
}

}  // namespace

WebInput::WebInput(WebCanvas& canvas, InputState& input) : canvas_(canvas), input_(input) {
    Listen(canvas_.selector().c_str(), this);
}

WebInput::~WebInput() { Listen(canvas_.selector().c_str(), nullptr); }

void WebInput::Cancel() { pointer_.Cancel(input_); }

void WebInput::Mouse(int eventType, int button, Vec2 client) {
    const Vec2 at = canvas_.FromCss(client - canvas_.CssOrigin());
    switch (eventType) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (button == 0) pointer_.MouseDown(at, input_);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (button == 0) {
                pointer_.MouseUp(at, input_);
                tubeslide_resume_audio();
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE: pointer_.MouseMove(at, input_); break;
        default: break;
    }
}

void WebInput::Touch(int eventType, long finger, Vec2 css) {
    const Vec2 at = canvas_.FromCss(css);
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: pointer_.FingerDown(finger, at, input_); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: pointer_.FingerMove(finger, at, input_); break;
        case EMSCRIPTEN_EVENT_TOUCHEND:
            pointer_.FingerUp(finger, at, input_);
            tubeslide_resume_audio();
            break;
        // A touch the browser took away (a system gesture) ends where it was.
        case EMSCRIPTEN_EVENT_TOUCHCANCEL: pointer_.FingerUp(finger, at, input_); break;
        default: break;
    }
}

void WebInput::KeyDown(const char* key, bool repeat) {
    tubeslide_resume_audio();
    if (repeat) return;
    if (std::strcmp(key, "n") == 0 || std::strcmp(key, "N") == 0) input_.PushKey(::Key::N);
    else if (std::strcmp(key, "F12") == 0) input_.PushKey(::Key::F12);
    else if (std::strcmp(key, "Escape") == 0) input_.PushKey(::Key::Escape);
    else if (std::strcmp(key, " ") == 0) input_.PushKey(::Key::Space);
    else if (std::strcmp(key, "Enter") == 0) input_.PushKey(::Key::Enter);
}
