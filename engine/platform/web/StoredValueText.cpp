/*
 * Turns a typed value into tagged text and back. Encode puts the type's tag before the value, and
 * Decode uses the tag to pick the parser for the rest. The number parsers must consume the whole
 * text, so damaged input gives nullopt rather than a partly read number.
 */
#include "engine/platform/web/StoredValueText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace StoredValueText {
namespace {

constexpr std::string_view kInt = "int:";
constexpr std::string_view kFloat = "float:";
constexpr std::string_view kString = "string:";

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// strtol and strtof skip leading blanks and take a '+': text someone typed in by hand must be
// exactly what Encode writes, or it is damaged.
bool PlainNumberStart(std::string_view digits) {
    if (digits.empty()) return false;
    const char first = digits.front();
    // 'n' and 'i' let "nan" and "inf" through for floats; their negative forms pass by the '-'.
    return first == '-' || (first >= '0' && first <= '9') || first == 'n' || first == 'i';
}

std::optional<Value> DecodeInt(std::string_view digits) {
    if (!PlainNumberStart(digits) || digits.front() == 'n' || digits.front() == 'i') return std::nullopt;
    const std::string text(digits);
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // error must be reset first.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // For "12x" parsing stops at the x, short of the end, and the text is refused; a lone "-"
    // fails the same way.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<Value> DecodeFloat(std::string_view digits) {
    if (!PlainNumberStart(digits)) return std::nullopt;
    const std::string text(digits);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string Encode(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return std::string(kInt) + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char text[32];
        // Nine significant digits bring back the same float: 0.1f is written as "0.100000001".
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(*f));
        return std::string(kFloat) + text;
    }
    return std::string(kString) + std::get<std::string>(value);
}

std::optional<Value> Decode(std::string_view text) {
    if (StartsWith(text, kInt)) return DecodeInt(text.substr(kInt.size()));
    if (StartsWith(text, kFloat)) return DecodeFloat(text.substr(kFloat.size()));
    if (StartsWith(text, kString)) return Value(std::string(text.substr(kString.size())));
    return std::nullopt;
}

}  // namespace StoredValueText
