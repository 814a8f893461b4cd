// Label text: any bytes through the rich-text parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const std::vector<TextRun> runs = ParseRichText(source);
    std::size_t characters = 0;
    for (const TextRun& run : runs) {
        if (run.text.empty()) __builtin_trap();  // no run is empty
        characters += run.text.size();
    }
    // Tags only ever take characters away.
    if (characters > source.size() || PlainText(runs).size() != characters) __builtin_trap();
    return 0;
}
