/*
 * Ties a WebGL 2 context and a renderer to a canvas on the page. Open finds the canvas, makes the
 * context, sizes the buffer, creates the renderer and last registers the context callbacks.
 * UpdateSize keeps the buffer size, the CSS size and the canvas origin current, and FromCss and
 * ToCss convert points from those cached sizes. When the browser takes the context away the
 * renderer is dropped, and a new one is made at the current size when it comes back.
 */
#include "engine/platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/gl/ScreenRenderer.h"

namespace {
// The largest drawing buffer side we ask for; larger than any phone's screen.
constexpr int kMaxSide = 4096;

// The edge is measured from the viewport, so scrolling the page changes it. A selector that
// matches nothing gives 0.
EM_JS(double, tubeslide_canvas_left, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    return canvas ? canvas.getBoundingClientRect().left : 0;
});
EM_JS(double, tubeslide_canvas_top, (const char* selector), {
    var canvas = document.querySelector(UTF8ToString(selector));
    return canvas ? canvas.getBoundingClientRect().top : 0;
});
}  // namespace

// Plain functions for Emscripten's C callbacks: the user data is the WebCanvas itself, and being
// its friend lets them call its private handlers.
struct WebCanvasEvents {
    // True: the browser's default (never giving the context back) is prevented.
    static EM_BOOL Lost(int /*eventType*/, const void* /*reserved*/, void* canvas) {
        static_cast<WebCanvas*>(canvas)->ContextLost();
        return EM_TRUE;
    }
    static EM_BOOL Restored(int /*eventType*/, const void* /*reserved*/, void* canvas) {
        static_cast<WebCanvas*>(canvas)->ContextRestored();
        return EM_TRUE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::Open(const WebCanvasSettings& settings, std::string& error) {
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->selector_ = settings.selector;
    // A cap of zero or less would leave no usable buffer size, so it becomes 1.
    canvas->maxPixelRatio_ = settings.maxPixelRatio > 0.0 ? settings.maxPixelRatio : 1.0;
    double cssWidth = 0.0, cssHeight = 0.0;
    // The size is not used here; the call only tells whether the selector finds a canvas.
    if (emscripten_get_element_css_size(settings.selector.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the page has no canvas \"" + settings.selector + "\"";
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page behind never shows through
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = settings.antialias ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The buffer's content is not kept once the browser has shown it, so a frame cannot build on
    // the last one's pixels.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // A slow context, such as one drawn in software, is accepted rather than refused.
    attributes.failIfMajorPerformanceCaveat = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(settings.selector.c_str(), &attributes);
    if (context <= 0) {
        error = "the browser gives no WebGL 2 context on \"" + settings.selector + "\" (error " +
                std::to_string(static_cast<long>(context)) + ")";
        return nullptr;
    }
    // Stored before anything else can fail, so the destructor destroys the context if the renderer
    // cannot be made.
    canvas->context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    // Must come before the renderer, which is created with the width and height this sets.
    canvas->UpdateSize();
    canvas->renderer_ = ScreenRenderer::Create(canvas->width_, canvas->height_, &error);
    if (!canvas->renderer_) return nullptr;
    // The callbacks keep the raw pointer. It stays valid when the unique_ptr is handed to the
    // caller, since the object itself does not move, and the destructor unregisters both.
    emscripten_set_webglcontextlost_callback(canvas->selector_.c_str(), canvas.get(), EM_FALSE, WebCanvasEvents::Lost);
    emscripten_set_webglcontextrestored_callback(canvas->selector_.c_str(), canvas.get(), EM_FALSE,
                                                 WebCanvasEvents::Restored);
    return canvas;
}

// The callbacks go first, so that no context event can reach an object being destroyed. The
// context is still 0 when Open gave up before making one.
WebCanvas::~WebCanvas() {
    emscripten_set_webglcontextlost_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), nullptr, EM_FALSE, nullptr);
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        renderer_.reset();  // GL objects go while the context is current
        emscripten_webgl_destroy_context(context_);
    }
}

bool WebCanvas::UpdateSize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    const double ratio = PixelRatio();
    // Read even when the size turns out unchanged, because the canvas can move on the page without
    // being resized.
    cssOrigin_ = Vec2{static_cast<float>(tubeslide_canvas_left(selector_.c_str())),
                      static_cast<float>(tubeslide_canvas_top(selector_.c_str()))};
    // A canvas laid out at no size (hidden, not yet styled) still needs a buffer to draw into.
    // One the page does not size takes its buffer's size as its own, which the next call would
    // grow by the ratio again: the cap keeps that from running away.
    const int width = std::clamp(static_cast<int>(std::lround(cssWidth * ratio)), 1, kMaxSide);
    // A 390x844 canvas on a screen with ratio 3, capped at 2, gets a 780x1688 buffer; a side of 0
    // becomes 1.
    const int height = std::clamp(static_cast<int>(std::lround(cssHeight * ratio)), 1, kMaxSide);
    // Stored before the early return, because the CSS size can change while the buffer does not:
    // sides of 2100 and 2200 at ratio 2 both end at 4096, yet FromCss needs the new scale.
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    // Setting a canvas's size clears its buffer even when the numbers are the same, so an
    // unchanged size must stop here.
    if (width == width_ && height == height_) return false;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(selector_.c_str(), width_, height_);
    // While the context is lost there is no renderer to resize; the stored size is used when
    // ContextRestored makes the next one.
    if (renderer_) renderer_->Resize(width_, height_);
    return true;
}

double WebCanvas::PixelRatio() const { return std::min(emscripten_get_device_pixel_ratio(), maxPixelRatio_); }

Vec2 WebCanvas::DrawableSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

Vec2 WebCanvas::CssSize() const { return {static_cast<float>(cssWidth_), static_cast<float>(cssHeight_)}; }

// Scales by the real sizes rather than PixelRatio, so rounding and the side limit are accounted
// for. With a 390x844 canvas and a 780x1688 buffer, (100, 44) becomes (200, 1688 - 88) = (200,
// 1600).
Vec2 WebCanvas::FromCss(Vec2 css) const {
    const float sx = cssWidth_ > 0.0 ? static_cast<float>(width_ / cssWidth_) : 1.0f;
    const float sy = cssHeight_ > 0.0 ? static_cast<float>(height_ / cssHeight_) : 1.0f;
    return {css.x * sx, static_cast<float>(height_) - css.y * sy};
}

// Undoes FromCss: with the same sizes, (200, 1600) becomes (100, (1688 - 1600) * 0.5) = (100, 44).
Vec2 WebCanvas::ToCss(Vec2 drawable) const {
    const float sx = width_ > 0 ? static_cast<float>(cssWidth_ / width_) : 1.0f;
    const float sy = height_ > 0 ? static_cast<float>(cssHeight_ / height_) : 1.0f;
    return {drawable.x * sx, (static_cast<float>(height_) - drawable.y) * sy};
}

std::string WebCanvas::Description() const {
    // to_string writes six decimals, so four characters turn "2.000000" into "2.00".
    return "canvas " + selector_ + " " + std::to_string(width_) + "x" + std::to_string(height_) + " at " +
           std::to_string(PixelRatio()).substr(0, 4) + " px/css px (the screen's " +
           std::to_string(emscripten_get_device_pixel_ratio()).substr(0, 4) + "), " +
           (renderer_ ? renderer_->Description() : std::string("no renderer (context lost)"));
}

// The renderer is replaced when the context is lost and restored, so callers should fetch it anew
// rather than keep the pointer. It also stays null after a restore that failed.
ScreenRenderer* WebCanvas::renderer() { return renderer_.get(); }

void WebCanvas::ContextLost() {
    // Its GL objects are gone with the context; letting go of them now, while every call on the
    // lost context does nothing, keeps stale names from reaching the context that comes back.
    Log::Error("web: the browser took the WebGL context away; drawing stops until it is back");
    // context_ is kept, because the same handle is made current again in ContextRestored.
    renderer_.reset();
}

void WebCanvas::ContextRestored() {
    emscripten_webgl_make_context_current(context_);
    std::string error;
    renderer_ = ScreenRenderer::Create(width_, height_, &error);
    if (!renderer_) {
        Log::Error("web: the WebGL context came back, but it cannot be drawn with: " + error);
        return;
    }
    // Counted only once the new renderer exists; a failed attempt returns above.
    ++restores_;
    Log::Info("web: the WebGL context is back; the scene uploads again as it draws");
}
