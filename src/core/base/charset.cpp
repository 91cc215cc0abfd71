/*
 * Converts text between UTF-8 and two single-byte character sets, code page 437 and Windows-1252.
 * Bytes below 0x80 are the same in both, so the tables hold only the upper 128. Decoding indexes a
 * table directly; encoding searches a sorted reverse list built from the same table. Input that is
 * malformed or has no byte in the set becomes a question mark, so encoding does not fail but can
 * lose characters.
 */
#include "core/base/charset.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace gvt {

namespace {

// Bytes 0x80-0xFF. Windows-1252 leaves five bytes undefined; they map to the
// C1 control with the same number so that every byte survives a round trip.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // 0xF8
};

constexpr char16_t kWindows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, // 0xF8
};

// Other spellings of a few code page 437 characters that people type.
constexpr std::pair<char32_t, unsigned char> kCp437Aliases[] = {
    {0x03B2, 0xE1}, // Greek beta for sharp s
    {0x03BC, 0xE6}, // Greek mu for micro sign
    {0x2211, 0xE4}, // n-ary summation for capital sigma
    {0x2126, 0xEA}, // ohm sign for capital omega
    {0x03D5, 0xED}, // phi symbol
    {0x2205, 0xED}, // empty set
    {0x2208, 0xEE}, // element of
};

// Any set other than Windows-1252 is treated as code page 437.
const char16_t* upperHalf(Charset cs)
{
    return cs == Charset::Windows1252 ? kWindows1252 : kCp437;
}

using Reverse = std::vector<std::pair<char32_t, unsigned char>>;

// Turns the table round into pairs of code point and byte. The aliases work in this direction
// only: a typed Greek beta is stored as 0xE1 and reads back as sharp s.
Reverse buildReverse(Charset cs)
{
    Reverse r;
    const char16_t* t = upperHalf(cs);
    for (unsigned b = 0; b < 128; ++b)
        r.emplace_back(t[b], static_cast<unsigned char>(0x80 + b));
    if (cs == Charset::Cp437)
        r.insert(r.end(), std::begin(kCp437Aliases), std::end(kCp437Aliases));
    // toByte does a binary search by code point, which needs this order.
    std::sort(r.begin(), r.end());
    return r;
}

// Gives the byte for a code point, or -1 when the set has none. U+00E9 is 0x82 in code page 437
// but 0xE9 in Windows-1252.
int toByte(char32_t cp, Charset cs)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    // Both lists are built once, on the first call that gets past the ASCII test, and shared by
    // later calls.
    static const Reverse cp437 = buildReverse(Charset::Cp437);
    static const Reverse win1252 = buildReverse(Charset::Windows1252);
    const Reverse& r = cs == Charset::Windows1252 ? win1252 : cp437;
    const auto it =
        std::lower_bound(r.begin(), r.end(), cp, [](const auto& e, char32_t c) { return e.first < c; });
    // lower_bound stops at the first entry not below cp, which may be a larger one, so equality is
    // checked as well.
    if (it == r.end() || it->first != cp)
        return -1;
    return it->second;
}

// Decodes one UTF-8 sequence at `i`; a malformed one counts as one byte and
// gives no code point.
bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& cp)
{
    // The caller must make sure that i lies inside the text. Every path moves i forward, which is
    // what lets the caller's loop end.
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // The lead byte gives the length and the top bits; min is the smallest value that really
        // needs this length. Leads 0xC0 and 0xC1 are left out because they could only spell ASCII
        // in two bytes.
        len = 2;
        cp = lead & 0x1FU;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0FU;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07U;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The text ends inside the sequence. Only the lead is skipped, so the bytes after it are
    // judged on their own: a cut-off E2 82 gives two failures.
    if (i + len > s.size()) {
        ++i;
        return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0U) != 0x80U) {
            ++i;
            return false;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (c & 0x3FU);
    }
    // Refuses values spelled longer than needed, such as E0 80 80 for 0, as well as surrogates and
    // anything beyond the Unicode range.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += len;
    return true;
}

} // namespace

// The table starts at byte 0x80, hence the subtraction: 0x80 is U+00C7 in code page 437 and U+20AC
// in Windows-1252.
char32_t charOfByte(unsigned char byte, Charset cs)
{
    return byte < 0x80 ? byte : upperHalf(cs)[byte - 0x80];
}

// Writes one to four bytes by size; U+2591 becomes E2 96 91. The value is not checked, so the
// caller must pass a valid code point.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string bytesToUtf8(std::string_view bytes, Charset cs)
{
    const char16_t* t = upperHalf(cs);
    std::string out;
    // Two bytes a character is only a starting size; box-drawing characters take three and the
    // string grows as needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // char may be signed, and a negative value would pass the ASCII test and miss the table.
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{t[b - 0x80]});
    }
    return out;
}

std::string utf8ToBytes(std::string_view utf8, Charset cs)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        // One question mark stands for each unmapped character, but for each single byte of a
        // malformed sequence.
        const int b = nextCodePoint(utf8, i, cp) ? toByte(cp, cs) : -1;
        out += b < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(b));
    }
    return out;
}

} // namespace gvt
