/*
 * Replaces the log's sink with one that copies each line into a terminated string and passes it to
 * a small JavaScript function: console.error for the Error level, console.log for anything else.
 */
#include "engine/platform/web/WebConsole.h"

#include <emscripten.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace {

EM_JS(void, tubeslide_console_log, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(void, tubeslide_console_error, (const char* line), { console.error(UTF8ToString(line)); });

}  // namespace

namespace WebConsole {

void Install() {
    Log::SetSink([](Log::Level level, std::string_view line) {
        const std::string text(line);  // the view need not end in a NUL
        if (level == Log::Level::Error) tubeslide_console_error(text.c_str());
        else tubeslide_console_log(text.c_str());
    });
}

}  // namespace WebConsole
