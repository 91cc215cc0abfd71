/*
 * Turns typed text into numbers, packs numbers, dates and times into 16-bit and 32-bit stored
 * values, and turns those values back into text. Text goes through a lenient reader that stops at
 * the first odd character or a strict one that throws, and both hand a rebuilt string to one
 * parser. Date and time parts are then squeezed into bit fields, which the reading side cuts out
 * of a string of binary digits. No state is kept between calls. Trouble shows as a thrown
 * RuntimeError, or as a fallback value with reports in an optional Outcome.
 */
#include "core/base/codecs.h"

#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace gvt {

namespace {

bool isValBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Converts a number in the plain form "digits[.digits][e[-]digits]" (at least
// one digit in the mantissa, no sign). Too large throws overflow; too small
// gives 0.
double parsePlainNumber(const std::string& s)
{
    double v = 0.0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small: the place of the first significant digit
        // plus the exponent tells which.
        const auto e = std::min(s.find('e'), s.size());
        long long exponent = 0;
        std::size_t i = e + 1;
        const bool negative = i < s.size() && s[i] == '-';
        if (negative)
            ++i;
        // Digits stop counting once the exponent reaches 1'000'000'000, so a very long exponent
        // cannot overflow the long long and still keeps its sign.
        for (; i < s.size(); ++i)
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i] - '0');
        if (negative)
            exponent = -exponent;
        const std::string_view mantissa(s.data(), e);
        const auto point = std::min(mantissa.find('.'), mantissa.size());
        const auto first = mantissa.find_first_of("123456789");
        // The place is positive for a digit before the point and zero or below after it: "123"
        // gives 3, "0.001" gives -2. So "0.001e400" comes to 398 and overflows, while "123e-400"
        // comes to -397 and gives 0.
        const long long place = first < point ? static_cast<long long>(point - first)
                                              : -static_cast<long long>(first - point - 1);
        if (place + exponent > 0)
            throw RuntimeError(rterr::Overflow);
        return 0.0;
    }
    if (result.ec != std::errc{})
        return 0.0;
    return v;
}

// Reads a number the way the implicit text-to-number conversion does: the
// whole text must be a number (blanks around it allowed), else type mismatch.
double strictValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isValBlank(text[i]))
        ++i;
    std::size_t j = text.size();
    while (j > i && isValBlank(text[j - 1]))
        --j;
    std::string_view t = text.substr(i, j - i);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // The number is rebuilt, not passed on as typed, because from_chars knows neither a leading
    // plus nor a 'd' exponent: "+1D3" becomes "1e3".
    std::string plain;
    std::size_t k = 0;
    std::size_t mantissaDigits = 0;
    while (k < t.size() && isDigit(t[k])) {
        plain += t[k++];
        ++mantissaDigits;
    }
    if (k < t.size() && t[k] == '.') {
        plain += t[k++];
        while (k < t.size() && isDigit(t[k])) {
            plain += t[k++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        throw RuntimeError(rterr::TypeMismatch);
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E' || t[k] == 'd' || t[k] == 'D')) {
        std::string exponent = "e";
        ++k;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
            if (t[k] == '-')
                exponent += '-';
            ++k;
        }
        std::size_t expDigits = 0;
        while (k < t.size() && isDigit(t[k])) {
            exponent += t[k++];
            ++expDigits;
        }
        if (expDigits == 0)
            throw RuntimeError(rterr::TypeMismatch);
        plain += exponent;
    }
    // Anything left over refuses the whole text, so "12a" and "1 2" throw here where leadingValue
    // gives 12 for both.
    if (k != t.size())
        throw RuntimeError(rterr::TypeMismatch);
    const double v = parsePlainNumber(plain);
    return negative ? -v : v;
}

// The width rule of the packed date and time parts: a whole number wider than
// `bits` binary digits becomes all ones; of a negative number only the lowest
// bit is kept.
std::int32_t fitBits(double part, int bits)
{
    const double allOnes = std::ldexp(1.0, bits) - 1.0;
    const double v = roundHalfEven(part);
    // With 4 bits, 20 becomes 15, -3 becomes 1 and -2 becomes 0. The limit must come before the
    // cast, since a year typed as "9e99" is far outside the int32 range.
    if (v > allOnes)
        return static_cast<std::int32_t>(allOnes);
    if (v < 0) {
        const double magnitude = -v;
        return std::fmod(magnitude, 2.0) != 0.0 ? 1 : 0;
    }
    return static_cast<std::int32_t>(v);
}

// The binary digits of a packed value, padded on the left to at least 16.
std::string binaryDigits(std::int64_t value)
{
    // A field of 32768 or more sits in 16 bits as a negative number, so -28672 must become 36864
    // again before its digits are cut up. Lower numbers show their 32-bit pattern.
    std::uint64_t u;
    if (value < 0 && value >= -32768)
        u = static_cast<std::uint64_t>(value + 65536); // a 16-bit field read signed
    else if (value < 0)
        u = static_cast<std::uint32_t>(value);
    else
        u = static_cast<std::uint64_t>(value);
    std::string digits;
    while (u != 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + (u & 1U)));
        u >>= 1;
    }
    // The readers cut fields by position from the left, so small values need their leading zeros:
    // 33 must read 0000000 0001 00001 to give month 1 and day 1.
    if (digits.size() < 16)
        digits.insert(0, 16 - digits.size(), '0');
    return digits;
}

int binaryValue(std::string_view digits)
{
    // The callers pass at most seven digits, each '0' or '1', so int is wide enough and no
    // character is checked.
    int v = 0;
    for (char c : digits)
        v = v * 2 + (c - '0');
    return v;
}

std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    if (s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
    return s;
}

void warn(Outcome* outcome, const char* text)
{
    // Without an outcome the message is dropped, and the caller has only the returned value to go
    // by.
    if (outcome)
        outcome->warn(text);
}

} // namespace

std::string removeChar(std::string_view text, std::string_view ch)
{
    if (ch.size() != 1)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ch[0])
            out += c;
    return out;
}

std::string cutAtNul(std::string_view text, std::size_t n)
{
    // The limit bounds the search and not the result: "ab\0cd" with n = 2 comes back whole, its
    // NUL included.
    const std::size_t limit = std::min(n, text.size());
    for (std::size_t i = 0; i < limit; ++i)
        if (text[i] == '\0')
            return std::string(text.substr(0, i));
    return std::string(text);
}

std::string cutAtNul(std::string_view text)
{
    return cutAtNul(text, text.size());
}

double leadingValue(std::string_view text)
{
    // Blanks count nowhere, not even inside the number ("1 2" reads 12).
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isValBlank(text[i]))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string plain;
    std::size_t mantissaDigits = 0;
    bool seenPoint = false;
    for (;;) {
        // Blanks are passed over before each character, which is how "- 1 2 . 5" reads as -12.5.
        skipBlanks();
        if (i >= text.size())
            break;
        const char c = text[i];
        if (isDigit(c)) {
            plain += c;
            ++mantissaDigits;
        } else if (c == '.' && !seenPoint) {
            plain += c;
            seenPoint = true;
        } else {
            break;
        }
        ++i;
    }
    if (mantissaDigits == 0)
        return 0.0;
    skipBlanks();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // The exponent is read ahead with its own index and added only if it has a digit, so "12e"
        // and "12e+" still give 12 where strictValue throws.
        std::size_t k = i + 1;
        std::string exponent = "e";
        while (k < text.size() && isValBlank(text[k]))
            ++k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
            if (text[k] == '-')
                exponent += '-';
            ++k;
        }
        std::size_t expDigits = 0;
        for (;;) {
            while (k < text.size() && isValBlank(text[k]))
                ++k;
            if (k >= text.size() || !isDigit(text[k]))
                break;
            exponent += text[k++];
            ++expDigits;
        }
        if (expDigits > 0)
            plain += exponent;
    }
    const double v = parsePlainNumber(plain);
    return negative ? -v : v;
}

double roundHalfEven(double x)
{
    // Infinities and NaN pass through untouched, so a caller that casts the result has to check
    // its range first.
    if (!std::isfinite(x))
        return x;
    // floor goes down for negative numbers too, so one set of comparisons serves both signs: -2.5
    // gives -3 with 0.5 over, and the odd -3 moves up to -2.
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction > 0.5)
        return lower + 1.0;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

std::int32_t leadingInt32(std::string_view text)
{
    const double v = roundHalfEven(leadingValue(text));
    // The rounded value is tested, so 2147483647.4 still fits, while 2147483647.5 rounds up to
    // 2147483648 and throws.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        throw RuntimeError(rterr::Overflow);
    return static_cast<std::int32_t>(v);
}

std::int32_t u16Read(std::int16_t stored)
{
    return stored < 0 ? stored + 65536 : stored;
}

std::int16_t u16Store(std::int32_t value)
{
    // Values are held to -32768..65535 first, then the upper half wraps: 40000 is stored as -25536
    // and 70000 as -1.
    std::int32_t v = value;
    if (v > 65535)
        v = 65535;
    if (v < -32768)
        v = -32768;
    if (v > 32767)
        v -= 65536;
    return static_cast<std::int16_t>(v);
}

double u32Read(std::int32_t stored)
{
    // The result is a double because an int32 has no room for it: -1 gives 4294967295.
    return stored < 0 ? static_cast<double>(stored) + 4294967296.0 : static_cast<double>(stored);
}

std::int32_t u32Store(double value, Outcome* outcome)
{
    // Rounded before the range decides, so a fraction just below a bound
    // (2147483647.3, 4294967295.6) cannot fall outside the 32 bits.
    double x = roundHalfEven(value);
    // Values past either end are held there: 5000000000 becomes 4294967295 and is stored as -1.
    if (x >= 4294967296.0)
        x = 4294967295.0;
    if (x < -2147483648.0)
        x = -2147483648.0;
    // The upper half wraps to the negatives that u32Read undoes: 3000000000 is stored as
    // -1294967296.
    const double rounded = x <= 2147483647.0 ? x : x - 4294967296.0;
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        // Also NaN. The stored value becomes 0.
        if (outcome)
            outcome->fail(RuntimeError(rterr::Overflow));
        return 0;
    }
    return static_cast<std::int32_t>(rounded);
}

std::string packedDateRead(std::int32_t value)
{
    if (value == 0)
        return "00/00/0000";
    // Seven bits of year from 1980, four of month and five of day: 10351 is 0010100 0011 01111,
    // shown as 03/15/2000.
    const std::string b = binaryDigits(value);
    const int year = binaryValue(std::string_view(b).substr(0, 7)) + 1980;
    const int month = binaryValue(std::string_view(b).substr(7, 4));
    const int day = binaryValue(std::string_view(b).substr(b.size() - 5));
    return twoDigits(month) + "/" + twoDigits(day) + "/" + (year == 1980 ? "0000" : std::to_string(year));
}

std::int32_t packedDateStore(std::string_view text, Outcome* outcome)
{
    static constexpr const char* kWarning = "Incorrect Date format!";
    if (text == "00/00/0000")
        return 0;
    // A refusal that only warns leaves the outcome ok, so the caller has to look for the -1. It
    // must do so before packed16, which gives 65535 the same bits.
    if (text.size() != 10) {
        warn(outcome, kWarning);
        return -1;
    }
    const double month = leadingValue(text.substr(0, 2));
    const double day = leadingValue(text.substr(3, 2));
    double year = 0;
    // Month and day are read leniently, but the year must be a number as a whole: "20x0" throws,
    // and the failure then carries the type mismatch number.
    try {
        year = roundHalfEven(strictValue(text.substr(6, 4)));
    } catch (const RuntimeError& e) {
        warn(outcome, kWarning);
        if (outcome)
            outcome->fail(e);
        return -1;
    }
    // Year 0 is how a date of the first packed year is written; any other
    // year before it cannot be packed.
    if (year != 0.0 && year < 1980.0) {
        warn(outcome, kWarning);
        return -1;
    }
    const std::int32_t y = year == 0.0 ? 0 : fitBits(year - 1980.0, 7);
    // The bits set the limits, not the calendar: month 13 is packed as it is and month 20 as 15.
    return y * 512 + fitBits(month, 4) * 32 + fitBits(day, 5);
}

std::string packedTimeRead(std::int32_t value)
{
    if (value == 0)
        return "00:00:00";
    // Five bits of hours, six of minutes and five of two-second steps: 28079 is 01101 101101
    // 01111, shown as 13:45:30.
    const std::string b = binaryDigits(value);
    const int hours = binaryValue(std::string_view(b).substr(0, 5));
    const int minutes = binaryValue(std::string_view(b).substr(5, 6));
    const int seconds = binaryValue(std::string_view(b).substr(b.size() - 5)) * 2;
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds);
}

std::int32_t packedTimeStore(std::string_view text, Outcome* outcome)
{
    static constexpr const char* kWarning = "Incorrect time format!";
    if (text == "00:00:00")
        return 0;
    if (text.size() != 8) {
        warn(outcome, kWarning);
        return -1;
    }
    try {
        const double hours = leadingValue(text.substr(0, 2));
        const double minutes = leadingValue(text.substr(3, 2));
        // Two-second steps; 59 seconds must not round up to a sixtieth.
        const std::int32_t halves = std::min(fitBits(leadingValue(text.substr(6, 2)) / 2.0, 5), 29);
        // 18:00:00 packs to 36864, beyond a signed 16-bit number, so the result stays an int32
        // until packed16 folds it.
        return fitBits(hours, 5) * 2048 + fitBits(minutes, 6) * 32 + halves;
    } catch (const RuntimeError& e) {
        warn(outcome, kWarning);
        if (outcome)
            outcome->fail(e);
        return -1;
    }
}

std::int16_t packed16(std::int32_t packed)
{
    // Only the low 16 bits are kept: 36864 becomes -28672, which packedTimeRead shows as 18:00:00
    // again.
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(packed) & 0xFFFFU));
}

std::string editorText(std::string_view typed, std::size_t width)
{
    std::size_t end = typed.size();
    while (end > 0 && typed[end - 1] == ' ')
        --end;
    // The NUL goes in before the resize, so it ends a short text for cutAtNul: "ab  " at width 5
    // becomes "ab", a NUL and two spaces. Text that fills the width loses its NUL to the cut.
    std::string out(typed.substr(0, end));
    out += '\0';
    out.resize(width, ' ');
    return out;
}

std::string importText(std::string_view value, std::size_t width)
{
    // No NUL is added, so cutAtNul leaves the padding spaces on the text.
    std::string out(value);
    out.resize(width, ' ');
    return out;
}

} // namespace gvt
