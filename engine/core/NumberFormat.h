#pragma once
// Numbers as the player reads them, in the device's culture: its group and decimal separators
// come from the user's locale (the first of LC_ALL, LC_NUMERIC and LANG that is set), read once
// at first use. The separators are a table of our own rather than the C library's locales: a
// fresh machine may have none installed, and a number must read the same wherever it is shown.
// An unknown language, "C" and "POSIX" read as English.
//
// The patterns are the game's: "{0:n0}" (N0), "#,##" (Grouped), "0.00" with a unit after it
// (Fixed) and the general format of a single-precision value (General).
#include <functional>
#include <string>
#include <string_view>

class NumberFormat {
public:
    // English: "," between thousands, "." before the decimals.
    NumberFormat();
    NumberFormat(std::string cultureName, std::string groupSeparator, std::string decimalSeparator);

    // The culture of a locale name: "de_DE.UTF-8", "pt_BR", "fr", "de-CH", "C".
    static NumberFormat ForLocale(std::string_view locale);
    // The culture of the first locale variable that is set and not empty.
    using Environment = std::function<const char*(const char* variable)>;
    static NumberFormat FromEnvironment(const Environment& getenv);

    // The device's culture: FromEnvironment(std::getenv) at first use, unless set before.
    static const NumberFormat& Current();
    static void SetCurrent(NumberFormat format);

    // "de-DE", "pt-PT", ...; "en" for the English fallback.
    const std::string& CultureName() const { return cultureName_; }
    const std::string& GroupSeparator() const { return groupSeparator_; }      // UTF-8
    const std::string& DecimalSeparator() const { return decimalSeparator_; }  // UTF-8

    // "{0:n0}": a whole number with its thousands grouped; 0 shows as 0.
    std::string N0(long long value) const;
    // "#,##": grouped like N0, but 0 shows no digits at all.
    std::string Grouped(long long value) const;
    // "0.00" and its kin: `decimals` decimals after at least one integer digit, no grouping,
    // rounded half away from zero. The digits rounded are the value's first 15 significant ones
    // (7 for a float), so 2.675 shows as 2.68 although its binary value lies just below.
    std::string Fixed(double value, int decimals) const;
    std::string Fixed(float value, int decimals) const;
    // Fixed(value, decimals) added to the end of `out`: no allocation while `out` has room.
    void AppendFixed(std::string& out, double value, int decimals) const;
    // The general format: up to 7 significant digits, no trailing zeros (2, 1.5, 0.25), an
    // exponent beyond (1E+07, 1E-05).
    std::string General(float value) const;

private:
    void AppendFixedDigits(std::string& out, double value, int significantDigits, int decimals) const;

    std::string cultureName_;
    std::string groupSeparator_;
    std::string decimalSeparator_;
};
