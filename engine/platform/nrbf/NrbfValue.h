#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/platform/nrbf/NrbfType.h"

struct NrbfString;
struct NrbfArray;
struct NrbfClass;
struct NrbfMessage;

// .NET's decimal travels as its text ("-12.50"); we keep the text.
struct NrbfDecimal {
    std::string text;
    bool operator==(const NrbfDecimal&) const = default;
};

// A DateTime's raw 64 bits as written: ticks in the low 62, the kind in the top 2.
struct NrbfDateTime {
    std::int64_t raw = 0;
    bool operator==(const NrbfDateTime&) const = default;
};

struct NrbfTimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const NrbfTimeSpan&) const = default;
};

// One value of a graph: null (monostate), a primitive held by value, or a pointer to an object
// (string, array, class, method message) that an NrbfGraph owns. Two values pointing at one object
// are one object referenced twice; cycles are allowed. Strings are objects because the format
// shares them by reference too.
using NrbfValue = std::variant<std::monostate, bool, std::uint8_t, std::int8_t, char16_t, std::int16_t,
                               std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                               double, NrbfDecimal, NrbfDateTime, NrbfTimeSpan, NrbfString*, NrbfArray*, NrbfClass*,
                               NrbfMessage*>;

struct NrbfString {
    std::string text;  // UTF-8, as stored
};

// True for null, and for an object pointer that is nullptr (it reads and writes as null).
bool NrbfIsNull(const NrbfValue& value);

// The wire type of a primitive value; nothing for null and objects.
std::optional<NrbfPrimitive> NrbfPrimitiveOf(const NrbfValue& value);

// "null", "Int32", "string", "array", "class", "method message": for error messages.
std::string NrbfKindName(const NrbfValue& value);
