#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gvt {

class Outcome;

// Small conversions between stored values and what windows and exchange
// files show. Texts are stored bytes (8-bit), not UTF-8.

// The text without any occurrence of `ch`; a `ch` that is not exactly one
// character removes nothing.
std::string removeChar(std::string_view text, std::string_view ch);
// The text up to its first NUL among the first n characters; the whole text
// when none of those is a NUL.
std::string cutAtNul(std::string_view text, std::size_t n);
std::string cutAtNul(std::string_view text);

// Leading decimal value of typed text, as the editors read number boxes
// (Visual Basic's Val): blanks (space, tab, line feed) count nowhere, an
// optional sign, digits with at most one '.', an optional exponent ("1e3",
// "1d3"); reading stops at the first other character. Empty or non-numeric
// text gives 0; a number beyond the double range throws RuntimeError 6.
double leadingValue(std::string_view text);
// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double x);
// The leading value rounded to a 32-bit integer; outside the 32-bit range
// throws RuntimeError 6.
std::int32_t leadingInt32(std::string_view text);

std::int32_t u16Read(std::int16_t stored);
std::int16_t u16Store(std::int32_t value);
double u32Read(std::int32_t stored);
// A value outside 32 bits stores 0, with run-time error 6 in the outcome.
std::int32_t u32Store(double value, Outcome* outcome = nullptr);

std::string packedDateRead(std::int32_t value);
// -1 for text it refuses, with its warning in the outcome.
// Years 1 to 1979 (and negative ones) cannot be packed and are refused; a
// year 0000 is the first packed year, 1980.
std::int32_t packedDateStore(std::string_view text, Outcome* outcome);
std::string packedTimeRead(std::int32_t value);
// Seconds are stored halved (a half to the even neighbour) and held to 29,
// so 59 seconds come back as 58.
std::int32_t packedTimeStore(std::string_view text, Outcome* outcome);
// The 16-bit field value of a packed date or time: 32768 and above go in as
// their bit pattern.
std::int16_t packed16(std::int32_t packed);

// An editor's text field: trailing spaces removed, one NUL, then spaces to
// `width`, cut to `width`.
std::string editorText(std::string_view typed, std::size_t width);
// An importer's text field: padded with spaces to `width`, cut to `width`.
std::string importText(std::string_view value, std::size_t width);

} // namespace gvt
