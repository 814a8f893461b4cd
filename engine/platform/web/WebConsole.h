#pragma once
// The game's log lines in the browser's console at their own level: info lines as console.log,
// errors as console.error. Without it every line reaches Emscripten's stderr, which the console
// shows as an error.
namespace WebConsole {

// Routes Log::Info and Log::Error to the console from now on.
void Install();

}  // namespace WebConsole
