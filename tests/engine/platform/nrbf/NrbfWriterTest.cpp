/*
 * Checks that NrbfWriter turns a value graph into bytes which NrbfReader loads back as an
 * equivalent graph. Each test builds its values through the factory methods of an NrbfGraph kept
 * in scope, then passes them through the Write and Read helpers, which record a failure and hand
 * on an empty result. Correctness is judged by comparing bytes with hex fixtures on disk, by
 * comparing structure with NrbfGraph::Equivalent, and by writing the graph a second time and
 * expecting identical bytes. The last test covers roots that must be refused and looks for a
 * fragment of the error text.
 */
#include "engine/platform/nrbf/NrbfWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/nrbf/NrbfGraph.h"
#include "engine/platform/nrbf/NrbfReader.h"

namespace {

const std::filesystem::path kFixtureDir = std::filesystem::path(TUBESLIDE_SHARED_FIXTURES) / "nrbf";

// Decodes hex text two digits at a time. Whitespace may stand between pairs but not inside one:
// "0a 1B" gives 0x0a and 0x1b. A single digit left at the end is dropped.
std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream file(kFixtureDir / (name + ".hex"));
    const std::string hex((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        while (i < hex.size() && std::isspace(static_cast<unsigned char>(hex[i]))) ++i;
        // Skipping whitespace may have moved i to the end or onto a last lone digit, so the bound
        // is tested again before a pair is taken.
        if (i + 1 >= hex.size()) break;
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    // A file that cannot be opened reads as empty text, so this is where a missing fixture is
    // reported by name instead of as a puzzling mismatch later.
    EXPECT_FALSE(bytes.empty()) << "no fixture " << name;
    return bytes;
}

// A refused write fails the test but does not stop it; the empty vector keeps Value() from being
// called on a result that holds an error.
std::vector<std::uint8_t> Write(const NrbfValue& root) {
    auto result = NrbfWriter::Write(root);
    EXPECT_TRUE(result.Ok()) << result.Error();
    return result.Ok() ? result.Value() : std::vector<std::uint8_t>();
}

NrbfGraph Read(const std::vector<std::uint8_t>& bytes) {
    auto result = NrbfReader::Read(bytes);
    EXPECT_TRUE(result.Ok()) << result.Error();
    return result.Ok() ? std::move(result.Value()) : NrbfGraph();
}

// Both names become part of the written stream, so they must match the fixtures character for
// character or the byte comparison fails.
const std::string kLibrary =
    "System.Runtime.Serialization.Formatters.Tests, Version=4.0.3.0, Culture=neutral, PublicKeyToken=9d77cc7ad39b68eb";
const std::string kPoint = "System.Runtime.Serialization.Formatters.Tests.Point";

TEST(NrbfWriter, WritesStreamsByteForByteAsDotNet) {
    const struct { const char* fixture; std::function<NrbfValue(NrbfGraph&)> build; } cases[] = {
        {"class-with-two-ints", [](NrbfGraph& g) { return g.NewClass(kPoint, kLibrary, {{"X", 1}, {"Y", 2}}); }},
        {"int-array", [](NrbfGraph& g) { return g.NewArray(NrbfType::Primitive(NrbfPrimitive::Int32), {1, 2, 3, 4, 5}); }},
        {"string-array",
         [](NrbfGraph& g) { return g.NewArray(NrbfType::String(), {g.NewString("hello"), g.NewString("world")}); }},
        {"class-array-with-classwithid",
         [](NrbfGraph& g) {
             // Two objects of one class with the same members: the second can be stored as a
             // ClassWithId record, which refers back to the first one's layout instead of
             // repeating it.
             return g.NewArray(NrbfType::Class(kPoint, kLibrary), {g.NewClass(kPoint, kLibrary, {{"X", 1}, {"Y", 2}}),
                                                                   g.NewClass(kPoint, kLibrary, {{"X", 3}, {"Y", 4}})});
         }},
    };
    for (const auto& c : cases) {
        // Declared before the build, because the root points to objects made by this graph and
        // must stay valid until Write has finished.
        NrbfGraph graph;
        EXPECT_EQ(Write(c.build(graph)), Fixture(c.fixture)) << c.fixture;
    }
}

TEST(NrbfWriter, EveryObjectFixtureRoundTrips) {
    for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir)) {
        const std::string name = entry.path().stem().string();
        // Method message fixtures are left out because the writer refuses such messages, as the
        // refusal test below expects. Any other .hex file put in the directory is picked up
        // without a change here.
        if (entry.path().extension() != ".hex" || name.starts_with("ms-nrbf-doc-method")) continue;
        const NrbfGraph original = Read(Fixture(name));
        const std::vector<std::uint8_t> written = Write(original.Root());
        const NrbfGraph back = Read(written);
        EXPECT_TRUE(NrbfGraph::Equivalent(original.Root(), back.Root())) << name;
        // The bytes are compared with those of the first write, not with the fixture, so a fixture
        // laid out differently still passes as long as its graph survives.
        EXPECT_EQ(Write(back.Root()), written) << name << " writes differently the second time";
    }
}

TEST(NrbfWriter, SharedAndCyclicReferencesRoundTrip) {
    NrbfGraph g;
    NrbfClass* node = g.NewClass("Game.Node", "Game");
    NrbfClass* leaf = g.NewClass("Game.Leaf", "Game", {{"v", 7}});
    NrbfString* text = g.NewString("shared");
    // The array cannot list itself before it exists, so a null holds place 0 until the next line
    // patches it. The node likewise starts without members and gets them once everything it refers
    // to has been made.
    NrbfArray* ring = g.NewArray(NrbfType::Object(), {NrbfValue(), node});
    ring->elements[0] = ring;
    node->members = {{"self", node}, {"a", leaf}, {"b", leaf}, {"n1", text}, {"n2", text}, {"ring", ring}};

    const NrbfGraph back = Read(Write(node));
    EXPECT_TRUE(NrbfGraph::Equivalent(NrbfValue(node), back.Root()));
    NrbfClass* root = std::get<NrbfClass*>(back.Root());
    // From here on pointers are compared, not contents: a reader or writer that duplicated a
    // shared object, or unrolled a cycle, would give equal values at different addresses.
    EXPECT_EQ(std::get<NrbfClass*>(*root->Find("self")), root);
    EXPECT_EQ(std::get<NrbfClass*>(*root->Find("a")), std::get<NrbfClass*>(*root->Find("b")));
    EXPECT_EQ(std::get<NrbfString*>(*root->Find("n1")), std::get<NrbfString*>(*root->Find("n2")));
    NrbfArray* backRing = std::get<NrbfArray*>(*root->Find("ring"));
    EXPECT_EQ(std::get<NrbfArray*>(backRing->elements[0]), backRing);
    EXPECT_EQ(std::get<NrbfClass*>(backRing->elements[1]), root);
}

TEST(NrbfWriter, EquivalenceSeesSharingAndValues) {
    NrbfGraph g;
    NrbfClass* leaf = g.NewClass("Leaf", "Game", {{"v", 1}});
    NrbfClass* shared = g.NewClass("Pair", "Game", {{"a", leaf}, {"b", leaf}});
    // Holds the same values as shared but in two leaf objects, so only the sharing differs. The
    // next graph keeps two leaves and differs only in a value.
    NrbfClass* separate = g.NewClass("Pair", "Game", {{"a", leaf}, {"b", g.NewClass("Leaf", "Game", {{"v", 1}})}});
    NrbfClass* other = g.NewClass("Pair", "Game", {{"a", leaf}, {"b", g.NewClass("Leaf", "Game", {{"v", 2}})}});
    EXPECT_TRUE(NrbfGraph::Equivalent(separate, separate));
    // Objects must pair up one to one. In this order one leaf would have to match two, in the next
    // two would have to match one; a check that tracks pairs in a single direction could miss one
    // of them.
    EXPECT_FALSE(NrbfGraph::Equivalent(shared, separate));
    EXPECT_FALSE(NrbfGraph::Equivalent(separate, shared));
    EXPECT_FALSE(NrbfGraph::Equivalent(separate, other));
    // The number is the same, but the integer width is part of the value, so the two are not
    // equivalent.
    EXPECT_FALSE(NrbfGraph::Equivalent(NrbfValue(std::int32_t{1}), NrbfValue(std::int64_t{1})));
}

TEST(NrbfWriter, EveryValueKindRoundTrips) {
    NrbfGraph g;
    NrbfArray* grid = g.NewArray(NrbfType::String(), {g.NewString("a"), NrbfValue(), NrbfValue(), g.NewString("b"),
                                                      NrbfValue(), g.NewString("c")});
    // The lengths must multiply to the number of elements, here 2 * 3 = 6, and each dimension has
    // its own lower bound: the first index runs from 1 to 2, the second from -1 to 1.
    grid->lengths = {2, 3};
    grid->lowerBounds = {1, -1};
    NrbfArray* shifted = g.NewArray(NrbfType::Primitive(NrbfPrimitive::Double), {0.5, 1.5});
    shifted->lowerBounds = {10};
    NrbfArray* jagged =
        g.NewArray(NrbfType::PrimitiveArray(NrbfPrimitive::Int16),
                   {g.NewArray(NrbfType::Primitive(NrbfPrimitive::Int16), {std::int16_t{1}}), NrbfValue()});
    std::vector<NrbfValue> objects = {std::int64_t{5}, NrbfValue(), u'x', NrbfValue(), NrbfValue()};
    for (const int run : {255, 256, 300}) {
        // Resizing adds null values. The first pass extends the two nulls already at the end, so
        // the runs come out 257, 256 and 300 long, and the decimal closes each one. The format has
        // a null-run record with a one-byte count and another with a 32-bit count, so lengths
        // around 255 matter.
        objects.resize(objects.size() + run);
        objects.push_back(NrbfDecimal{"1.25"});
    }
    // This one object is used three times below, twice in an array and once as a member, so it
    // must come back as a single shared object. Its library name is empty, which is accepted here.
    NrbfClass* version = g.NewClass("System.Version", "", {{"_Major", 1}, {"_Minor", 2}});
    // The three chars take one, two and three bytes in UTF-8. The unsigned numbers lie above the
    // range of the signed type of equal width, so a sign mix-up would show. NaN never equals
    // itself under ==, so Equivalent has to accept a NaN against a NaN for this test to pass.
    NrbfClass* all = g.NewClass(
        "Game.AllKinds", "Game, Version=1.0.0.0",
        {{"bool", true},
         {"byte", std::uint8_t{200}},
         {"sbyte", std::int8_t{-5}},
         {"char1", u'A'},
         {"char2", u'\u00e9'},
         {"char3", u'\u20ac'},
         {"i16", std::int16_t{-300}},
         {"u16", std::uint16_t{65000}},
         {"i32", -7},
         {"u32", std::uint32_t{4000000000u}},
         {"i64", std::int64_t{-1} << 40},
         {"u64", std::numeric_limits<std::uint64_t>::max()},
         {"single", 1.5f},
         {"double", std::numeric_limits<double>::quiet_NaN()},
         {"decimal", NrbfDecimal{"-12.50"}},
         {"date", NrbfDateTime{static_cast<std::int64_t>(0x88C88B4DE39B9701ull)}},
         {"span", NrbfTimeSpan{-1}},
         {"nothing", NrbfValue()},
         {"text", g.NewString("h\xc3\xa9llo")},
         {"grid", grid},
         {"shifted", shifted},
         {"jagged", jagged},
         {"objects", g.NewArray(NrbfType::Object(), objects)},
         {"empty", g.NewArray(NrbfType::Primitive(NrbfPrimitive::Double))},
         {"versions", g.NewArray(NrbfType::Class("System.Version", ""), {version, version})},
         {"version", version}});

    const std::vector<std::uint8_t> written = Write(all);
    const NrbfGraph back = Read(written);
    EXPECT_TRUE(NrbfGraph::Equivalent(NrbfValue(all), back.Root()));
    EXPECT_EQ(Write(back.Root()), written);
}

TEST(NrbfWriter, RefusesWhatTheFormatCannotCarry) {
    NrbfGraph g;
    NrbfArray* shortArray = g.NewArray(NrbfType::Primitive(NrbfPrimitive::Int32), {1, 2});
    // Claims three elements while two are stored, so a writer that trusted the lengths would
    // announce more data than follows.
    shortArray->lengths = {3};
    NrbfArray* noBounds = g.NewArray(NrbfType::Object(), {});
    noBounds->lowerBounds.clear();
    // Each message is only a part of the expected error text, so wording around it may change
    // freely. The lone 0xD800 is refused because half a surrogate pair is not a character and has
    // no valid UTF-8 form.
    const struct { const char* name; NrbfValue root; const char* message; } cases[] = {
        {"null root", NrbfValue(), "the root must be a string, an array or a class, not null"},
        {"primitive root", NrbfValue(5), "not Int32"},
        {"method message", g.NewMessage(), "a method message cannot be written"},
        {"message member", g.NewClass("C", "L", {{"m", g.NewMessage()}}), "member m of C holds a method message"},
        {"lengths disagree", shortArray, "lengths make 3 elements holds 2"},
        {"bounds missing", noBounds, "with 0 lower bounds"},
        {"int array with a string", g.NewArray(NrbfType::Primitive(NrbfPrimitive::Int32), {1, g.NewString("x")}),
         "array element 1 holds string, not Int32"},
        {"string array with a class", g.NewArray(NrbfType::String(), {g.NewClass("C", "L")}),
         "array element 0 holds class, not string"},
        {"element type Null", g.NewArray(NrbfType::Primitive(NrbfPrimitive::Null)), "Null is not a primitive value"},
        {"class without library", g.NewArray(NrbfType{NrbfBinaryType::Class, NrbfPrimitive::Null, "C", ""}),
         "array element class C names no library"},
        {"half a surrogate pair", g.NewClass("C", "L", {{"c", u'\xD800'}}), "half a surrogate pair"},
    };
    for (const auto& c : cases) {
        const auto result = NrbfWriter::Write(c.root);
        // Stops the whole test at the first root that is accepted, since the next line needs an
        // error to read; a wrong message only fails its own case.
        ASSERT_FALSE(result.Ok()) << c.name;
        EXPECT_NE(result.Error().find(c.message), std::string::npos) << c.name << ": " << result.Error();
    }
}

}  // namespace
