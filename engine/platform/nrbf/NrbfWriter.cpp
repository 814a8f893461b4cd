/*
 * Turns a graph of values into one stream of bytes in memory, using a fresh Encoder for each call.
 * The root gets an id and enters a queue, unless it is a string; each class or array taken off the
 * queue becomes a record. Members and elements are written in place when they are strings or
 * primitives, while other objects are queued on first sight and leave a reference. Ids, libraries
 * and class layouts are shared by the whole run, so an object needs its id before it is written,
 * and a library must precede any type naming it.
 */
#include "engine/platform/nrbf/NrbfWriter.h"

#include <bit>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/platform/nrbf/NrbfArray.h"
#include "engine/platform/nrbf/NrbfClass.h"
#include "engine/platform/nrbf/NrbfRecord.h"

namespace {

// The largest number of dimensions a .NET array can have.
constexpr std::int32_t kMaxRank = 32;
// Counts and lengths go out as signed 32-bit numbers, so sizes checked against this survive the
// cast to int32.
constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

bool IsArrayKind(NrbfBinaryType kind) {
    return kind == NrbfBinaryType::ObjectArray || kind == NrbfBinaryType::StringArray ||
           kind == NrbfBinaryType::PrimitiveArray;
}

// Also true when there are no bounds at all; CheckArray is what ties their number to the rank.
bool HasZeroBounds(const NrbfArray& a) {
    for (const std::int32_t bound : a.lowerBounds)
        if (bound != 0) return false;
    return true;
}

class Encoder {
public:
    // Moves the buffer out, so an Encoder serves one call. On failure the bytes gathered so far
    // are dropped with the Encoder and only the message is returned.
    NrbfResult<std::vector<std::uint8_t>> Run(const NrbfValue& root) {
        if (!WriteStream(root)) return NrbfResult<std::vector<std::uint8_t>>::Failure("cannot write NRBF stream: " + error_);
        return std::move(out_);
    }

private:
    bool WriteStream(const NrbfValue& root) {
        Byte(static_cast<std::uint8_t>(NrbfRecord::SerializedStreamHeader));
        // The id is promised here before the root has one. It holds because nextId_ starts at 1
        // and the root is the first thing below to draw from it.
        Int32(1);   // the root's id
        Int32(-1);  // header id, as .NET writes it
        Int32(kNrbfMajorVersion);
        Int32(kNrbfMinorVersion);
        // NrbfIsNull also catches a null object pointer, so the root can be dereferenced from here
        // on.
        if (NrbfIsNull(root) || NrbfPrimitiveOf(root))
            return Fail("the root must be a string, an array or a class, not " + NrbfKindName(root));
        if (std::holds_alternative<NrbfMessage*>(root)) return Fail("a method message cannot be written");
        // A string is written whole on the spot and refers to nothing, so the queue stays empty
        // and the message end follows directly.
        if (std::holds_alternative<NrbfString*>(root)) {
            if (!WriteRecord(root)) return false;
        } else {
            std::int32_t id = 0;
            if (!Assign(ObjectOf(root), id)) return false;
            queue_.push_back(root);
        }
        // Writing one object may append more to the queue, so this runs until nothing new is
        // reachable. Using a queue and not recursion keeps a long chain of objects from using up
        // the stack.
        while (!queue_.empty()) {
            // Copied, because pop_front destroys the element at the front.
            const NrbfValue next = queue_.front();
            queue_.pop_front();
            if (const auto* c = std::get_if<NrbfClass*>(&next)) {
                if (!WriteClass(**c)) return false;
            } else if (!WriteArray(*std::get<NrbfArray*>(next))) {
                return false;
            }
        }
        Byte(static_cast<std::uint8_t>(NrbfRecord::MessageEnd));
        return true;
    }

    // A value where the stream expects a record: inline strings and primitives, references to
    // everything else.
    bool WriteRecord(const NrbfValue& v) {
        // Null is tested first so that a null pointer becomes ObjectNull and never gets an id or a
        // place in the queue.
        if (NrbfIsNull(v)) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::ObjectNull));
            return true;
        }
        if (const auto p = NrbfPrimitiveOf(v)) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::MemberPrimitiveTyped));
            Byte(static_cast<std::uint8_t>(*p));
            return WriteRaw(v);
        }
        if (std::holds_alternative<NrbfMessage*>(v)) return Fail("a method message cannot be written");
        const void* object = ObjectOf(v);
        // An object met before gets only a reference, whether or not its own record is out yet.
        // This is what ends cycles: a class that holds itself already has its id when its member
        // is reached.
        if (const auto it = ids_.find(object); it != ids_.end()) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::MemberReference));
            Int32(it->second);
            return true;
        }
        std::int32_t id = 0;
        // The id is fixed now though a class or array is written later, so the reference below may
        // point forward in the stream.
        if (!Assign(object, id)) return false;
        if (const auto* s = std::get_if<NrbfString*>(&v)) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::BinaryObjectString));
            Int32(id);
            return String((*s)->text);
        }
        queue_.push_back(v);
        Byte(static_cast<std::uint8_t>(NrbfRecord::MemberReference));
        Int32(id);
        return true;
    }

    // Works out the member types from the values, writes the libraries needed, then either a full
    // description or a pointer to an earlier one, and last the values. The object must already
    // have its id, as ids_.at throws otherwise.
    bool WriteClass(const NrbfClass& c) {
        const std::int32_t id = ids_.at(&c);
        if (c.members.size() > kMaxCount) return Fail("class " + c.name + " has too many members");
        std::vector<NrbfType> types;
        types.reserve(c.members.size());
        for (const NrbfMember& m : c.members) {
            // Checked before MemberType, which takes whatever is left after its other tests to be
            // an array and would throw on a message.
            if (std::holds_alternative<NrbfMessage*>(m.value))
                return Fail("member " + m.name + " of " + c.name + " holds a method message, which cannot be written");
            types.push_back(MemberType(m.value));
        }
        // Library may emit a record of its own, so it has to run before the first byte of the
        // class record.
        std::int32_t libraryId = 0;
        if (!c.library.empty()) libraryId = Library(c.library);
        for (const NrbfType& t : types)
            if (t.kind == NrbfBinaryType::Class) Library(t.libraryName);

        // Two objects share a layout only if class, library, member names and derived types all
        // agree. The types come from values, so a member that is null in one object (Object) and a
        // string in the next (String) gives two keys and two full records. The zero bytes keep
        // neighbouring names apart: "ab" then "c" does not match "a" then "bc".
        std::string key = c.name + '\0' + c.library + '\0';
        for (std::size_t i = 0; i < types.size(); ++i)
            key += c.members[i].name + '\0' + std::to_string(int(types[i].kind)) + ',' +
                   std::to_string(int(types[i].primitive)) + ',' + types[i].className + '\0' + types[i].libraryName + '\0';
        if (const auto it = layouts_.find(key); it != layouts_.end()) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::ClassWithId));
            Int32(id);
            // The id of the first object written with this layout; its names and types apply to
            // this one too.
            Int32(it->second);
        } else {
            layouts_.emplace(std::move(key), id);
            Byte(static_cast<std::uint8_t>(c.library.empty() ? NrbfRecord::SystemClassWithMembersAndTypes
                                                             : NrbfRecord::ClassWithMembersAndTypes));
            Int32(id);
            if (!String(c.name)) return false;
            Int32(static_cast<std::int32_t>(c.members.size()));
            for (const NrbfMember& m : c.members)
                if (!String(m.name)) return false;
            // All the type codes come first and the extra information second, so the two loops
            // cannot be merged.
            for (const NrbfType& t : types) Byte(static_cast<std::uint8_t>(t.kind));
            for (const NrbfType& t : types)
                if (!TypeInfo(t)) return false;
            if (!c.library.empty()) Int32(libraryId);
        }
        // A primitive member goes out bare because the layout already states its type; anything
        // else is a record that says what it is.
        for (std::size_t i = 0; i < types.size(); ++i) {
            const bool ok = types[i].kind == NrbfBinaryType::Primitive ? WriteRaw(c.members[i].value)
                                                                       : WriteRecord(c.members[i].value);
            if (!ok) return false;
        }
        return true;
    }

    // The declared type a member gets from its value.
    static NrbfType MemberType(const NrbfValue& v) {
        if (const auto p = NrbfPrimitiveOf(v)) return NrbfType::Primitive(*p);
        if (NrbfIsNull(v)) return NrbfType::Object();
        if (std::holds_alternative<NrbfString*>(v)) return NrbfType::String();
        if (const auto* c = std::get_if<NrbfClass*>(&v)) return NrbfType::Class((*c)->name, (*c)->library);
        const NrbfArray& a = *std::get<NrbfArray*>(v);
        // The array codes below describe only one-dimensional arrays starting at 0, so any other
        // array is declared as a plain object.
        if (a.Rank() != 1 || !HasZeroBounds(a)) return NrbfType::Object();
        switch (a.elementType.kind) {
            case NrbfBinaryType::Primitive:
                // An element type without a value of its own is declared as Object here; the array
                // itself is then refused by CheckArray when its turn in the queue comes.
                if (NrbfIsValuePrimitive(a.elementType.primitive)) return NrbfType::PrimitiveArray(a.elementType.primitive);
                return NrbfType::Object();
            case NrbfBinaryType::String: return {NrbfBinaryType::StringArray, NrbfPrimitive::Null, {}, {}};
            case NrbfBinaryType::Object: return {NrbfBinaryType::ObjectArray, NrbfPrimitive::Null, {}, {}};
            // Arrays of classes and arrays of arrays have no member type code of their own.
            default: return NrbfType::Object();
        }
    }

    // Picks the short record for plain one-dimensional arrays of primitives, strings or objects,
    // and the general BinaryArray for the rest, where shape, rank and element type are spelled
    // out.
    bool WriteArray(const NrbfArray& a) {
        const std::int32_t id = ids_.at(&a);
        // Has to pass before anything is written or lengths[0] is read: the code below relies on
        // the counts agreeing.
        if (!CheckArray(a)) return false;
        const NrbfType& type = a.elementType;
        const bool raw = type.kind == NrbfBinaryType::Primitive;
        if (a.Rank() == 1 && HasZeroBounds(a) &&
            (raw || type.kind == NrbfBinaryType::String || type.kind == NrbfBinaryType::Object)) {
            const NrbfRecord record = raw ? NrbfRecord::ArraySinglePrimitive
                                          : type.kind == NrbfBinaryType::String ? NrbfRecord::ArraySingleString
                                                                                : NrbfRecord::ArraySingleObject;
            Byte(static_cast<std::uint8_t>(record));
            Int32(id);
            Int32(a.lengths[0]);
            if (raw) Byte(static_cast<std::uint8_t>(type.primitive));
            return WriteElements(a);
        }
        // Emits its own record if the library is new, so it cannot wait until the array record has
        // begun.
        if (type.kind == NrbfBinaryType::Class) Library(type.libraryName);
        NrbfArrayShape shape = a.Rank() > 1          ? NrbfArrayShape::Rectangular
                               : IsArrayKind(type.kind) ? NrbfArrayShape::Jagged
                                                        : NrbfArrayShape::Single;
        const bool offset = !HasZeroBounds(a);
        // Each offset shape is its plain form plus 3: Single 0 becomes SingleOffset 3, Jagged 1
        // becomes 4 and Rectangular 2 becomes 5.
        if (offset) shape = static_cast<NrbfArrayShape>(static_cast<std::uint8_t>(shape) + 3);
        Byte(static_cast<std::uint8_t>(NrbfRecord::BinaryArray));
        Int32(id);
        Byte(static_cast<std::uint8_t>(shape));
        Int32(a.Rank());
        for (const std::int32_t length : a.lengths) Int32(length);
        if (offset)
            for (const std::int32_t bound : a.lowerBounds) Int32(bound);
        Byte(static_cast<std::uint8_t>(type.kind));
        return TypeInfo(type) && WriteElements(a);
    }

    bool CheckArray(const NrbfArray& a) {
        const NrbfType& t = a.elementType;
        if (a.Rank() < 1 || a.Rank() > kMaxRank) return Fail("an array of rank " + std::to_string(a.Rank()));
        if (a.lowerBounds.size() != a.lengths.size())
            return Fail("an array of rank " + std::to_string(a.Rank()) + " with " +
                        std::to_string(a.lowerBounds.size()) + " lower bounds");
        // Lengths 3 and 4 make 12, so elements must hold exactly 12 values; a single length of 0
        // requires none. Testing the limit after each factor keeps the product small enough for a
        // 64-bit size_t.
        std::size_t total = 1;
        for (const std::int32_t length : a.lengths) {
            if (length < 0) return Fail("an array of negative length " + std::to_string(length));
            total *= static_cast<std::size_t>(length);
            if (total > kMaxCount) return Fail("an array of more than 2^31 elements");
        }
        if (total != a.elements.size())
            return Fail("an array whose lengths make " + std::to_string(total) + " elements holds " +
                        std::to_string(a.elements.size()));
        const bool primitiveKind = t.kind == NrbfBinaryType::Primitive || t.kind == NrbfBinaryType::PrimitiveArray;
        if (primitiveKind && !NrbfIsValuePrimitive(t.primitive))
            return Fail("an array element type of " + NrbfPrimitiveName(t.primitive) + " is not a primitive value");
        // A Class type is written with a library id and a SystemClass type has no room for one, so
        // each must match its library name.
        if (t.kind == NrbfBinaryType::Class && t.libraryName.empty())
            return Fail("array element class " + t.className + " names no library");
        if (t.kind == NrbfBinaryType::SystemClass && !t.libraryName.empty())
            return Fail("array element system class " + t.className + " names a library");
        return true;
    }

    bool WriteElements(const NrbfArray& a) {
        const NrbfType& t = a.elementType;
        const std::vector<NrbfValue>& elements = a.elements;
        for (std::size_t i = 0; i < elements.size();) {
            const NrbfValue& v = elements[i];
            if (t.kind == NrbfBinaryType::Primitive) {
                // Null and objects give an empty optional, which never equals a type, so they fail
                // here as well. Raw elements carry no type code, and a value of another type would
                // be read back wrongly.
                if (NrbfPrimitiveOf(v) != t.primitive)
                    return Fail("array element " + std::to_string(i) + " holds " + NrbfKindName(v) + ", not " +
                                NrbfPrimitiveName(t.primitive));
                if (!WriteRaw(v)) return false;
                ++i;
                continue;
            }
            // Neighbouring nulls are folded into one record and skipped together: with null, null,
            // null, "a" the run is 3 and the loop goes on at index 3.
            if (NrbfIsNull(v)) {
                std::size_t run = 1;
                while (i + run < elements.size() && NrbfIsNull(elements[i + run])) ++run;
                WriteNulls(run);
                i += run;
                continue;
            }
            if (t.kind == NrbfBinaryType::String && !std::holds_alternative<NrbfString*>(v))
                return Fail("array element " + std::to_string(i) + " holds " + NrbfKindName(v) + ", not string");
            if (!WriteRecord(v)) return false;
            ++i;
        }
        return true;
    }

    // One null takes 1 byte, 2 to 255 take 2 bytes and longer runs take 5. A run of 300 is written
    // as 0E 2C 01 00 00.
    void WriteNulls(std::size_t run) {
        if (run == 1) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::ObjectNull));
        } else if (run < 256) {
            Byte(static_cast<std::uint8_t>(NrbfRecord::ObjectNullMultiple256));
            Byte(static_cast<std::uint8_t>(run));
        } else {
            Byte(static_cast<std::uint8_t>(NrbfRecord::ObjectNullMultiple));
            Int32(static_cast<std::int32_t>(run));
        }
    }

    // The extra information after a binary type code. A class's library is written before.
    bool TypeInfo(const NrbfType& t) {
        switch (t.kind) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(t.primitive)); return true;
            case NrbfBinaryType::SystemClass: return String(t.className);
            case NrbfBinaryType::Class:
                if (!String(t.className)) return false;
                // Looks the id up and does not call Library, which could put a library record in
                // the middle of the one being written. Callers have registered the name by now;
                // at() throws if not.
                Int32(libraries_.at(t.libraryName));
                return true;
            default: return true;
        }
    }

    // Defined before the generic lambda below uses it: clang cannot see a member template
    // defined later from inside one.
    template <class U>
    void Little(U v) {
        // Lowest byte first, whatever the machine's own order: a 32-bit 300 gives 2C 01 00 00.
        for (std::size_t i = 0; i < sizeof(U); ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    // A primitive value without its type code.
    bool WriteRaw(const NrbfValue& value) {
        return std::visit(
            [this](const auto& v) -> bool {
                using T = std::decay_t<decltype(v)>;
                // The first four types are integral too, so they must stay ahead of the
                // is_integral branch: make_unsigned does not accept bool, and a char16_t would go
                // out as two raw bytes instead of UTF-8.
                if constexpr (std::is_same_v<T, bool>) Byte(v ? 1 : 0);
                else if constexpr (std::is_same_v<T, std::uint8_t>) Byte(v);
                else if constexpr (std::is_same_v<T, std::int8_t>) Byte(static_cast<std::uint8_t>(v));
                else if constexpr (std::is_same_v<T, char16_t>) return Char(v);
                else if constexpr (std::is_integral_v<T>) Little(static_cast<std::make_unsigned_t<T>>(v));
                else if constexpr (std::is_same_v<T, float>) Little(std::bit_cast<std::uint32_t>(v));
                else if constexpr (std::is_same_v<T, double>) Little(std::bit_cast<std::uint64_t>(v));
                else if constexpr (std::is_same_v<T, NrbfDecimal>) return String(v.text);
                else if constexpr (std::is_same_v<T, NrbfDateTime>) Little(static_cast<std::uint64_t>(v.raw));
                else if constexpr (std::is_same_v<T, NrbfTimeSpan>) Little(static_cast<std::uint64_t>(v.ticks));
                else return Fail("expected a primitive value, found " + NrbfKindName(v));
                return true;
            },
            value);
    }

    // Writes one UTF-16 unit as UTF-8 in 1 to 3 bytes: U+00E9 becomes C3 A9 and U+20AC becomes E2
    // 82 AC. Half a surrogate pair is no character by itself and has no valid UTF-8 form.
    bool Char(char16_t c) {
        if (c >= 0xD800 && c <= 0xDFFF) return Fail("a Char holding half a surrogate pair");
        if (c < 0x80) {
            Byte(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            Byte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
            Byte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
        return true;
    }

    // A library record the first time a library is needed; its id either way.
    std::int32_t Library(const std::string& name) {
        if (const auto it = libraries_.find(name); it != libraries_.end()) return it->second;
        // Libraries and objects draw from one counter, so their ids never clash: for a root class
        // with a library the class is 1 and the library 2.
        const std::int32_t id = nextId_++;
        libraries_.emplace(name, id);
        Byte(static_cast<std::uint8_t>(NrbfRecord::BinaryLibrary));
        Int32(id);
        String(name);
        return id;
    }

    // Expects an object that has no id yet; emplace would keep the old entry while id received a
    // new number.
    bool Assign(const void* object, std::int32_t& id) {
        if (nextId_ == std::numeric_limits<std::int32_t>::max()) return Fail("more objects than ids");
        id = nextId_++;
        ids_.emplace(object, id);
        return true;
    }

    // Identity is the address, so objects must stay where they are while the stream is written.
    // Two strings with equal text at different addresses remain two objects.
    static const void* ObjectOf(const NrbfValue& v) {
        return std::visit(
            [](const auto& x) -> const void* {
                if constexpr (std::is_pointer_v<std::decay_t<decltype(x)>>) return x;
                else return nullptr;
            },
            v);
    }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Int32(std::int32_t v) { Little(static_cast<std::uint32_t>(v)); }

    // A 7-bit encoded length, then the bytes.
    bool String(std::string_view s) {
        if (s.size() > kMaxCount) return Fail("a string longer than 2^31 bytes");
        // Seven bits per byte, lowest first, with the top bit set while more follow: length 300
        // gives AC 02, and an empty string is a single 0.
        auto length = static_cast<std::uint32_t>(s.size());
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), s.begin(), s.end());
        return true;
    }

    // Keeps the first message and returns false, so a caller can report and leave in one
    // statement.
    bool Fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }

    std::vector<std::uint8_t> out_;
    std::string error_;
    std::int32_t nextId_ = 1;
    std::unordered_map<const void*, std::int32_t> ids_;
    std::unordered_map<std::string, std::int32_t> libraries_;
    // Layout key to the id of the first object written with it.
    std::unordered_map<std::string, std::int32_t> layouts_;
    // Holds only non-null classes and arrays that already have an id but no record yet.
    std::deque<NrbfValue> queue_;
};

}  // namespace

NrbfResult<std::vector<std::uint8_t>> NrbfWriter::Write(const NrbfValue& root) { return Encoder().Run(root); }
