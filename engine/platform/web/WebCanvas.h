#pragma once
// The game's canvas in the page, with a WebGL 2 context (OpenGL ES 3.0 to our renderer) and the
// screen render backend on it. Its drawing buffer follows the canvas's size on the page times
// the device pixel ratio, so a phone's screen gets one pixel per device pixel; the page lays
// the canvas out and each UpdateSize picks up a change (rotation, a resized window, zoom).
// The browser shows what was drawn when the frame's callback returns: there is no Present.
// A phone's browser may take the context away (memory pressure, a GPU reset) and give it back
// later: the renderer goes with it and a new one is made on its return, uploading the meshes
// and textures again from their CPU copies as frames draw them.
#include <memory>
#include <string>

#include "engine/core/Math.h"

class ScreenRenderer;

struct WebCanvasSettings {
    std::string selector = "#canvas";
    // Without multisampling, as the window build draws.
    bool antialias = false;
    // Device pixels per CSS pixel at most: a phone at 3 or more would fill over twice the
    // pixels of 2 for little a player sees, at the cost of frame rate and battery.
    double maxPixelRatio = 2.0;
};

class WebCanvas {
public:
    // nullptr, with the reason in `error`, when the page has no such canvas or the browser gives
    // no WebGL 2 context the renderer can draw with.
    static std::unique_ptr<WebCanvas> Open(const WebCanvasSettings& settings, std::string& error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Matches the drawing buffer to the canvas's page size × device pixel ratio (at most the
    // settings' cap); true when the size changed.
    bool UpdateSize();
    // The drawing buffer in pixels.
    Vec2 DrawableSize() const;
    // The canvas on the page in CSS pixels, as events give their positions.
    Vec2 CssSize() const;
    // Its top-left corner from the page's, in CSS pixels.
    Vec2 CssOrigin() const { return cssOrigin_; }
    // Device pixels per CSS pixel of the drawing buffer.
    double PixelRatio() const;
    // A point in CSS pixels from the canvas's top-left corner to drawable pixels from its
    // bottom-left corner, as the engine's input takes them.
    Vec2 FromCss(Vec2 css) const;
    // The other way, for the page's test hook.
    Vec2 ToCss(Vec2 drawable) const;
    const std::string& selector() const { return selector_; }
    std::string Description() const;

    // The renderer, or nullptr while the browser has taken the context away.
    ScreenRenderer* renderer();
    // Times the context came back and got a new renderer (the page's diagnostics).
    int restores() const { return restores_; }

private:
    WebCanvas() = default;
    void ContextLost();
    void ContextRestored();
    friend struct WebCanvasEvents;

    std::string selector_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<ScreenRenderer> renderer_;
    int width_ = 0, height_ = 0;
    int restores_ = 0;
    double cssWidth_ = 0.0, cssHeight_ = 0.0;
    Vec2 cssOrigin_;
    double maxPixelRatio_ = 2.0;
};
