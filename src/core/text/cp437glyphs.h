#pragma once

#include <cstdint>
#include <string>

namespace gvt {

// The glyph a terminal draws for a byte in code page 437, as a Unicode code
// point: the faces and card suits of 1-31, the house of 127, the box drawing,
// block and shade characters of 176-223. Byte 0 is a blank.
char32_t cp437Glyph(std::uint8_t code);

// A code point as UTF-8.
std::string utf8Of(char32_t codePoint);

} // namespace gvt
