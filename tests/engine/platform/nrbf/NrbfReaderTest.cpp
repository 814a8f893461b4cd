/*
 * Checks that NrbfReader::Read decodes recorded streams into the right object graphs and turns
 * damaged ones into errors. Fixture loads the bytes from a hex file and ReadFixture decodes them;
 * At then walks from the root to one value and Describe prints it as a short text, so most content
 * checks are rows in a table. Object identity, array shapes and method messages are checked on the
 * graph directly. For damaged input, the Bytes builder assembles small streams by hand, and each
 * fixture is also cut at every length.
 */
#include "engine/platform/nrbf/NrbfReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// TUBESLIDE_SHARED_FIXTURES must name the folder that contains nrbf; a wrong one makes the
// directory walks throw and Fixture report a missing file.
const std::filesystem::path kFixtureDir = std::filesystem::path(TUBESLIDE_SHARED_FIXTURES) / "nrbf";

// Turns pairs of hex digits into bytes. A file that cannot be opened reads as empty text, which
// fails the check at the end without stopping the test, and the caller gets an empty vector.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream file(kFixtureDir / (name + ".hex"));
    const std::string hex((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> bytes;
    // White space is skipped only in front of a pair, so the two digits of a byte must stand
    // together. For "00 01" the loop reads at 0, steps over the space at 2 and reads at 3. The
    // second bounds check is needed because skipping trailing line breaks can move i to the end of
    // the text.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        while (i < hex.size() && std::isspace(static_cast<unsigned char>(hex[i]))) ++i;
        if (i + 1 >= hex.size()) break;
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    EXPECT_FALSE(bytes.empty()) << "no fixture " << name;
    return bytes;
}

// Uses EXPECT because ASSERT returns without a value and so only works in void functions. After a
// failed read the caller goes on with an empty graph.
NrbfGraph ReadFixture(const std::string& name) {
    auto result = NrbfReader::Read(Fixture(name));
    EXPECT_TRUE(result.Ok()) << name << ": " << result.Error();
    return result.Ok() ? std::move(result.Value()) : NrbfGraph();
}

// to_chars without a precision writes the fewest digits that read back as the same value of that
// type. The parameter therefore has to stay a float for floats: 1.2f gives "1.2", while the same
// number widened to double would need many more digits. The shortest form of a double fits easily
// in 64 characters.
std::string Shortest(auto v) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
    return std::string(buffer, end);
}

// The text tells apart types that share a class name, through "system class" against "class", and
// array types through the trailing brackets. An array of int arrays thus reads "array of Int32[]
// [2]". The return after the switch is reached only for a kind that no case lists.
std::string Describe(const NrbfType& t) {
    switch (t.kind) {
        case NrbfBinaryType::Primitive: return NrbfPrimitiveName(t.primitive);
        case NrbfBinaryType::String: return "String";
        case NrbfBinaryType::Object: return "Object";
        case NrbfBinaryType::SystemClass: return "system class " + t.className;
        case NrbfBinaryType::Class: return "class " + t.className;
        case NrbfBinaryType::ObjectArray: return "Object[]";
        case NrbfBinaryType::StringArray: return "String[]";
        case NrbfBinaryType::PrimitiveArray: return NrbfPrimitiveName(t.primitive) + "[]";
    }
    return "?";
}

// One line a reader of the table can check at a glance: kind and value.
std::string Describe(const NrbfValue& v) {
    // Null, booleans, strings, classes, messages and arrays return before the kind prefix is
    // built; the remaining values get it, so that "Int32 3" and "UInt32 3" do not compare equal.
    if (NrbfIsNull(v)) return "null";
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const auto* s = std::get_if<NrbfString*>(&v)) return "\"" + (*s)->text + "\"";
    if (const auto* c = std::get_if<NrbfClass*>(&v)) return "class " + (*c)->name;
    if (const auto* m = std::get_if<NrbfMessage*>(&v)) return (*m)->isReturn ? "return" : "call " + (*m)->methodName;
    if (const auto* a = std::get_if<NrbfArray*>(&v)) {
        std::string text = "array of " + Describe((*a)->elementType) + " [";
        // Joins the length of each dimension with commas: lengths {3, 2} give "[3,2]".
        for (std::size_t i = 0; i < (*a)->lengths.size(); ++i) text += (i ? "," : "") + std::to_string((*a)->lengths[i]);
        return text + "]";
    }
    const std::string kind = NrbfKindName(v) + " ";
    if (const auto* d = std::get_if<NrbfDecimal>(&v)) return kind + d->text;
    // The stored 64-bit number is printed as it is, not as a date, which is why an expected
    // DateTime can be negative.
    if (const auto* t = std::get_if<NrbfDateTime>(&v)) return kind + std::to_string(t->raw);
    if (const auto* t = std::get_if<NrbfTimeSpan>(&v)) return kind + std::to_string(t->ticks);
    if (const auto* f = std::get_if<float>(&v)) return kind + Shortest(*f);
    if (const auto* d = std::get_if<double>(&v)) return kind + Shortest(*d);
    if (const auto* c = std::get_if<char16_t>(&v)) return kind + std::to_string(int(*c));
    // The visitor is compiled for every alternative of the variant, including pointers and structs
    // that std::to_string does not take; if constexpr drops that call for them. Small integers are
    // promoted to int, so a Byte of 19 prints as "19" and not as a character.
    return kind + std::visit(
                      [](const auto& x) -> std::string {
                          if constexpr (std::is_integral_v<std::decay_t<decltype(x)>>) return std::to_string(x);
                          else return "?";
                      },
                      v);
}

// Walks members by name and array elements by flat index: "TreeArray/0/<Left>k__BackingField".
NrbfValue At(NrbfValue v, std::string_view path) {
    // An empty path returns the starting value itself. For "1/Y" the first pass takes element 1 of
    // the array and leaves "Y", the second finds the member Y and leaves nothing. A missing
    // member, an index past the end or a step into a value without children ends the walk with
    // std::monostate.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (const auto* c = std::get_if<NrbfClass*>(&v)) {
            const NrbfValue* member = (*c)->Find(step);
            if (member == nullptr) return NrbfValue(std::monostate{});
            v = *member;
        } else if (const auto* a = std::get_if<NrbfArray*>(&v)) {
            // std::stoul throws when the step is not a number, so a member name used on an array
            // ends the test with an exception.
            const std::size_t index = std::stoul(std::string(step));
            if (index >= (*a)->elements.size()) return NrbfValue(std::monostate{});
            v = (*a)->elements[index];
        } else {
            return NrbfValue(std::monostate{});
        }
    }
    return v;
}

const std::string kTests = "System.Runtime.Serialization.Formatters.Tests.";

// Read refuses bytes after the end of the message, so an Ok result also means the whole fixture
// was consumed.
TEST(NrbfReader, EveryFixtureDecodesWithNothingLeftOver) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir)) {
        if (entry.path().extension() != ".hex") continue;
        ++count;
        const auto result = NrbfReader::Read(Fixture(entry.path().stem().string()));
        EXPECT_TRUE(result.Ok()) << entry.path().filename() << ": " << result.Error();
    }
    // Guards against a folder that is empty or only partly present, where the loop alone would
    // pass. The number has to change whenever a .hex fixture is added or removed.
    EXPECT_EQ(count, 24);
}

TEST(NrbfReader, FixturesDecodeToTheirGraphs) {
    // An empty path stands for the root. Array steps count from zero over the flat element list,
    // whatever the dimensions or lower bounds: step 5 in the [3,2] array is its sixth and last
    // element.
    const struct { const char* fixture; const char* path; std::string expected; } cases[] = {
        {"bool-array", "", "array of Boolean [2]"},
        {"bool-array", "0", "true"},
        {"bool-array", "1", "false"},
        {"boxed-int32", "", "class System.Int32"},
        {"boxed-int32", "m_value", "Int32 2147483647"},
        {"class-array-with-classwithid", "", "array of class " + kTests + "Point [2]"},
        {"class-array-with-classwithid", "0", "class " + kTests + "Point"},
        {"class-array-with-classwithid", "1/Y", "Int32 4"},
        {"class-with-floats", "", "class System.Drawing.PointF"},
        {"class-with-floats", "x", "Single 10.5"},
        {"class-with-floats", "y", "Single 10.25"},
        {"class-with-inherited-fields-datetime", "BuildEventArgs+senderName", "\"MSBuild\""},
        {"class-with-inherited-fields-datetime", "BuildEventArgs+timestamp", "DateTime -8590463122561853695"},
        {"class-with-inherited-fields-datetime", "BuildEventArgs+threadId", "Int32 11"},
        {"class-with-int-string-null", "", "class " + kTests + "SealedObjectWithIntStringFields"},
        {"class-with-int-string-null", "Member1", "Int32 42"},
        {"class-with-int-string-null", "Member2", "null"},
        {"class-with-int-string-null", "Member3", "\"84\""},
        {"class-with-primitives-tuple6", "m_Item1", "Int32 1"},
        {"class-with-primitives-tuple6", "m_Item2", "\"2\""},
        {"class-with-primitives-tuple6", "m_Item3", "UInt32 3"},
        {"class-with-primitives-tuple6", "m_Item4", "Int64 4"},
        {"class-with-primitives-tuple6", "m_Item5", "Double 5.6"},
        {"class-with-primitives-tuple6", "m_Item6", "Single 7.8"},
        {"class-with-shared-reference", "Member4shared/Member1", "Int32 0"},
        {"class-with-shared-reference", "str4", "\"hello < world\""},
        {"class-with-shared-reference", "u16", "UInt16 65535"},
        {"class-with-shared-reference", "u32", "UInt32 4294967295"},
        {"class-with-shared-reference", "u64", "UInt64 18446744073709551615"},
        {"class-with-string-refs-timespan-null-bool", "", "class System.TimeZoneInfo"},
        {"class-with-string-refs-timespan-null-bool", "DaylightName", "\"UTC\""},
        {"class-with-string-refs-timespan-null-bool", "BaseUtcOffset", "TimeSpan 0"},
        {"class-with-string-refs-timespan-null-bool", "AdjustmentRules", "null"},
        {"class-with-string-refs-timespan-null-bool", "SupportsDaylightSavingTime", "false"},
        {"class-with-two-ints", "", "class " + kTests + "Point"},
        {"class-with-two-ints", "X", "Int32 1"},
        {"class-with-two-ints", "Y", "Int32 2"},
        {"dictionary-int-string", "Version", "Int32 2"},
        {"dictionary-int-string", "HashSize", "Int32 3"},
        {"dictionary-int-string", "KeyValuePairs/0/key", "Int32 1"},
        {"dictionary-int-string", "KeyValuePairs/1/value", "\"another test\""},
        {"float-array", "0", "Single 1.2"},
        {"float-array", "1", "Single 3.4"},
        {"int-array", "", "array of Int32 [5]"},
        {"int-array", "4", "Int32 5"},
        {"list-of-int", "_items", "array of Int32 [8]"},
        {"list-of-int", "_items/4", "Int32 5"},
        {"list-of-int", "_size", "Int32 5"},
        {"list-of-int", "_version", "Int32 5"},
        {"ms-nrbf-doc-method-call", "", "call SendAddress"},
        {"ms-nrbf-doc-method-return", "", "return"},
        {"object-array-200-nulls", "", "array of Object [200]"},
        {"object-array-200-nulls", "199", "null"},
        {"object-array-300-nulls", "", "array of Object [300]"},
        {"object-array-300-nulls", "299", "null"},
        {"object-with-arrays-and-nested-tree", "IntArray", "array of Int32 [0]"},
        {"object-with-arrays-and-nested-tree", "StringArray/1", "\"world\""},
        {"object-with-arrays-and-nested-tree", "TreeArray/0/<Right>k__BackingField/<Value>k__BackingField",
         "Int32 3"},
        {"object-with-arrays-and-nested-tree", "ByteArray", "array of Byte [20]"},
        {"object-with-arrays-and-nested-tree", "ByteArray/19", "Byte 19"},
        {"object-with-arrays-and-nested-tree", "JaggedArray", "array of Int32[] [2]"},
        {"object-with-arrays-and-nested-tree", "JaggedArray/1/3", "Int32 7"},
        {"object-with-arrays-and-nested-tree", "MultiDimensionalArray", "array of Int32 [3,2]"},
        {"object-with-arrays-and-nested-tree", "MultiDimensionalArray/5", "Int32 6"},
        {"string-2d-array-nonzero-lower-bounds", "", "array of String [1,2]"},
        {"string-2d-array-nonzero-lower-bounds", "0", "null"},
        {"string-2d-array-nonzero-lower-bounds", "1", "\"hello\""},
        {"string-array", "", "array of String [2]"},
        {"string-array", "1", "\"world\""},
        {"string-root", "", "\"c\""},
        {"struct-with-int-field", "X", "Int32 42"},
        {"system-version", "_Major", "Int32 1"},
        {"system-version", "_Revision", "Int32 4"},
    };
    for (const auto& c : cases) {
        const NrbfGraph graph = ReadFixture(c.fixture);
        EXPECT_EQ(Describe(At(graph.Root(), c.path)), c.expected) << c.fixture << " " << c.path;
    }
}

// Compares pointers, not contents: two members that refer to one object in the stream must lead to
// the same node, and equal copies would fail the test.
TEST(NrbfReader, SharedReferencesStayShared) {
    const NrbfGraph graph = ReadFixture("class-with-shared-reference");
    const NrbfClass& root = *std::get<NrbfClass*>(graph.Root());
    EXPECT_EQ(root.library, "System.Runtime.Serialization.Formatters.Tests, Version=4.0.3.0, Culture=neutral, "
                            "PublicKeyToken=9d77cc7ad39b68eb");
    std::vector<std::string> names;
    for (const NrbfMember& m : root.members) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Member1", "Member2", "_member3", "Member4", "Member4shared", "Member5",
                                               "Member6", "str1", "str2", "str3", "str4", "u16", "u32", "u64"}));
    // std::get_if gives a null pointer when the member is absent or holds something other than a
    // class, so the ASSERT below has to come before the results are dereferenced. The string
    // helper has no such step: it dereferences Find at once and needs a name from the list above.
    const auto object = [&](const char* name) { return std::get_if<NrbfClass*>(root.Find(name)); };
    const auto string = [&](const char* name) { return std::get<NrbfString*>(*root.Find(name)); };
    ASSERT_TRUE(object("Member4") && object("Member4shared") && object("Member5"));
    EXPECT_EQ(*object("Member4"), *object("Member4shared"));
    EXPECT_NE(*object("Member4"), *object("Member5"));
    EXPECT_EQ((*object("Member5"))->name, kTests + "SealedObjectWithIntStringFields");
    EXPECT_EQ(string("Member2"), string("_member3"));
    EXPECT_EQ(string("str1"), string("str4"));
    EXPECT_NE(string("str1"), string("str3"));

    const NrbfGraph zone = ReadFixture("class-with-string-refs-timespan-null-bool");
    const NrbfClass& tz = *std::get<NrbfClass*>(zone.Root());
    EXPECT_EQ(std::get<NrbfString*>(*tz.Find("Id")), std::get<NrbfString*>(*tz.Find("StandardName")));
    EXPECT_EQ(tz.library, "System.Core, Version=3.5.0.0, Culture=Neutral, PublicKeyToken=b77a5c561934e089");
}

TEST(NrbfReader, ArraysKeepShapeAndElementTypes) {
    const NrbfGraph graph = ReadFixture("object-with-arrays-and-nested-tree");
    const NrbfValue& root = graph.Root();

    // At returns a temporary, but the reference binds to the array its pointer leads to, not to
    // the temporary. It stays usable as long as the graph does.
    const NrbfArray& grid = *std::get<NrbfArray*>(At(root, "MultiDimensionalArray"));
    EXPECT_EQ(grid.lengths, (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(grid.lowerBounds, (std::vector<std::int32_t>{0, 0}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(std::get<std::int32_t>(grid.elements[i]), i + 1);

    // A jagged array is one-dimensional and its elements are arrays themselves, so the inner type
    // shows in elementType, while the grid above has two lengths and plain Int32 elements.
    const NrbfArray& jagged = *std::get<NrbfArray*>(At(root, "JaggedArray"));
    EXPECT_EQ(jagged.elementType, NrbfType::PrimitiveArray(NrbfPrimitive::Int32));
    EXPECT_EQ(Describe(jagged.elements[0]), "array of Int32 [3]");

    const NrbfArray& trees = *std::get<NrbfArray*>(At(root, "TreeArray"));
    const std::string tree = kTests + "Tree`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
                                      "PublicKeyToken=b77a5c561934e089]]";
    EXPECT_EQ(trees.elementType.className, tree);
    EXPECT_EQ(trees.elementType.libraryName, "System.Runtime.Serialization.Formatters.Tests, Version=4.0.2.0, "
                                             "Culture=neutral, PublicKeyToken=9d77cc7ad39b68eb");
    for (const char* leaf : {"TreeArray/0/<Left>k__BackingField", "TreeArray/0/<Right>k__BackingField"}) {
        EXPECT_EQ(Describe(At(root, leaf)), "class " + tree) << leaf;
        EXPECT_EQ(Describe(At(root, std::string(leaf) + "/<Left>k__BackingField")), "null") << leaf;
        EXPECT_EQ(Describe(At(root, std::string(leaf) + "/<Right>k__BackingField")), "null") << leaf;
    }

    // With lengths {1, 2} and lower bounds {3, 4}, the array covers the indexes [3,4] and [3,5].
    // Its elements are still stored from zero, so the "hello" at flat index 1 in the table above
    // belongs to [3,5].
    const NrbfGraph offset = ReadFixture("string-2d-array-nonzero-lower-bounds");
    const NrbfArray& strings = *std::get<NrbfArray*>(offset.Root());
    EXPECT_EQ(strings.elementType, NrbfType::String());
    EXPECT_EQ(strings.lengths, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(strings.lowerBounds, (std::vector<std::int32_t>{3, 4}));
}

TEST(NrbfReader, InlineValueTypesWithNegativeIds) {
    const NrbfGraph graph = ReadFixture("dictionary-int-string");
    // Ends with the bracket that closes one type argument. The bracket closing the whole argument
    // list is therefore added once more after the last use.
    const std::string mscorlib = ", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";
    const std::string pair = "System.Collections.Generic.KeyValuePair`2[[System.Int32" + mscorlib + ",[System.String" +
                             mscorlib + "]";
    EXPECT_EQ(Describe(At(graph.Root(), "Comparer")),
              "class System.Collections.Generic.GenericEqualityComparer`1[[System.Int32" + mscorlib + "]");
    // A class without members is still an object of its own and must not decode to null.
    EXPECT_TRUE(std::get<NrbfClass*>(At(graph.Root(), "Comparer"))->members.empty());
    const NrbfArray& pairs = *std::get<NrbfArray*>(At(graph.Root(), "KeyValuePairs"));
    // The pair type belongs to no named library, so the name is empty in the element type as well
    // as on the decoded element.
    EXPECT_EQ(pairs.elementType, NrbfType::Class(pair, ""));
    ASSERT_EQ(pairs.elements.size(), 2u);
    const NrbfClass& second = *std::get<NrbfClass*>(pairs.elements[1]);
    EXPECT_EQ(second.name, pair);
    EXPECT_TRUE(second.library.empty());
    EXPECT_EQ(Describe(*second.Find("key")), "Int32 2");
}

TEST(NrbfReader, MethodMessages) {
    const NrbfGraph call = ReadFixture("ms-nrbf-doc-method-call");
    const NrbfMessage& m = *std::get<NrbfMessage*>(call.Root());
    EXPECT_FALSE(m.isReturn);
    // The flags are compared as the raw number from the stream.
    EXPECT_EQ(m.flags, 0x14);
    EXPECT_EQ(m.methodName, "SendAddress");
    EXPECT_EQ(m.typeName, "DOJRemotingMetadata.MyServer, DOJRemotingMetadata, Version=1.0.2622.31326, "
                          "Culture=neutral, PublicKeyToken=null");
    // The argument is reachable in two ways: through the call array, which has one element, and
    // through args, which must list that same number of arguments.
    EXPECT_EQ(Describe(m.callArray), "array of Object [1]");
    ASSERT_EQ(m.args.size(), 1u);
    const NrbfClass& address = *std::get<NrbfClass*>(m.args[0]);
    EXPECT_EQ(address.name, "DOJRemotingMetadata.Address");
    EXPECT_EQ(address.library, "DOJRemotingMetadata, Version=1.0.2622.31326, Culture=neutral, PublicKeyToken=null");
    std::vector<std::string> values;
    // Joining name and value into one text per member checks the order of the members along with
    // their contents.
    for (const NrbfMember& member : address.members) values.push_back(member.name + "=" + Describe(member.value));
    EXPECT_EQ(values, (std::vector<std::string>{"Street=\"One Microsoft Way\"", "City=\"Redmond\"", "State=\"WA\"",
                                                "Zip=\"98054\""}));

    const NrbfGraph ret = ReadFixture("ms-nrbf-doc-method-return");
    const NrbfMessage& r = *std::get<NrbfMessage*>(ret.Root());
    EXPECT_TRUE(r.isReturn);
    EXPECT_EQ(r.flags, 0x811);
    EXPECT_EQ(Describe(r.returnValue), "\"Address received\"");
    EXPECT_TRUE(r.args.empty());
}

// Hand-made streams for the damaged cases.
struct Bytes {
    std::vector<std::uint8_t> b;
    // Keeps only the low byte of v and returns the object, so that a record can be written as one
    // chain of calls.
    Bytes& U8(int v) {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Writes four bytes, lowest first: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
    Bytes& I32(std::int64_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes the length as a single byte. The format continues a length into further bytes when
    // the high bit is set, so this fits texts of up to 127 bytes.
    Bytes& Str(std::string_view s) {
        U8(static_cast<int>(s.size()));
        for (char c : s) U8(c);
        return *this;
    }
};

// A valid stream header of 17 bytes: record type 0, the root id, the header id, then major version
// 1 and minor version 0. Offsets in the expected messages build on that size.
Bytes Header(int root = 1) { return Bytes{}.U8(0).I32(root).I32(-1).I32(1).I32(0); }

// Nested single-element object arrays, `depth` deep.
Bytes Nested(int depth) {
    Bytes s = Header();
    // Each array has one slot and the next array record fills it, so every round goes one level
    // deeper. The null after the loop fills the innermost slot, and the final 11 ends the message.
    for (int i = 1; i <= depth; ++i) s.U8(16).I32(i).I32(1);
    s.U8(10);
    return s.U8(11);
}

TEST(NrbfReader, DamagedStreamsAreErrors) {
    std::vector<std::uint8_t> trailing = Fixture("string-root");
    trailing.push_back(0);
    std::vector<std::uint8_t> longString = Fixture("string-root");
    // Byte 22 follows the 17 header bytes, the record type and a four-byte id. 0x7F is the largest
    // length one byte can hold, so the reader wants 127 bytes from offset 23 on, where only the
    // "c" and the end record are left.
    longString[22] = 0x7F;  // the length of "c"
    std::vector<std::uint8_t> wrongHeader = Fixture("int-array");
    wrongHeader[0] = 0x01;

    // Each message is a part of the expected error, with numbers that follow from the bytes. The
    // huge Int32 array needs 2147483647 * 4 = 8589934588 bytes, a product that does not fit in 32
    // bits. The missing reference sits at byte 26: 17 for the header plus 9 for the array record.
    // The huge run of nulls takes only five bytes in the stream, so counting the bytes left cannot
    // catch it and the memory budget has to.
    const struct { const char* name; std::vector<std::uint8_t> bytes; const char* message; } cases[] = {
        {"empty", {}, "empty"},
        {"wrong header", wrongHeader, "not an NRBF stream"},
        {"other version", Bytes{}.U8(0).I32(1).I32(-1).I32(2).I32(0).U8(11).b, "unsupported format version 2.0"},
        {"bytes after the end", trailing, "1 bytes follow the end of the message"},
        {"string past the end", longString, "byte 23: truncated: a string needs 127 bytes, 2 left"},
        {"no message end", Header().U8(6).I32(1).Str("c").b, "truncated"},
        {"unknown record", Header().U8(0x30).b, "unknown record type 48"},
        {"reference to a missing object", Header().U8(16).I32(1).I32(1).U8(9).I32(9).U8(11).b,
         "byte 26: reference to object id 9, which the stream never defines"},
        {"root never defined", Header(5).U8(6).I32(1).Str("c").U8(11).b, "root object id 5 is never defined"},
        {"object id twice", Header().U8(16).I32(1).I32(2).U8(6).I32(1).Str("a").U8(10).U8(11).b,
         "object id 1 is defined twice"},
        {"huge primitive array", Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).I32(0).U8(11).b,
         "an array of 2147483647 Int32 needs 8589934588 bytes, 5 left"},
        {"huge run of nulls", Header().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).U8(11).b,
         "memory budget"},
        {"huge member count", Header().U8(4).I32(1).Str("C").I32(0x7FFFFFFF).U8(11).b,
         "class C claims 2147483647 members, 1 bytes left"},
        {"null run overruns", Header().U8(16).I32(1).I32(2).U8(13).U8(3).U8(11).b, "a run of 3 nulls overruns"},
        {"null run in a class", Header().U8(2).I32(1).Str("C").I32(1).Str("m").U8(13).U8(2).U8(11).b,
         "a run of nulls outside an array"},
        {"missing class layout", Header().U8(1).I32(1).I32(7).U8(11).b, "class layout id 7"},
        {"missing library", Header().U8(3).I32(1).Str("C").I32(0).I32(4).U8(11).b, "library id 4"},
        {"bad boolean", Header().U8(15).I32(1).I32(1).U8(1).U8(2).U8(11).b, "a Boolean byte of 2"},
        {"null as a member type", Header().U8(4).I32(1).Str("C").I32(1).Str("m").U8(0).U8(17).U8(11).b,
         "Null is not a primitive value"},
        {"too deep", Nested(100).b, "records nest deeper than 64"},
    };
    for (const auto& c : cases) {
        const auto result = NrbfReader::Read(c.bytes);
        // Stops at the first stream that decodes, because the next line reads the error text of a
        // failed result.
        ASSERT_FALSE(result.Ok()) << c.name;
        EXPECT_NE(result.Error().find(c.message), std::string::npos) << c.name << ": " << result.Error();
    }
    // The counterpart to the "too deep" row: 60 levels stay under the limit of 64, which shows
    // that the same builder makes a valid stream and that depth alone fails the other one.
    EXPECT_TRUE(NrbfReader::Read(Nested(60).b).Ok());
}

TEST(NrbfReader, EveryTruncationOfEveryFixtureIsAnError) {
    for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir)) {
        if (entry.path().extension() != ".hex") continue;
        const std::vector<std::uint8_t> bytes = Fixture(entry.path().stem().string());
        // Runs over every proper prefix, from no bytes to all but the last. The full length is
        // left out because it has to succeed. Even the longest prefix must fail, since it lacks
        // the record that ends the message.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const auto result = NrbfReader::Read(std::span(bytes.data(), size));
            EXPECT_FALSE(result.Ok()) << entry.path().filename() << " cut to " << size;
            EXPECT_FALSE(result.Error().empty());
        }
    }
}

TEST(NrbfReader, LimitsAreHonoured) {
    const std::vector<std::uint8_t> bytes = Fixture("string-array");  // three objects
    // The array and its two strings make three objects. A limit of 3 passes and 2 fails, so the
    // limit is the highest count still allowed.
    EXPECT_TRUE(NrbfReader::Read(bytes, NrbfLimits{.maxObjects = 3}).Ok());
    const auto result = NrbfReader::Read(bytes, NrbfLimits{.maxObjects = 2});
    ASSERT_FALSE(result.Ok());
    EXPECT_NE(result.Error().find("more than 2 objects"), std::string::npos) << result.Error();
    // The nulls are compact in the stream, but 300 elements need more than 1000 bytes in memory
    // even at four bytes each.
    EXPECT_FALSE(NrbfReader::Read(Fixture("object-array-300-nulls"), NrbfLimits{.maxMemory = 1000}).Ok());
}

}  // namespace
