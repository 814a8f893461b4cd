#pragma once
#include <cstdint>

// Record and flag codes of the .NET binary format, shared by the reader and the writer.
enum class NrbfRecord : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class NrbfArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

namespace NrbfMessageFlag {
constexpr std::int32_t ArgsInline = 0x2;
constexpr std::int32_t ArgsIsArray = 0x4;
constexpr std::int32_t ArgsInArray = 0x8;
constexpr std::int32_t ContextInline = 0x20;
constexpr std::int32_t ContextInArray = 0x40;
constexpr std::int32_t MethodSignatureInArray = 0x80;
constexpr std::int32_t PropertiesInArray = 0x100;
constexpr std::int32_t ReturnValueInline = 0x800;
constexpr std::int32_t ReturnValueInArray = 0x1000;
constexpr std::int32_t ExceptionInArray = 0x2000;
constexpr std::int32_t GenericMethod = 0x8000;

// Any of these means an object array with the rest of the message follows the record.
constexpr std::int32_t NeedsCallArray = ArgsIsArray | ArgsInArray | ContextInArray | MethodSignatureInArray |
                                        PropertiesInArray | ReturnValueInArray | ExceptionInArray | GenericMethod;
}  // namespace NrbfMessageFlag

// Version of the stream header we read and write.
constexpr std::int32_t kNrbfMajorVersion = 1;
constexpr std::int32_t kNrbfMinorVersion = 0;
