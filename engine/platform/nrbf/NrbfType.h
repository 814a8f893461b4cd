#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The type codes of the .NET binary format, as written on the wire.
enum class NrbfPrimitive : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// What an array's elements are declared as. Kept on every array so a re-written file says the
// same thing: an empty int32 array stays an int32 array, an object array of strings stays an
// object array.
struct NrbfType {
    NrbfBinaryType kind = NrbfBinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Null;  // Primitive and PrimitiveArray only
    std::string className;                          // SystemClass and Class only
    std::string libraryName;                        // Class only

    static NrbfType Primitive(NrbfPrimitive p) { return {NrbfBinaryType::Primitive, p, {}, {}}; }
    static NrbfType String() { return {NrbfBinaryType::String, NrbfPrimitive::Null, {}, {}}; }
    static NrbfType Object() { return {NrbfBinaryType::Object, NrbfPrimitive::Null, {}, {}}; }
    static NrbfType Class(std::string name, std::string library) {
        if (library.empty()) return {NrbfBinaryType::SystemClass, NrbfPrimitive::Null, std::move(name), {}};
        return {NrbfBinaryType::Class, NrbfPrimitive::Null, std::move(name), std::move(library)};
    }
    static NrbfType PrimitiveArray(NrbfPrimitive p) { return {NrbfBinaryType::PrimitiveArray, p, {}, {}}; }

    bool operator==(const NrbfType&) const = default;
};

// True for the primitive codes that carry a value of their own (not Null, not String, not the
// unused 4).
bool NrbfIsValuePrimitive(NrbfPrimitive p);

// "Int32", "Boolean", ...; "primitive type 4" for codes outside the table.
std::string NrbfPrimitiveName(NrbfPrimitive p);
