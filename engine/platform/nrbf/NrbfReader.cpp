/*
 * Decodes a .NET binary serialization stream into a graph of strings, class instances, arrays and
 * at most one method message. After the header, a loop takes top-level records until the message
 * end; nested values recurse through ReadItem, ReadObject, ReadClass and ReadArray. Defined
 * objects go into a table by id, and references to ids not met yet are queued and patched at the
 * end, before the root is set. An object count and a memory budget run through the whole decode.
 * The first failure unwinds it as a chain of false returns, with the message held by the input
 * cursor.
 */
#include "engine/platform/nrbf/NrbfReader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/nrbf/NrbfInput.h"
#include "engine/platform/nrbf/NrbfRecord.h"

namespace {

constexpr std::int32_t kMaxRank = 32;  // the runtime's own limit

// Used for error text. The message records carry a "Binary" prefix that their enumerators lack,
// and a code outside the enum, say 200, gives "unknown record type 200".
std::string RecordName(std::uint8_t code) {
    switch (static_cast<NrbfRecord>(code)) {
        case NrbfRecord::SerializedStreamHeader: return "SerializedStreamHeader";
        case NrbfRecord::ClassWithId: return "ClassWithId";
        case NrbfRecord::SystemClassWithMembers: return "SystemClassWithMembers";
        case NrbfRecord::ClassWithMembers: return "ClassWithMembers";
        case NrbfRecord::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case NrbfRecord::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case NrbfRecord::BinaryObjectString: return "BinaryObjectString";
        case NrbfRecord::BinaryArray: return "BinaryArray";
        case NrbfRecord::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case NrbfRecord::MemberReference: return "MemberReference";
        case NrbfRecord::ObjectNull: return "ObjectNull";
        case NrbfRecord::MessageEnd: return "MessageEnd";
        case NrbfRecord::BinaryLibrary: return "BinaryLibrary";
        case NrbfRecord::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case NrbfRecord::ObjectNullMultiple: return "ObjectNullMultiple";
        case NrbfRecord::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case NrbfRecord::ArraySingleObject: return "ArraySingleObject";
        case NrbfRecord::ArraySingleString: return "ArraySingleString";
        case NrbfRecord::MethodCall: return "BinaryMethodCall";
        case NrbfRecord::MethodReturn: return "BinaryMethodReturn";
    }
    return "unknown record type " + std::to_string(code);
}

// The fewest bytes one raw value of `p` takes, to bound element counts by the bytes left.
std::size_t MinimumSize(NrbfPrimitive p) {
    switch (p) {
        case NrbfPrimitive::Int16:
        case NrbfPrimitive::UInt16: return 2;
        case NrbfPrimitive::Int32:
        case NrbfPrimitive::UInt32:
        case NrbfPrimitive::Single: return 4;
        case NrbfPrimitive::Int64:
        case NrbfPrimitive::UInt64:
        case NrbfPrimitive::Double:
        case NrbfPrimitive::TimeSpan:
        case NrbfPrimitive::DateTime: return 8;
        // Decimal lands here because it is stored as text of varying length. For such types the
        // result is a floor, so passing the size check does not prove that the data is complete
        // and the element reads can still run out of bytes.
        default: return 1;
    }
}

// The declared type of one class member. The primitive matters only for the kinds Primitive and
// PrimitiveArray; ReadClass consults it just for Primitive, where the value is written without a
// record code.
struct MemberType {
    NrbfBinaryType kind = NrbfBinaryType::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Null;
};

// What a class record says about its instances; ClassWithId records reuse it by id.
struct ClassLayout {
    std::string name;
    // Stays empty for the system class records, which carry no library id.
    std::string library;
    std::vector<std::string> memberNames;
    // If filled, it runs parallel to memberNames, index by index. If empty, each member is read as
    // a full record through ReadItem.
    std::vector<MemberType> memberTypes;  // empty when the record carries no types
};

// One value read where a record is expected: a value, a reference not yet resolvable, or a run
// of nulls (arrays only).
struct Item {
    // At most one of the three outcomes is set: a non-zero nulls means a run, pending means value
    // is still unset and pendingId names the target, and otherwise value holds the result.
    NrbfValue value;
    bool pending = false;
    std::int32_t pendingId = 0;
    std::uint32_t nulls = 0;
};

// A reference to an object defined later in the stream, patched once everything is read.
struct Fixup {
    NrbfClass* owner = nullptr;  // either a class member...
    NrbfArray* array = nullptr;  // ...or an array element
    // An index is kept rather than a pointer to the slot because the element vector of an array
    // can reallocate while later elements are appended.
    std::size_t index = 0;
    std::int32_t id = 0;
    // Where the reference record starts, so that an unresolved id is reported at the reference and
    // not at the end of the stream.
    std::size_t offset = 0;
};

// Good for one Run: the graph is moved out at the end and the tables and counters are not reset. A
// helper that returns false has left its message in in_, which is where Run takes the text from; a
// new failure path has to go through Fail or FailAt as well, or the caller gets no reason.
class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) : in_(bytes), limits_(limits) {}

    NrbfResult<NrbfGraph> Run() {
        if (in_.Remaining() == 0) return NrbfResult<NrbfGraph>::Failure("cannot read NRBF stream: it is empty");
        if (!ReadStream()) return NrbfResult<NrbfGraph>::Failure("cannot read NRBF stream, " + in_.Error());
        return std::move(graph_);
    }

private:
    bool ReadStream() {
        if (!ReadHeader()) return false;
        for (;;) {
            // Taken before the code byte is read, so an unexpected record is reported at its own
            // start.
            const std::size_t start = in_.Offset();
            std::uint8_t code = 0;
            if (!in_.ReadByte(code)) return false;
            switch (static_cast<NrbfRecord>(code)) {
                case NrbfRecord::MessageEnd: return Finish();
                case NrbfRecord::BinaryLibrary:
                    if (!ReadLibrary()) return false;
                    break;
                case NrbfRecord::MethodCall:
                case NrbfRecord::MethodReturn:
                    if (!ReadMessage(code)) return false;
                    break;
                default: {
                    // The value can be dropped because the object has been registered under its
                    // id, and references and the root find it there. Depth 0 marks the top level,
                    // which also picks the wording of the error in ReadObject.
                    NrbfValue unused;
                    if (!ReadObject(code, 0, unused, start)) return false;
                }
            }
        }
    }

    // The root id comes first and is kept for Finish. The header id is read just to step over its
    // four bytes, since the version numbers follow it.
    bool ReadHeader() {
        std::uint8_t code = 0;
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!in_.ReadByte(code)) return false;
        if (code != static_cast<std::uint8_t>(NrbfRecord::SerializedStreamHeader))
            return in_.Fail("not an NRBF stream: it starts with record type " + std::to_string(code) +
                            " instead of the header");
        if (!in_.ReadInt32(rootId_) || !in_.ReadInt32(headerId) || !in_.ReadInt32(major) || !in_.ReadInt32(minor))
            return false;
        if (major != kNrbfMajorVersion || minor != kNrbfMinorVersion)
            return in_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        return true;
    }

    // Resolves forward references and the root once the message end is reached.
    bool Finish() {
        // The message end must be the last byte of the input, so a stream with something appended
        // is rejected as a whole.
        if (in_.Remaining() != 0)
            return in_.Fail(std::to_string(in_.Remaining()) + " bytes follow the end of the message");
        // By now every definition has been read, so an id that is still absent is an error. For
        // example, if member 2 of a class referred to id 9 before 9 was defined, its slot is
        // filled here from the table.
        for (const Fixup& f : fixups_) {
            const auto it = objects_.find(f.id);
            if (it == objects_.end())
                return in_.FailAt(f.offset, "reference to object id " + std::to_string(f.id) +
                                                ", which the stream never defines");
            (f.owner ? f.owner->members[f.index].value : f.array->elements[f.index]) = it->second;
        }
        // The message has to wait until the fixups are applied: it copies values out of the call
        // array, and a copy taken earlier would keep the unpatched placeholders.
        if (message_ != nullptr) return FinishMessage();
        const auto root = objects_.find(rootId_);
        if (root == objects_.end())
            return in_.Fail("the root object id " + std::to_string(rootId_) + " is never defined");
        graph_.SetRoot(root->second);
        return true;
    }

    // Makes the message the root and, if the flags ask for it, spreads the call array over its
    // fields. In such a stream the header's root id names the call array and not the root of the
    // graph.
    bool FinishMessage() {
        graph_.SetRoot(message_);
        const std::int32_t flags = message_->flags;
        if ((flags & NrbfMessageFlag::NeedsCallArray) == 0) return true;
        const auto found = objects_.find(rootId_);
        // Null both when the id is unknown and when it belongs to a string or a class, so one test
        // covers both cases.
        NrbfArray* const* array = found == objects_.end() ? nullptr : std::get_if<NrbfArray*>(&found->second);
        if (array == nullptr)
            return in_.Fail("the method message's call array (object id " + std::to_string(rootId_) +
                            ") is missing");
        message_->callArray = *array;
        const std::vector<NrbfValue>& items = (*array)->elements;
        // Here the whole array is the argument list, with no slot for a return value, so the slot
        // logic below must not run.
        if (flags & NrbfMessageFlag::ArgsIsArray) {
            message_->args = items;
            return true;
        }
        // The slots are positional: the return value comes first if flagged, then the arguments as
        // one nested array. With both flags, items of 7 and {1, 2} give a return value of 7 and
        // the arguments 1 and 2. Without a return value the argument array is slot 0. Slots past
        // these are not interpreted but stay reachable through callArray.
        std::size_t next = 0;
        if (flags & NrbfMessageFlag::ReturnValueInArray) {
            if (next >= items.size()) return in_.Fail("the call array lacks the return value");
            message_->returnValue = items[next++];
        }
        if (flags & NrbfMessageFlag::ArgsInArray) {
            NrbfArray* const* args = next < items.size() ? std::get_if<NrbfArray*>(&items[next]) : nullptr;
            // Two cases fail here: the slot is absent or holds something other than an array, or
            // it holds a null array pointer.
            if (args == nullptr || *args == nullptr) return in_.Fail("the call array lacks the argument array");
            message_->args = (*args)->elements;
        }
        return true;
    }

    // Reads the record a member or an array element holds. Libraries may come first.
    bool ReadItem(int depth, bool inArray, Item& item) {
        // Checked before the record code is read, so even a null one level too deep fails. With a
        // limit of 2, members of a top-level object are at depth 1 and their members at depth 2;
        // an item below those is refused. This bounds the recursion and with it the call stack.
        if (depth > limits_.maxDepth)
            return in_.Fail("records nest deeper than " + std::to_string(limits_.maxDepth));
        for (;;) {
            const std::size_t start = in_.Offset();
            std::uint8_t code = 0;
            if (!in_.ReadByte(code)) return false;
            switch (static_cast<NrbfRecord>(code)) {
                case NrbfRecord::BinaryLibrary:
                    if (!ReadLibrary()) return false;
                    // Continues the loop, not the switch: a library record yields no value, so the
                    // item is still to come. Several may follow one another without adding depth.
                    continue;
                case NrbfRecord::ObjectNull: item.value = std::monostate{}; return true;
                case NrbfRecord::MemberPrimitiveTyped: {
                    std::uint8_t p = 0;
                    if (!in_.ReadByte(p)) return false;
                    // The Null and String codes are refused by ReadPrimitive, as they have record
                    // types of their own.
                    return ReadPrimitive(static_cast<NrbfPrimitive>(p), item.value);
                }
                case NrbfRecord::MemberReference: {
                    std::int32_t id = 0;
                    if (!in_.ReadInt32(id)) return false;
                    const auto it = objects_.find(id);
                    // An object is registered before its contents are read, so a reference to an
                    // enclosing object, as in a cycle, is found here and needs no fixup.
                    if (it != objects_.end()) {
                        item.value = it->second;
                    } else {
                        item.pending = true;
                        item.pendingId = id;
                        pendingOffset_ = start;
                    }
                    return true;
                }
                case NrbfRecord::ObjectNullMultiple256:
                case NrbfRecord::ObjectNullMultiple: {
                    // A class member has room for exactly one value, so a run has nowhere to go.
                    if (!inArray) return in_.FailAt(start, "a run of nulls outside an array");
                    std::uint32_t count = 0;
                    if (code == static_cast<std::uint8_t>(NrbfRecord::ObjectNullMultiple256)) {
                        std::uint8_t small = 0;
                        if (!in_.ReadByte(small)) return false;
                        count = small;
                    } else {
                        std::int32_t large = 0;
                        if (!in_.ReadInt32(large)) return false;
                        if (large < 0) return in_.FailAt(start, "a run of " + std::to_string(large) + " nulls");
                        count = static_cast<std::uint32_t>(large);
                    }
                    // Zero must not get through: ReadArray takes nulls == 0 to mean that no run
                    // was read, and would append one element for a run that covers none.
                    if (count == 0) return in_.FailAt(start, "an empty run of nulls");
                    item.nulls = count;
                    return true;
                }
                default: return ReadObject(code, depth, item.value, start);
            }
        }
    }

    // Strings, classes and arrays: the records that define an object with an id.
    bool ReadObject(std::uint8_t code, int depth, NrbfValue& out, std::size_t start) {
        switch (static_cast<NrbfRecord>(code)) {
            case NrbfRecord::BinaryObjectString: return ReadStringObject(out);
            case NrbfRecord::ClassWithId:
            case NrbfRecord::SystemClassWithMembers:
            case NrbfRecord::ClassWithMembers:
            case NrbfRecord::SystemClassWithMembersAndTypes:
            case NrbfRecord::ClassWithMembersAndTypes: return ReadClass(code, depth, out);
            case NrbfRecord::BinaryArray:
            case NrbfRecord::ArraySinglePrimitive:
            case NrbfRecord::ArraySingleObject:
            case NrbfRecord::ArraySingleString: return ReadArray(code, depth, out);
            default:
                return in_.FailAt(start, "unexpected " + RecordName(code) + (depth == 0 ? " record at the top level"
                                                                                 : " record where a value belongs"));
        }
    }

    bool ReadLibrary() {
        std::int32_t id = 0;
        std::string name;
        // The name is charged together with the size of a string object, because the table keeps
        // it for the rest of the decode.
        if (!in_.ReadInt32(id) || !in_.ReadString(name) || !Charge(name.size() + sizeof(name))) return false;
        if (!libraries_.emplace(id, std::move(name)).second)
            return in_.Fail("library id " + std::to_string(id) + " is defined twice");
        return true;
    }

    bool ReadStringObject(NrbfValue& out) {
        std::int32_t id = 0;
        std::string text;
        // Charged before the graph takes the string, so a string over the budget does not enter
        // it.
        if (!in_.ReadInt32(id) || !in_.ReadString(text) || !Charge(sizeof(NrbfString) + text.size())) return false;
        NrbfString* s = graph_.NewString(std::move(text));
        out = s;
        return Register(id, s);
    }

    // Gets the layout, charges for the instance, registers it and then fills the members in layout
    // order. Registration has to come before the members, which may refer back to this object.
    bool ReadClass(std::uint8_t code, int depth, NrbfValue& out) {
        const auto record = static_cast<NrbfRecord>(code);
        std::int32_t id = 0;
        std::shared_ptr<const ClassLayout> layout;
        if (!in_.ReadInt32(id)) return false;
        // The short form carries just its own id and the id of an earlier object whose record held
        // the full layout. That must be an object with a full record; an instance that was itself
        // read in the short form has no entry in layouts_.
        if (record == NrbfRecord::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!in_.ReadInt32(metadataId)) return false;
            const auto it = layouts_.find(metadataId);
            if (it == layouts_.end())
                return in_.Fail("ClassWithId refers to class layout id " + std::to_string(metadataId) +
                                ", which was not defined before");
            layout = it->second;
        } else {
            if (!ReadLayout(record, layout)) return false;
            // Stored before the members are read, so a nested instance of the same class, such as
            // the next node of a list, can already use the short form. A repeated id is ignored
            // here but fails in Register below.
            layouts_.emplace(id, layout);
        }

        const std::size_t count = layout->memberNames.size();
        // Each instance gets its own copy of the member names, so their bytes are charged per
        // instance and not once per layout. Three names of 10 characters add 30 bytes every time,
        // though a short-form record costs the stream very little.
        std::size_t nameBytes = 0;
        for (const std::string& n : layout->memberNames) nameBytes += n.size();
        if (!Charge(sizeof(NrbfClass) + layout->name.size() + layout->library.size() + nameBytes +
                    count * sizeof(NrbfMember)))
            return false;
        NrbfClass* c = graph_.NewClass(layout->name, layout->library);
        out = c;
        if (!Register(id, c)) return false;
        // Sized once and not changed in this loop, so the indexes stored in fixups keep pointing
        // at the right members.
        c->members.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            c->members[i].name = layout->memberNames[i];
            // A member declared as Primitive is written as bare bytes with no record code; passing
            // it to ReadItem would take its first byte for a record type. All other kinds, and
            // members without declared types, begin with a record.
            if (!layout->memberTypes.empty() && layout->memberTypes[i].kind == NrbfBinaryType::Primitive) {
                if (!ReadPrimitive(layout->memberTypes[i].primitive, c->members[i].value)) return false;
                continue;
            }
            Item item;
            if (!ReadItem(depth + 1, false, item)) return false;
            // The slot keeps its default value until Finish patches it.
            if (item.pending) fixups_.push_back({c, nullptr, i, item.pendingId, pendingOffset_});
            else c->members[i].value = std::move(item.value);
        }
        return true;
    }

    // The class info, member types and library of a full class record.
    bool ReadLayout(NrbfRecord record, std::shared_ptr<const ClassLayout>& out) {
        auto layout = std::make_shared<ClassLayout>();
        std::int32_t count = 0;
        if (!in_.ReadString(layout->name) || !in_.ReadInt32(count)) return false;
        // Each member name takes at least its length byte.
        if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining())
            return in_.Fail("class " + layout->name + " claims " + std::to_string(count) + " members, " +
                            std::to_string(in_.Remaining()) + " bytes left");
        // The count was bounded by the bytes left just above, and the vectors are charged here
        // before they are resized. The characters of the names are charged one name at a time as
        // they are read.
        if (!Charge(sizeof(ClassLayout) + layout->name.size() + std::size_t(count) * (sizeof(std::string) + sizeof(MemberType))))
            return false;
        layout->memberNames.resize(static_cast<std::size_t>(count));
        for (std::string& name : layout->memberNames)
            if (!in_.ReadString(name) || !Charge(name.size())) return false;

        const bool typed =
            record == NrbfRecord::ClassWithMembersAndTypes || record == NrbfRecord::SystemClassWithMembersAndTypes;
        if (typed) {
            // The stream lists the kind codes of all members first and their extra information
            // after that, so two passes are needed. For the kinds Primitive, String and Class,
            // three code bytes come first, then the primitive code, nothing for String, and the
            // class name with its library id.
            layout->memberTypes.resize(static_cast<std::size_t>(count));
            for (MemberType& t : layout->memberTypes) {
                std::uint8_t kind = 0;
                if (!in_.ReadByte(kind)) return false;
                if (kind > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
                    return in_.Fail("class " + layout->name + " has a member of unknown binary type " +
                                    std::to_string(kind));
                t.kind = static_cast<NrbfBinaryType>(kind);
            }
            for (MemberType& t : layout->memberTypes) {
                NrbfType info;
                // The class name and library id are read to move past them and then dropped with
                // info; only the primitive is kept. A library that is not defined is therefore
                // accepted here.
                if (!ReadTypeInfo(t.kind, info, false)) return false;
                t.primitive = info.primitive;
            }
        }
        // The library id is the last field of the record, after any type information, and must
        // name a library that has already been read.
        if (record == NrbfRecord::ClassWithMembers || record == NrbfRecord::ClassWithMembersAndTypes) {
            std::int32_t libraryId = 0;
            if (!in_.ReadInt32(libraryId)) return false;
            const auto lib = libraries_.find(libraryId);
            if (lib == libraries_.end())
                return in_.Fail("class " + layout->name + " refers to library id " + std::to_string(libraryId) +
                                ", which was not defined before");
            layout->library = lib->second;
        }
        out = std::move(layout);
        return true;
    }

    // The extra type information after a binary type code. Class names are read either way; the
    // library must be known only where we keep it (array element types).
    bool ReadTypeInfo(NrbfBinaryType kind, NrbfType& out, bool resolveLibrary) {
        out.kind = kind;
        switch (kind) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray: {
                std::uint8_t p = 0;
                if (!in_.ReadByte(p)) return false;
                out.primitive = static_cast<NrbfPrimitive>(p);
                // Rejects Null, String and unknown codes at the declaration, before any element or
                // member is read with them.
                if (!NrbfIsValuePrimitive(out.primitive))
                    return in_.Fail("a declared type of " + NrbfPrimitiveName(out.primitive) + " is not a primitive value");
                return true;
            }
            case NrbfBinaryType::SystemClass: return in_.ReadString(out.className) && Charge(out.className.size());
            case NrbfBinaryType::Class: {
                std::int32_t libraryId = 0;
                if (!in_.ReadString(out.className) || !in_.ReadInt32(libraryId) || !Charge(out.className.size()))
                    return false;
                if (!resolveLibrary) return true;
                const auto lib = libraries_.find(libraryId);
                if (lib == libraries_.end())
                    return in_.Fail("type " + out.className + " refers to library id " + std::to_string(libraryId) +
                                    ", which was not defined before");
                out.libraryName = lib->second;
                return Charge(out.libraryName.size());
            }
            default: return true;
        }
    }

    // Brings the four array records to one form, a type with lengths and lower bounds, and then
    // reads the elements in stream order into one flat vector whatever the rank.
    bool ReadArray(std::uint8_t code, int depth, NrbfValue& out) {
        const auto record = static_cast<NrbfRecord>(code);
        std::int32_t id = 0;
        NrbfType elementType;
        std::vector<std::int32_t> lengths;
        std::vector<std::int32_t> lowerBounds;
        if (!in_.ReadInt32(id)) return false;
        if (record == NrbfRecord::BinaryArray) {
            if (!ReadArrayShape(elementType, lengths, lowerBounds)) return false;
        } else {
            std::int32_t length = 0;
            if (!in_.ReadInt32(length)) return false;
            if (length < 0) return in_.Fail("an array of negative length " + std::to_string(length));
            lengths = {length};
            lowerBounds = {0};
            if (record == NrbfRecord::ArraySinglePrimitive) {
                if (!ReadTypeInfo(NrbfBinaryType::Primitive, elementType, true)) return false;
            } else {
                elementType = record == NrbfRecord::ArraySingleString ? NrbfType::String() : NrbfType::Object();
            }
        }

        // The product is checked after each factor. It is at most 2^31 - 1 before a multiplication
        // and a length is no larger, so 64 bits cannot overflow. Lengths of 65536 and 65536 give
        // 2^32 and are rejected; a length of 0 leaves an empty array.
        std::uint64_t total = 1;
        for (const std::int32_t length : lengths) {
            total *= static_cast<std::uint64_t>(length);
            if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return in_.Fail("an array of more than 2^31 elements");
        }
        const bool raw = elementType.kind == NrbfBinaryType::Primitive;
        // Caught before anything is allocated: 1000 Double values need 8000 bytes, so with 500
        // left the array fails here.
        if (raw && total * MinimumSize(elementType.primitive) > in_.Remaining())
            return in_.Fail("an array of " + std::to_string(total) + " " + NrbfPrimitiveName(elementType.primitive) +
                            " needs " + std::to_string(total * MinimumSize(elementType.primitive)) + " bytes, " +
                            std::to_string(in_.Remaining()) + " left");
        // Runs of nulls let an object array claim far more elements than it has bytes; the
        // memory budget bounds those.
        if (!Charge(sizeof(NrbfArray) + total * sizeof(NrbfValue))) return false;

        // The element type is moved from here on, and the lengths and bounds just below, so later
        // code must read them from the array.
        NrbfArray* array = graph_.NewArray(std::move(elementType));
        out = array;
        array->lengths = std::move(lengths);
        array->lowerBounds = std::move(lowerBounds);
        if (!Register(id, array)) return false;
        const auto count = static_cast<std::size_t>(total);
        std::vector<NrbfValue>& elements = array->elements;
        // Reserves no more slots than there are bytes left. An array that claims a million
        // elements with 20 bytes remaining reserves 20 and grows only as null runs really fill it.
        elements.reserve(std::min(count, in_.Remaining()));
        if (raw) {
            for (std::size_t i = 0; i < count; ++i)
                if (!ReadPrimitive(array->elementType.primitive, elements.emplace_back())) return false;
            return true;
        }
        while (elements.size() < count) {
            Item item;
            if (!ReadItem(depth + 1, true, item)) return false;
            if (item.nulls != 0) {
                // The subtraction cannot wrap, since the loop runs only while the size is below
                // count. With 10 elements and 4 read, a run of 6 fills the array and a run of 7
                // fails.
                if (item.nulls > count - elements.size())
                    return in_.Fail("a run of " + std::to_string(item.nulls) + " nulls overruns the array (" +
                                    std::to_string(count - elements.size()) + " elements left)");
                elements.resize(elements.size() + item.nulls);
            } else if (item.pending) {
                // The index is taken before the placeholder is appended, so it is the
                // placeholder's own position.
                fixups_.push_back({nullptr, array, elements.size(), item.pendingId, pendingOffset_});
                elements.emplace_back();
            } else {
                elements.push_back(std::move(item.value));
            }
        }
        return true;
    }

    // The shape and element type of a BinaryArray record.
    bool ReadArrayShape(NrbfType& elementType, std::vector<std::int32_t>& lengths,
                        std::vector<std::int32_t>& lowerBounds) {
        std::uint8_t shapeCode = 0;
        std::int32_t rank = 0;
        if (!in_.ReadByte(shapeCode) || !in_.ReadInt32(rank)) return false;
        if (shapeCode > static_cast<std::uint8_t>(NrbfArrayShape::RectangularOffset))
            return in_.Fail("unknown array shape " + std::to_string(shapeCode));
        const auto shape = static_cast<NrbfArrayShape>(shapeCode);
        const bool rectangular = shape == NrbfArrayShape::Rectangular || shape == NrbfArrayShape::RectangularOffset;
        // Checked before the vectors are sized, so a corrupt rank cannot cause a large allocation.
        // Single and jagged shapes must have rank 1; a jagged array is a one-dimensional array
        // whose elements are arrays.
        if (rank < 1 || rank > kMaxRank || (!rectangular && rank != 1))
            return in_.Fail("an array of rank " + std::to_string(rank));
        lengths.resize(static_cast<std::size_t>(rank));
        for (std::int32_t& length : lengths) {
            if (!in_.ReadInt32(length)) return false;
            if (length < 0) return in_.Fail("an array of negative length " + std::to_string(length));
        }
        lowerBounds.assign(static_cast<std::size_t>(rank), 0);
        const bool offset = shape == NrbfArrayShape::SingleOffset || shape == NrbfArrayShape::JaggedOffset ||
                            shape == NrbfArrayShape::RectangularOffset;
        // Lower bounds are in the stream just for the three offset shapes. Reading them for
        // another shape would consume the type code that follows.
        if (offset)
            for (std::int32_t& bound : lowerBounds)
                if (!in_.ReadInt32(bound)) return false;
        std::uint8_t kind = 0;
        if (!in_.ReadByte(kind)) return false;
        if (kind > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray))
            return in_.Fail("an array of unknown binary type " + std::to_string(kind));
        return ReadTypeInfo(static_cast<NrbfBinaryType>(kind), elementType, true);
    }

    // Reads a bare value whose type is already known from a declaration or a type byte. The exact
    // C++ type assigned to out selects the variant alternative, so the type information survives
    // in the value.
    bool ReadPrimitive(NrbfPrimitive p, NrbfValue& out) {
        switch (p) {
            case NrbfPrimitive::Boolean: {
                std::uint8_t b = 0;
                if (!in_.ReadByte(b)) return false;
                // Only 0 and 1 are accepted; a byte of 2 is an error and not true.
                if (b > 1) return in_.Fail("a Boolean byte of " + std::to_string(b));
                out = b == 1;
                return true;
            }
            case NrbfPrimitive::Byte: return ReadInto<std::uint8_t>(out, &NrbfInput::ReadByte);
            case NrbfPrimitive::SByte: {
                std::uint8_t b = 0;
                if (!in_.ReadByte(b)) return false;
                // Reinterprets the byte as signed, so 255 becomes -1.
                out = static_cast<std::int8_t>(b);
                return true;
            }
            case NrbfPrimitive::Char: return ReadInto<char16_t>(out, &NrbfInput::ReadChar);
            case NrbfPrimitive::Int16: return ReadInto<std::int16_t>(out, &NrbfInput::ReadInt16);
            case NrbfPrimitive::UInt16: return ReadInto<std::uint16_t>(out, &NrbfInput::ReadUInt16);
            case NrbfPrimitive::Int32: return ReadInto<std::int32_t>(out, &NrbfInput::ReadInt32);
            case NrbfPrimitive::UInt32: return ReadInto<std::uint32_t>(out, &NrbfInput::ReadUInt32);
            case NrbfPrimitive::Int64: return ReadInto<std::int64_t>(out, &NrbfInput::ReadInt64);
            case NrbfPrimitive::UInt64: return ReadInto<std::uint64_t>(out, &NrbfInput::ReadUInt64);
            case NrbfPrimitive::Single: return ReadInto<float>(out, &NrbfInput::ReadSingle);
            case NrbfPrimitive::Double: return ReadInto<double>(out, &NrbfInput::ReadDouble);
            case NrbfPrimitive::Decimal: {
                // Kept as the text from the stream and not parsed, so no digits are lost to
                // rounding.
                NrbfDecimal d;
                if (!in_.ReadString(d.text) || !Charge(d.text.size())) return false;
                out = std::move(d);
                return true;
            }
            case NrbfPrimitive::TimeSpan: {
                NrbfTimeSpan t;
                if (!in_.ReadInt64(t.ticks)) return false;
                out = t;
                return true;
            }
            case NrbfPrimitive::DateTime: {
                NrbfDateTime t;
                // All 64 bits are stored undecoded.
                if (!in_.ReadInt64(t.raw)) return false;
                out = t;
                return true;
            }
            default: return in_.Fail(NrbfPrimitiveName(p) + " is not a primitive value type");
        }
    }

    // T is named explicitly at each call, so it has to match the reader method's parameter and
    // fixes which alternative is stored. On failure out is left untouched.
    template <class T>
    bool ReadInto(NrbfValue& out, bool (NrbfInput::*read)(T&)) {
        T v{};
        if (!(in_.*read)(v)) return false;
        out = v;
        return true;
    }

    // The flags decide which fields follow, and the order of the steps is the order in the stream:
    // the names or the return value, the context, then the arguments. Values the flags place in
    // the call array are filled in later by FinishMessage.
    bool ReadMessage(std::uint8_t code) {
        if (message_ != nullptr) return in_.Fail("a second method message in one stream");
        // A message has no object id, so it is counted directly and not through Register.
        if (!CountObject()) return false;
        NrbfMessage* m = graph_.NewMessage();
        message_ = m;
        m->isReturn = static_cast<NrbfRecord>(code) == NrbfRecord::MethodReturn;
        if (!in_.ReadInt32(m->flags)) return false;
        const std::int32_t flags = m->flags;
        if (!m->isReturn && (!ReadStringWithCode(m->methodName) || !ReadStringWithCode(m->typeName))) return false;
        if (m->isReturn && (flags & NrbfMessageFlag::ReturnValueInline) && !ReadValueWithCode(m->returnValue))
            return false;
        if ((flags & NrbfMessageFlag::ContextInline) && !ReadStringWithCode(m->callContext)) return false;
        if (flags & NrbfMessageFlag::ArgsInline) {
            std::int32_t count = 0;
            if (!in_.ReadInt32(count)) return false;
            // Each argument takes at least its type byte, so a count above the bytes left cannot
            // be genuine.
            if (count < 0 || static_cast<std::size_t>(count) > in_.Remaining())
                return in_.Fail("a method message claims " + std::to_string(count) + " arguments, " +
                                std::to_string(in_.Remaining()) + " bytes left");
            if (!Charge(std::size_t(count) * sizeof(NrbfValue))) return false;
            m->args.resize(static_cast<std::size_t>(count));
            for (NrbfValue& arg : m->args)
                if (!ReadValueWithCode(arg)) return false;
        }
        return true;
    }

    bool ReadStringWithCode(std::string& out) {
        std::uint8_t p = 0;
        if (!in_.ReadByte(p)) return false;
        if (static_cast<NrbfPrimitive>(p) != NrbfPrimitive::String)
            return in_.Fail("expected a string, found type code " + std::to_string(p));
        return in_.ReadString(out) && Charge(out.size());
    }

    // Like ReadPrimitive but with its own type byte, and it also accepts Null and String, which
    // ReadPrimitive refuses. Strings here have no id, so they are counted but cannot be the target
    // of a reference.
    bool ReadValueWithCode(NrbfValue& out) {
        std::uint8_t p = 0;
        if (!in_.ReadByte(p)) return false;
        const auto type = static_cast<NrbfPrimitive>(p);
        if (type == NrbfPrimitive::Null) {
            out = std::monostate{};
            return true;
        }
        if (type != NrbfPrimitive::String) return ReadPrimitive(type, out);
        std::string text;
        if (!in_.ReadString(text) || !Charge(sizeof(NrbfString) + text.size()) || !CountObject()) return false;
        out = graph_.NewString(std::move(text));
        return true;
    }

    // Puts an object in the table under its id and counts it. A repeated id is an error, since
    // earlier references have already been resolved to the first object.
    bool Register(std::int32_t id, NrbfValue object) {
        if (!CountObject()) return false;
        if (!objects_.emplace(id, object).second)
            return in_.Fail("object id " + std::to_string(id) + " is defined twice");
        return true;
    }

    bool CountObject() {
        // Exactly maxObjects are allowed: with a limit of 100 the 100th passes and the 101st
        // fails.
        if (++objectCount_ > limits_.maxObjects)
            return in_.Fail("more than " + std::to_string(limits_.maxObjects) + " objects");
        return true;
    }

    // Adds an estimated size to a running total that is never reduced. To be of use it must be
    // called before the memory is taken.
    bool Charge(std::uint64_t bytes) {
        // Compared by subtraction because memory_ + bytes could wrap. memory_ never exceeds the
        // limit, so the difference is not negative: with a limit of 1000 and 900 used, 100 passes
        // and 101 fails.
        if (bytes > limits_.maxMemory - memory_)
            return in_.Fail("the graph needs more than the reader's memory budget of " +
                            std::to_string(limits_.maxMemory) + " bytes");
        memory_ += static_cast<std::size_t>(bytes);
        return true;
    }

    NrbfInput in_;
    NrbfLimits limits_;
    NrbfGraph graph_;
    // The id of the root object, or of the call array if the stream holds a method message.
    std::int32_t rootId_ = 0;
    std::unordered_map<std::int32_t, NrbfValue> objects_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Keyed by the id of the object whose record carried the layout. Sharing lets ReadClass hold
    // on to its layout while nested members add more entries.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    // Filled while reading and applied once in Finish.
    std::vector<Fixup> fixups_;
    // The offset of the forward reference ReadItem met last; the next one overwrites it.
    std::size_t pendingOffset_ = 0;
    std::size_t objectCount_ = 0;
    std::size_t memory_ = 0;
    NrbfMessage* message_ = nullptr;
};

}  // namespace

// Each call gets a new Decoder, so ids, counters and the memory budget start afresh and nothing
// carries over between streams.
NrbfResult<NrbfGraph> NrbfReader::Read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
    return Decoder(bytes, limits).Run();
}
