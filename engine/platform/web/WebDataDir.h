#pragma once
// The data folder of the browser build (save files, the analytics log, screenshots): a folder
// of Emscripten's file system kept in the browser's IndexedDB (IDBFS), so it survives a reload
// and a browser restart. The browser's database is only reached asynchronously: Mount starts
// loading what was saved before, and the game must not touch the folder until Loaded(); Flush
// writes what changed since back to the database in the background.
#include <string>

namespace WebDataDir {

// Creates and mounts `dir` and starts loading its saved files. Call once.
void Mount(const std::string& dir);

// True once the load has ended, well or not; a failed load is logged and the folder starts
// empty (the game then plays from its defaults, and its saves are flushed as usual).
bool Loaded();

// Starts writing the folder's changes to the database. A flush asked for while one runs is made
// after it, so the last change always reaches the database. Failures are logged.
void Flush();

}  // namespace WebDataDir
