#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/nrbf/NrbfGraph.h"
#include "engine/platform/nrbf/NrbfResult.h"
#include "engine/platform/nrbf/NrbfValue.h"

namespace Quillbrook {

// Keeps whole object graphs in files of the data folder: <data folder>/<name>.dat, in the .NET
// binary format. Static operations only; it keeps no state. Failures come back as results and are
// logged; a file that is not there is not a failure. A name is a bare file name: one that is
// empty or holds '/', '\\' or ".." is refused, so a save can never land outside the data folder.
class MemoryCard {
public:
    MemoryCard() = delete;

    // Nothing to switch on: our serializer has no modes.
    static void Initiate();

    // Writes `obj` and everything it references, replacing any earlier save of that name. The
    // bytes go to a temporary file that is then renamed over the save, so a crash leaves either
    // the old save or the new one. Returns an error text, or nothing on success.
    static std::optional<std::string> Save(const NrbfValue& obj, std::string_view saveFileName);

    // The graph saved under the name; nothing when there is no such save.
    static NrbfResult<std::optional<NrbfGraph>> Load(std::string_view saveFileName);

    // Removes the save; a save that is not there is fine. Returns an error text, or nothing.
    static std::optional<std::string> DeleteSaveFile(std::string_view location);
};

}  // namespace Quillbrook
