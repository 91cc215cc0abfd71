#pragma once

#include <string>
#include <string_view>

namespace gvt {

// Stored text is 8-bit. Shown text maps 0x00-0x7F as ASCII and 0x80-0xFF
// through code page 437 (or Windows-1252 when chosen).
enum class Charset { Cp437, Windows1252 };

std::string bytesToUtf8(std::string_view bytes, Charset cs = Charset::Cp437);
// Characters the code page cannot hold become '?'.
std::string utf8ToBytes(std::string_view utf8, Charset cs = Charset::Cp437);

// The character one byte shows as.
char32_t charOfByte(unsigned char byte, Charset cs = Charset::Cp437);
// A code point appended as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

} // namespace gvt
