#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gvt {

// A textblock row keeps its text with every character code raised by 32,
// in a field of 2000 bytes ended by a zero byte.
constexpr std::size_t TextblockDataLength = 2000;
constexpr std::size_t TextblockTextLimit = TextblockDataLength - 1;

// The fourteen bytes every textblock row holds between its part and number;
// the middle of the file's key.
constexpr std::array<std::uint8_t, 14> TextblockFiller = {0x63, 0x20, 0x63, 0x6C, 0x00, 0x00, 0x73,
                                                          0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The stored field's text: bytes below 32 are skipped wherever they stand,
// every other byte b reads as b - 32, and the text ends at the first stored 32.
std::string decodeTextblock(std::string_view stored);
// The same added to `out`.
void appendDecodedTextblock(std::string& out, std::string_view stored);

// The 2000 stored bytes of a text: characters above 223 are dropped, each
// other one is written as its code + 32, then zero bytes. More than 1999
// characters left after the dropping throw RuntimeError 6 (nothing to store).
std::string encodeTextblock(std::string_view text);

// The text as it will be stored and read back: characters above 223 dropped.
std::size_t encodedTextLength(std::string_view text);

// A textblock row's key: part (2 bytes), the filler, number (4 bytes), all
// little-endian. A part or number outside -32768..32767 throws RuntimeError 6.
std::array<std::uint8_t, 20> textblockKeyBytes(const std::array<std::uint8_t, 14>& filler, std::int64_t part,
                                               std::int64_t number);

} // namespace gvt
