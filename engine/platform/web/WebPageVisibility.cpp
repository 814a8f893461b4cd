/*
 * Keeps the page's hidden flag, read once at construction and then set by the browser's event, and
 * passes it to the pause both on each event and on each Update().
 */
#include "engine/platform/web/WebPageVisibility.h"

#include <emscripten/html5.h>

#include <utility>

namespace {
EM_BOOL OnVisibility(int /*eventType*/, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    static_cast<WebPageVisibility*>(userData)->Changed(e->hidden != 0);
    return EM_FALSE;
}
}  // namespace

WebPageVisibility::WebPageVisibility(Time::State& time, std::function<void()> onHidden)
    : time_(time), onHidden_(std::move(onHidden)) {
    EmscriptenVisibilityChangeEvent now;
    // The event reports changes only, so a page opened in a background tab has to be asked for
    // here; if the query fails, hidden_ stays false.
    if (emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = now.hidden != 0;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    pause_.Update(hidden_, time_);
}

WebPageVisibility::~WebPageVisibility() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr); }

void WebPageVisibility::Update() { pause_.Update(hidden_, time_); }

void WebPageVisibility::Changed(bool hidden) {
    hidden_ = hidden;
    pause_.Update(hidden_, time_);
    if (hidden_ && onHidden_) onHidden_();
}
