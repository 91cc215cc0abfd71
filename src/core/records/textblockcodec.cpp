/*
 * Converts textblock text to and from its stored form and builds the row's 20-byte key. Encoding
 * counts the characters it can keep, refuses too many, then writes each raised by 32 into a
 * zero-filled field; decoding reverses the shift. Both directions share the same two limits.
 */
#include "core/records/textblockcodec.h"

#include "core/base/runtimeerror.h"

#include <algorithm>

namespace gvt {

namespace {
constexpr unsigned Shift = 32;
// 223, the highest code that still fits a byte once raised: 223 + 32 = 255.
constexpr unsigned HighestStored = 255 - Shift;
} // namespace

void appendDecodedTextblock(std::string& out, std::string_view stored)
{
    const std::size_t n = std::min(stored.size(), TextblockDataLength);
    const std::size_t start = out.size();
    // Grows to the largest possible result, writes in place, then trims to what was written.
    out.resize(start + n);
    char* w = out.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(stored[i]);
        // Zero bytes are skipped here too; only a stored 32 ends the text early. Bytes 104, 10,
        // 105, 32 read as "HI".
        if (b < Shift)
            continue;
        if (b == Shift)
            break;
        *w++ = static_cast<char>(b - Shift);
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string decodeTextblock(std::string_view stored)
{
    std::string text;
    appendDecodedTextblock(text, stored);
    return text;
}

std::size_t encodedTextLength(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= HighestStored; }));
}

std::string encodeTextblock(std::string_view text)
{
    if (encodedTextLength(text) > TextblockTextLimit)
        throw RuntimeError(rterr::Overflow);
    std::string stored(TextblockDataLength, '\0');
    std::size_t at = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Must drop exactly what encodedTextLength leaves out, or the length check would no longer
        // keep `at` inside the field.
        if (b > HighestStored)
            continue;
        stored[at++] = static_cast<char>(b + Shift);
    }
    return stored;
}

std::array<std::uint8_t, 20> textblockKeyBytes(const std::array<std::uint8_t, 14>& filler, std::int64_t part,
                                               std::int64_t number)
{
    auto fits16 = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
    if (!fits16(part) || !fits16(number))
        throw RuntimeError(rterr::Overflow);
    std::array<std::uint8_t, 20> key{};
    const auto p = static_cast<std::uint16_t>(static_cast<std::int16_t>(part));
    key[0] = static_cast<std::uint8_t>(p & 0xFFU);
    key[1] = static_cast<std::uint8_t>(p >> 8);
    std::copy(filler.begin(), filler.end(), key.begin() + 2);
    // Widening keeps the sign, so number -1 fills all four bytes with 0xFF.
    const auto n = static_cast<std::uint32_t>(static_cast<std::int32_t>(number));
    for (std::size_t i = 0; i < 4; ++i)
        key[16 + i] = static_cast<std::uint8_t>((n >> (8 * i)) & 0xFFU);
    return key;
}

} // namespace gvt
