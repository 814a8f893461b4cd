/*
 * Writes numbers as text with the group and decimal separators of a culture. A locale name is
 * split into language and territory and looked up in a table, and the result is a NumberFormat
 * holding both separators; names that match no row fall back to English. Current makes one from
 * the environment on first use unless SetCurrent came earlier. Integers are grouped in threes,
 * while fixed-point output takes decimal digits from snprintf and does the last rounding itself.
 */
#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Strings rather than chars: in UTF-8 these take two or three bytes.
constexpr const char* kNoBreakSpace = "\u00A0";
constexpr const char* kNarrowNoBreakSpace = "\u202F";
constexpr const char* kApostrophe = "\u2019";

struct CultureEntry {
    const char* language;
    const char* territory;  // nullptr: the language's own default
    const char* group;
    const char* decimal;
};

// The separators these cultures print numbers with. A territory entry comes before its
// language's default, which is where the search for it ends.
constexpr CultureEntry kCultures[] = {
    {"en", nullptr, ",", "."},
    {"ja", nullptr, ",", "."},
    {"zh", nullptr, ",", "."},
    {"ko", nullptr, ",", "."},
    {"de", "CH", kApostrophe, "."},
    {"de", "AT", kNoBreakSpace, ","},
    {"de", nullptr, ".", ","},
    {"fr", "CA", kNoBreakSpace, ","},
    {"fr", nullptr, kNarrowNoBreakSpace, ","},
    {"es", "MX", ",", "."},
    {"es", "US", ",", "."},
    {"es", "419", ",", "."},
    {"es", nullptr, ".", ","},
    {"it", "CH", kApostrophe, "."},
    {"it", nullptr, ".", ","},
    {"pt", "PT", kNoBreakSpace, ","},
    {"pt", nullptr, ".", ","},
    {"nl", nullptr, ".", ","},
    {"da", nullptr, ".", ","},
    {"tr", nullptr, ".", ","},
    {"ru", nullptr, kNoBreakSpace, ","},
    {"uk", nullptr, kNoBreakSpace, ","},
    {"pl", nullptr, kNoBreakSpace, ","},
    {"cs", nullptr, kNoBreakSpace, ","},
    {"sv", nullptr, kNoBreakSpace, ","},
    {"fi", nullptr, kNoBreakSpace, ","},
    {"nb", nullptr, kNoBreakSpace, ","},
    {"no", nullptr, kNoBreakSpace, ","},
};

struct LocaleName {
    std::string language;   // lower case
    std::string territory;  // upper case; empty when not given
};

// "de_DE.UTF-8@euro" and "de-DE" alike; nothing for "C", "POSIX" or a name without a language.
std::optional<LocaleName> Parse(std::string_view locale) {
    // The encoding goes first, so "C.UTF-8" is seen as plain "c" by the test below.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t split = locale.find_first_of("_-");
    LocaleName name;
    for (char c : locale.substr(0, split))
        name.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (split != std::string_view::npos)
        for (char c : locale.substr(split + 1))
            name.territory += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.language.empty() || name.language == "c" || name.language == "posix") return std::nullopt;
    const bool letters = std::all_of(name.language.begin(), name.language.end(),
                                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    if (!letters) return std::nullopt;
    return name;
}

std::optional<NumberFormat>& CurrentSlot() {
    static std::optional<NumberFormat> current;
    return current;
}

// Inserts `separator` between groups of three digits of `digits` (no sign).
std::string GroupThousands(const std::string& digits, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes wherever the digits still to come are a multiple of three: for 1234567
        // that is before i = 1 and i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

const char* NonFinite(double value) {
    // NaN compares false with everything, so without this test it would come out as -Infinity.
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

NumberFormat::NumberFormat() : NumberFormat("en", ",", ".") {}

NumberFormat::NumberFormat(std::string cultureName, std::string groupSeparator, std::string decimalSeparator)
    : cultureName_(std::move(cultureName)),
      groupSeparator_(std::move(groupSeparator)),
      decimalSeparator_(std::move(decimalSeparator)) {}

NumberFormat NumberFormat::ForLocale(std::string_view locale) {
    const std::optional<LocaleName> name = Parse(locale);
    if (!name) return NumberFormat();
    for (const CultureEntry& entry : kCultures) {
        if (name->language != entry.language) continue;
        // A territory without a row of its own runs on to the language's default: es_MX stops at
        // its own row, es_AR at the last Spanish one.
        if (entry.territory != nullptr && name->territory != entry.territory) continue;
        const std::string culture = name->territory.empty() ? name->language : name->language + "-" + name->territory;
        return NumberFormat(culture, entry.group, entry.decimal);
    }
    return NumberFormat();
}

NumberFormat NumberFormat::FromEnvironment(const Environment& getenv) {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = getenv ? getenv(variable) : nullptr;
        // The first variable that is set and not empty decides, even if its name matches nothing:
        // LC_ALL=C gives English whatever LANG says.
        if (value != nullptr && *value != '\0') return ForLocale(value);
    }
    return NumberFormat();
}

// The reference points into the shared slot, so a later SetCurrent changes what it shows.
const NumberFormat& NumberFormat::Current() {
    std::optional<NumberFormat>& current = CurrentSlot();
    if (!current) current = FromEnvironment([](const char* variable) { return std::getenv(variable); });
    return *current;
}

void NumberFormat::SetCurrent(NumberFormat format) { CurrentSlot() = std::move(format); }

std::string NumberFormat::N0(long long value) const {
    std::string digits = std::to_string(value);
    const bool negative = value < 0;
    // Dropping the sign from the text avoids negating the value, which would overflow for the
    // smallest long long.
    if (negative) digits.erase(0, 1);
    return (negative ? "-" : "") + GroupThousands(digits, groupSeparator_);
}

std::string NumberFormat::Grouped(long long value) const { return value == 0 ? std::string() : N0(value); }

std::string NumberFormat::Fixed(double value, int decimals) const {
    std::string out;
    AppendFixedDigits(out, value, 15, decimals);
    return out;
}

std::string NumberFormat::Fixed(float value, int decimals) const {
    std::string out;
    // Seven digits are about what a float holds; more would show the noise of its binary form,
    // such as 0.100000001 for 0.1f.
    AppendFixedDigits(out, static_cast<double>(value), 7, decimals);
    return out;
}

void NumberFormat::AppendFixed(std::string& out, double value, int decimals) const {
    AppendFixedDigits(out, value, 15, decimals);
}

// Rounds twice: first to significantDigits, which clears binary noise, then at the last decimal
// shown. The double 1.005 is stored slightly low, but at 15 digits it reads 1.00500000000000 and
// so gives 1.01 with two decimals.
void NumberFormat::AppendFixedDigits(std::string& out, double value, int significantDigits, int decimals) const {
    if (!std::isfinite(value)) {
        out += NonFinite(value);
        return;
    }
    decimals = std::clamp(decimals, 0, 30);

    // The value's leading digits, correctly rounded by the C library: d.ddd…e±x.
    char digits[32];
    int count = 0;
    int integerDigits = 1;  // how many of `digits` stand before the decimal point
    if (value != 0.0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*e", std::clamp(significantDigits, 1, 17) - 1, std::abs(value));
        const char* e = std::strchr(buffer, 'e');
        for (const char* c = buffer; c < e; ++c)
            if (*c != '.') digits[count++] = *c;
        // 123.4 has exponent 2, so three digits stand before the point; 0.006 has exponent -3 and
        // gives -2, meaning two zeros sit between the point and the first digit.
        integerDigits = std::atoi(e + 1) + 1;
    }

    // Round half away from zero at the last decimal shown.
    const int kept = integerDigits + decimals;
    // The value is too small to reach even the rounding digit, so all places are zero: 0.0006 with
    // two decimals has kept = -3 + 2 = -1.
    if (kept < 0) {
        count = 0;
    } else if (kept < count) {
        const bool up = digits[kept] >= '5';
        count = kept;
        int i = kept - 1;
        for (; up && i >= 0; --i) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        // The carry ran off the front: 9.995 with two decimals keeps 999, which turns to 000, and
        // the new leading 1 makes it 10.00. With kept = 0 the 1 stands alone, so 0.006 becomes
        // 0.01.
        if (up && i < 0) {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
            digits[0] = '1';
            ++count;
            ++integerDigits;
        }
    }
    // Positions outside the kept digits read as zero, which supplies the leading zeros of small
    // values and the padding at the end.
    const auto digitAt = [&](int position) { return position >= 0 && position < count ? digits[position] : '0'; };

    if (std::signbit(value)) out += '-';
    if (integerDigits <= 0) out += '0';
    for (int i = 0; i < integerDigits; ++i) out += digitAt(i);
    if (decimals > 0) {
        out += decimalSeparator_;
        for (int i = 0; i < decimals; ++i) out += digitAt(integerDigits + i);
    }
}

std::string NumberFormat::General(float value) const {
    if (!std::isfinite(value)) return NonFinite(static_cast<double>(value));
    char buffer[64];
    // %g drops trailing zeros and turns to an exponent for very large or small values: 12345678
    // comes out as 1.234568E+07 with a "." culture.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string out;
    for (const char* c = buffer; *c != '\0'; ++c) {
        if (*c == '.') out += decimalSeparator_;
        else out += *c == 'e' ? 'E' : *c;
    }
    return out;
}
