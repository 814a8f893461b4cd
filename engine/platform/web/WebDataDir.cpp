/*
 * Mounts a folder backed by IndexedDB and copies it both ways with FS.syncfs: true fills the
 * folder from the database, false writes it back. The C++ functions only forward to JavaScript,
 * which keeps the progress in one object on Module. Flush() does nothing until the load has ended.
 */
#include "engine/platform/web/WebDataDir.h"

#include <emscripten.h>

namespace {

// The state lives on the JS side, where the database's callbacks arrive:
// Module.tubeslideDataDir = {loaded, flushing, again}.
EM_JS(void, tubeslide_data_dir_mount, (const char* path), {
    var dir = UTF8ToString(path);
    var state = Module.tubeslideDataDir = {dir: dir, loaded: false, flushing: false, again: false};
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.error("data folder: cannot mount " + dir + " on IndexedDB (" + e + "); saves last this visit only");
        // Counts as loaded although nothing was mounted, so a caller waiting on Loaded() can go
        // on.
        state.loaded = true;
        return;
    }
    FS.syncfs(true, function(error) {
        if (error) console.error("data folder: cannot load " + dir + " from IndexedDB (" + error + "); starting empty");
        state.loaded = true;
    });
});

EM_JS(int, tubeslide_data_dir_loaded, (), {
    return Module.tubeslideDataDir && Module.tubeslideDataDir.loaded ? 1 : 0;
});

EM_JS(void, tubeslide_data_dir_flush, (), {
    var state = Module.tubeslideDataDir;
    if (!state || !state.loaded) return;
    if (state.flushing) {
        // Requests made during a write collapse into one: three calls set the same flag and cause
        // a single further write.
        state.again = true;
        return;
    }
    var run = function() {
        state.flushing = true;
        state.again = false;
        FS.syncfs(false, function(error) {
            state.flushing = false;
            if (error) console.error("data folder: cannot save " + state.dir + " to IndexedDB (" + error + ")");
            if (state.again) run();
        });
    };
    run();
});

}  // namespace

namespace WebDataDir {

void Mount(const std::string& dir) { tubeslide_data_dir_mount(dir.c_str()); }

bool Loaded() { return tubeslide_data_dir_loaded() != 0; }

void Flush() { tubeslide_data_dir_flush(); }

}  // namespace WebDataDir
