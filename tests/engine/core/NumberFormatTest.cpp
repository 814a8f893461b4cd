/*
 * Checks how numbers are written for a culture, from choosing the culture to the finished text. A
 * locale name, given directly or found through environment variables, is reduced to a culture that
 * supplies the group and decimal separators. The formatting methods then share those separators
 * but differ in grouping, rounding and what they show for zero. Most tests are tables, and the
 * ones about digits use the default English format so that only the digits vary.
 */
#include "engine/core/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

// The no-break space and the narrow one below look alike on screen, so a failure between them is
// visible only in the bytes. In the table, France uses the narrow one and French Canada the wider.
const std::string kNbsp = "\u00A0";
const std::string kNnbsp = "\u202F";

// Language and region may be joined by an underscore or a hyphen, anything from "." or "@" on is
// ignored, and the case is normalised: "DE_de" becomes "de-DE". A region can change the separators
// of its language, as de-DE, de-AT and de-CH show.
TEST(NumberFormat, LocaleNamesGiveTheirCulturesSeparators) {
    const struct {
        const char* locale;
        const char* culture;
        std::string group;
        std::string decimal;
    } cases[] = {
        {"en_US.UTF-8", "en-US", ",", "."},
        {"en_GB", "en-GB", ",", "."},
        {"de_DE.UTF-8", "de-DE", ".", ","},
        {"de_DE@euro", "de-DE", ".", ","},
        {"de-AT", "de-AT", kNbsp, ","},
        {"de_CH.UTF-8", "de-CH", "\u2019", "."},
        {"fr_FR.UTF-8", "fr-FR", kNnbsp, ","},
        {"fr_CA", "fr-CA", kNbsp, ","},
        {"es_ES.UTF-8", "es-ES", ".", ","},
        {"es_MX", "es-MX", ",", "."},
        {"it_IT", "it-IT", ".", ","},
        {"pt_BR.UTF-8", "pt-BR", ".", ","},
        {"pt_PT", "pt-PT", kNbsp, ","},
        {"nl_NL", "nl-NL", ".", ","},
        {"ru_RU.UTF-8", "ru-RU", kNbsp, ","},
        {"pl_PL", "pl-PL", kNbsp, ","},
        {"sv_SE.UTF-8", "sv-SE", kNbsp, ","},
        {"ja_JP.UTF-8", "ja-JP", ",", "."},
        {"zh_CN.UTF-8", "zh-CN", ",", "."},
        {"de", "de", ".", ","},
        {"DE_de", "de-DE", ".", ","},  // case is not significant
        // The English fallback: no language, the C library's own names, an unknown language.
        {"C", "en", ",", "."},
        {"C.UTF-8", "en", ",", "."},
        {"POSIX", "en", ",", "."},
        {"", "en", ",", "."},
        {"xx_YY.UTF-8", "en", ",", "."},
        {"_DE", "en", ",", "."},
        {"12_34", "en", ",", "."},
    };
    for (const auto& c : cases) {
        const NumberFormat f = NumberFormat::ForLocale(c.locale);
        EXPECT_EQ(f.CultureName(), c.culture) << c.locale;
        EXPECT_EQ(f.GroupSeparator(), c.group) << c.locale;
        EXPECT_EQ(f.DecimalSeparator(), c.decimal) << c.locale;
    }
}

TEST(NumberFormat, TheFirstLocaleVariableSetDecides) {
    using Env = std::map<std::string, std::string>;
    // The order is LC_ALL, then LC_NUMERIC, then LANG. An empty value is passed over, but "C" ends
    // the search: with LC_ALL "C" the German LANG is never used.
    const struct {
        Env env;
        const char* culture;
    } cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_NUMERIC", "fr_FR"}, {"LANG", "en_US"}}, "de-DE"},
        {{{"LC_NUMERIC", "fr_FR"}, {"LANG", "en_US"}}, "fr-FR"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},
        {{{"LC_ALL", ""}, {"LC_NUMERIC", ""}, {"LANG", "ru_RU"}}, "ru-RU"},  // empty means unset
        {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en"},  // "C" is set, and English
        {{{"LC_MONETARY", "de_DE"}, {"LC_TIME", "fr_FR"}}, "en"},  // other categories do not count
        {{}, "en"},
    };
    for (const auto& c : cases) {
        // The lookup is passed in, so the test never touches the real environment. It answers null
        // for a missing variable, as getenv does, and the text it returns lives in the row's map,
        // which outlasts the call.
        const NumberFormat f = NumberFormat::FromEnvironment([&](const char* variable) -> const char* {
            const auto it = c.env.find(variable);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(f.CultureName(), c.culture);
    }
}

// Every pattern the game shows, in cultures with different separators.
TEST(NumberFormat, EachPatternUsesTheCulturesSeparators) {
    // Grouping belongs to N0 and Grouped alone: 1234.5 comes out as "1234.50" in English, without
    // a group separator.
    const struct {
        const char* locale;
        std::string n0;        // "{0:n0}" of 1234567
        std::string negative;  // "{0:n0}" of -1234
        std::string count;     // "#,##" of 4000
        std::string seconds;   // "0.00s" of 42.17
        std::string meters;    // "0.00m" of 1234.5f
        std::string general;   // general format of 1.5f
    } cases[] = {
        {"en_US", "1,234,567", "-1,234", "4,000", "42.17s", "1234.50m", "1.5"},
        {"de_DE", "1.234.567", "-1.234", "4.000", "42,17s", "1234,50m", "1,5"},
        {"fr_FR", "1" + kNnbsp + "234" + kNnbsp + "567", "-1" + kNnbsp + "234", "4" + kNnbsp + "000", "42,17s",
         "1234,50m", "1,5"},
        {"es_ES", "1.234.567", "-1.234", "4.000", "42,17s", "1234,50m", "1,5"},
        {"it_IT", "1.234.567", "-1.234", "4.000", "42,17s", "1234,50m", "1,5"},
        {"pt_BR", "1.234.567", "-1.234", "4.000", "42,17s", "1234,50m", "1,5"},
        {"nl_NL", "1.234.567", "-1.234", "4.000", "42,17s", "1234,50m", "1,5"},
        {"ru_RU", "1" + kNbsp + "234" + kNbsp + "567", "-1" + kNbsp + "234", "4" + kNbsp + "000", "42,17s",
         "1234,50m", "1,5"},
        {"pl_PL", "1" + kNbsp + "234" + kNbsp + "567", "-1" + kNbsp + "234", "4" + kNbsp + "000", "42,17s",
         "1234,50m", "1,5"},
        {"sv_SE", "1" + kNbsp + "234" + kNbsp + "567", "-1" + kNbsp + "234", "4" + kNbsp + "000", "42,17s",
         "1234,50m", "1,5"},
        {"de_CH", "1\u2019234\u2019567", "-1\u2019234", "4\u2019000", "42.17s", "1234.50m", "1.5"},
        {"ja_JP", "1,234,567", "-1,234", "4,000", "42.17s", "1234.50m", "1.5"},
        {"zh_CN", "1,234,567", "-1,234", "4,000", "42.17s", "1234.50m", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const NumberFormat f = NumberFormat::ForLocale(c.locale);
        EXPECT_EQ(f.N0(1234567), c.n0);
        EXPECT_EQ(f.N0(-1234), c.negative);
        EXPECT_EQ(f.N0(0), "0");
        EXPECT_EQ(f.Grouped(4000), c.count);
        EXPECT_EQ(f.Grouped(0), "") << "\"#,##\" shows no digits for 0";
        // The unit is added by the caller; Fixed returns only the number.
        EXPECT_EQ(f.Fixed(42.17, 2) + "s", c.seconds);
        EXPECT_EQ(f.Fixed(1234.5f, 2) + "m", c.meters);
        EXPECT_EQ(f.General(1.5f), c.general);
    }
}

TEST(NumberFormat, GroupingBreaksEveryThreeDigitsFromTheRight) {
    const NumberFormat en;
    // The minus sign is not a digit, so -999 gets no separator and -1000 gets one. The smallest
    // long long is included because its magnitude doesn't fit in a long long, so simply negating
    // it would overflow. Zero is the only row where the two methods differ.
    const struct {
        long long value;
        const char* n0;
        const char* grouped;
    } cases[] = {
        {0, "0", ""},
        {7, "7", "7"},
        {999, "999", "999"},
        {1000, "1,000", "1,000"},
        {12345, "12,345", "12,345"},
        {123456, "123,456", "123,456"},
        {-999, "-999", "-999"},
        {-1000, "-1,000", "-1,000"},
        {2147483647, "2,147,483,647", "2,147,483,647"},
        {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808", "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(en.N0(c.value), c.n0) << c.value;
        EXPECT_EQ(en.Grouped(c.value), c.grouped) << c.value;
    }
}

// Rounding works on the decimal digits that the type can show, not on the exact binary value.
// 2.675 is stored slightly below the half, but in 15 digits it reads 2.67500000000000, so two
// decimals give 2.68. Halves move away from zero on both sides: -1.235 gives -1.24.
TEST(NumberFormat, FixedRoundsTheShownDigitsHalfAwayFromZero) {
    const NumberFormat en;
    const struct {
        double value;
        int decimals;
        const char* text;
    } doubles[] = {
        {0.0, 2, "0.00"},
        {42.17, 2, "42.17"},
        {125.5, 2, "125.50"},
        {9.999, 2, "10.00"},     // the carry runs into a new integer digit
        {999.995, 2, "1000.00"},
        {2.675, 2, "2.68"},      // 2.67499999… in binary, 2.67500000000000 in 15 digits
        {0.995, 2, "1.00"},
        {0.005, 2, "0.01"},
        {0.004, 2, "0.00"},
        {0.0004, 2, "0.00"},     // below the last decimal shown altogether
        {-1.234, 2, "-1.23"},
        {-1.235, 2, "-1.24"},
        {2.5, 0, "3"},
        {1e20, 2, "100000000000000000000.00"},
    };
    for (const auto& c : doubles) EXPECT_EQ(en.Fixed(c.value, c.decimals), c.text) << c.value;

    // The field must stay a float. 1.005f counts as an exact half in 7 digits and gives 1.01;
    // widened to a double it would read 1.00499999523163 in 15 digits and round down to 1.00.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {7.25f, "7.25"},
        {0.125f, "0.13"},   // an exact half goes away from zero
        {1.005f, "1.01"},   // 1.00499999… as a float, 1.005000 in 7 digits
        {12.345f, "12.35"},
        {0.0f, "0.00"},
    };
    for (const auto& c : floats) EXPECT_EQ(en.Fixed(c.value, 2), c.text) << c.value;

    // Values that aren't finite become words, and the number of decimals has no effect on them.
    EXPECT_EQ(en.Fixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(en.Fixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
}

TEST(NumberFormat, GeneralFormatDropsTrailingZerosAndUsesAnExponentForLargeAndTiny) {
    const NumberFormat en;
    const NumberFormat de = NumberFormat::ForLocale("de_DE");
    // Plain notation holds for 123456.7, but 1e7 and 1.5e-5 switch to an exponent, written with a
    // sign and at least two digits. The decimal separator applies to the part before the E as
    // well, so German gives "1,5E-05".
    const struct {
        float value;
        const char* en;
        const char* de;
    } cases[] = {
        {1.0f, "1", "1"},           {2.0f, "2", "2"},
        {1.5f, "1.5", "1,5"},       {1.1f, "1.1", "1,1"},
        {0.25f, "0.25", "0,25"},    {10.0f, "10", "10"},
        {-0.5f, "-0.5", "-0,5"},    {123456.7f, "123456.7", "123456,7"},
        {1e7f, "1E+07", "1E+07"},   {1.5e-5f, "1.5E-05", "1,5E-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(en.General(c.value), c.en) << c.value;
        EXPECT_EQ(de.General(c.value), c.de) << c.value;
    }
    EXPECT_EQ(en.General(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // The sign is kept in front of the word.
    EXPECT_EQ(en.General(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(NumberFormat, CurrentIsWhatWasSetLast) {
    // A copy of the format in force, because the current one is shared by the whole process.
    // Putting it back keeps Polish separators out of tests that run later.
    const NumberFormat before = NumberFormat::Current();
    NumberFormat::SetCurrent(NumberFormat::ForLocale("pl_PL"));
    EXPECT_EQ(NumberFormat::Current().N0(1000), "1" + kNbsp + "000");
    NumberFormat::SetCurrent(before);
    EXPECT_EQ(NumberFormat::Current().CultureName(), before.CultureName());
}

}  // namespace
