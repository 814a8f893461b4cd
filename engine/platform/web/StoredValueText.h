#pragma once
// How the browser's store writes one typed value as text (localStorage holds strings only):
// "int:42", "float:0.5", "string:any text". The type travels with the value, as in the SQLite
// store's type column, so a read never converts between types. Floats keep every bit a float
// has (nine significant digits), NaN and the infinities included.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace StoredValueText {

using Value = std::variant<int, float, std::string>;

std::string Encode(const Value& value);

// Nothing when the text is not one Encode could have written: no known type, or an int that
// is not a whole 32-bit number, or a float that is not a number's text.
std::optional<Value> Decode(std::string_view text);

}  // namespace StoredValueText
