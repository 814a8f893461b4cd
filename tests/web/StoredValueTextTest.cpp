#include "engine/platform/web/StoredValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using StoredValueText::Decode;
using StoredValueText::Encode;
using StoredValueText::Value;

namespace {

// Equal as stored values: same type, same value, NaN equal to NaN, -0 apart from 0.
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return *fa == fb && std::signbit(*fa) == std::signbit(fb);
    }
    return a == b;
}

}  // namespace

TEST(StoredValueText, EveryValueComesBackWithItsType) {
    const Value cases[] = {
        0,
        -1,
        548,
        std::numeric_limits<int>::max(),
        std::numeric_limits<int>::min(),
        0.5f,
        -0.0f,
        0.1f,  // not exact in binary: every bit must survive
        1.17549435e-38f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        std::string(),
        std::string("default"),
        std::string("int:3"),  // a string that looks like another type stays a string
        std::string("two\nlines and \xc3\xa9"),
        std::string("with\0nul", 8),
    };
    for (const Value& value : cases) {
        const std::string text = Encode(value);
        const std::optional<Value> back = Decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_TRUE(SameValue(*back, value)) << text;
    }
}

TEST(StoredValueText, TypesAreWrittenOut) {
    EXPECT_EQ(Encode(Value(3)), "int:3");
    EXPECT_EQ(Encode(Value(0.5f)), "float:0.5");
    EXPECT_EQ(Encode(Value(std::string("red"))), "string:red");
}

TEST(StoredValueText, TextItCouldNotHaveWrittenIsDamaged) {
    const char* cases[] = {
        "",
        "3",                 // no type
        "INT:3",             // types are lower case
        "bool:1",            // no such type
        "int:",              // no digits
        "int:3.5",           // not whole
        "int:12abc",         // trailing text
        "int: 3",            // blanks are not ours
        "int:+3",
        "int:2147483648",    // beyond 32 bits
        "int:-2147483649",
        "int:99999999999999999999",
        "float:",
        "float:abc",
        "float:1.5x",
        "float: 1.5",
        "float:+1.5",
    };
    for (const char* text : cases) EXPECT_FALSE(Decode(text).has_value()) << '"' << text << '"';
}
