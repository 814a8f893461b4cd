/*
 * Classifies an NrbfValue by the alternative its variant holds: null, a primitive with a wire type
 * code, or an object pointer. Two functions visit the variant and choose their answer at compile
 * time for each alternative; the third combines them to name a value in error messages.
 */
#include "engine/platform/nrbf/NrbfValue.h"

#include <type_traits>

bool NrbfIsNull(const NrbfValue& value) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // A typed pointer holding nullptr counts as null just like monostate, so a caller may
            // dereference an object pointer once this has returned false.
            if constexpr (std::is_same_v<T, std::monostate>) return true;
            else if constexpr (std::is_pointer_v<T>) return v == nullptr;
            else return false;
        },
        value);
}

std::optional<NrbfPrimitive> NrbfPrimitiveOf(const NrbfValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<NrbfPrimitive> {
            using T = std::decay_t<decltype(v)>;
            // The match is on the exact type, without conversions, so char16_t gives Char and not
            // UInt16 though both are 16 bits wide. Null and the pointer types fall through to
            // nullopt.
            if constexpr (std::is_same_v<T, bool>) return NrbfPrimitive::Boolean;
            else if constexpr (std::is_same_v<T, std::uint8_t>) return NrbfPrimitive::Byte;
            else if constexpr (std::is_same_v<T, std::int8_t>) return NrbfPrimitive::SByte;
            else if constexpr (std::is_same_v<T, char16_t>) return NrbfPrimitive::Char;
            else if constexpr (std::is_same_v<T, std::int16_t>) return NrbfPrimitive::Int16;
            else if constexpr (std::is_same_v<T, std::uint16_t>) return NrbfPrimitive::UInt16;
            else if constexpr (std::is_same_v<T, std::int32_t>) return NrbfPrimitive::Int32;
            else if constexpr (std::is_same_v<T, std::uint32_t>) return NrbfPrimitive::UInt32;
            else if constexpr (std::is_same_v<T, std::int64_t>) return NrbfPrimitive::Int64;
            else if constexpr (std::is_same_v<T, std::uint64_t>) return NrbfPrimitive::UInt64;
            else if constexpr (std::is_same_v<T, float>) return NrbfPrimitive::Single;
            else if constexpr (std::is_same_v<T, double>) return NrbfPrimitive::Double;
            else if constexpr (std::is_same_v<T, NrbfDecimal>) return NrbfPrimitive::Decimal;
            else if constexpr (std::is_same_v<T, NrbfDateTime>) return NrbfPrimitive::DateTime;
            else if constexpr (std::is_same_v<T, NrbfTimeSpan>) return NrbfPrimitive::TimeSpan;
            else return std::nullopt;
        },
        value);
}

std::string NrbfKindName(const NrbfValue& value) {
    if (const auto p = NrbfPrimitiveOf(value)) return NrbfPrimitiveName(*p);
    // This has to come before the pointer checks: holds_alternative looks only at the type, so a
    // null NrbfString* would be named "string".
    if (NrbfIsNull(value)) return "null";
    if (std::holds_alternative<NrbfString*>(value)) return "string";
    if (std::holds_alternative<NrbfArray*>(value)) return "array";
    if (std::holds_alternative<NrbfClass*>(value)) return "class";
    return "method message";
}
