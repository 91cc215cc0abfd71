/*
 * Checks the conversion between code page bytes and UTF-8 in both directions, for code page 437
 * and Windows-1252. Bytes to text must lose nothing, so all 256 bytes go there and back; text to
 * bytes may lose, and then a question mark takes the character's place. The tests share no state
 * and may run in any order.
 */
#include "core/base/charset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace gvt;
using namespace std::string_literals;

namespace {

TEST(Charset, EveryByteSurvivesBytesToUtf8AndBack)
{
    for (Charset cs : {Charset::Cp437, Charset::Windows1252}) {
        std::string all;
        std::set<std::string> shown;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const std::string utf8 = bytesToUtf8(one, cs);
            shown.insert(utf8);
            EXPECT_EQ(utf8ToBytes(utf8, cs), one) << "byte " << b;
            all += one;
        }
        EXPECT_EQ(shown.size(), 256u); // no two bytes look the same
        // The whole run is converted at once too, because neighbouring high bytes could be taken
        // together where single ones are not.
        EXPECT_EQ(utf8ToBytes(bytesToUtf8(all, cs), cs), all);
    }
}

TEST(Charset, AsciiAndControlCharactersStayAsTheyAre)
{
    const std::string text = "\x01\x1B[1;31mHello\r\n\t~\x7F"s + '\0';
    for (Charset cs : {Charset::Cp437, Charset::Windows1252}) {
        EXPECT_EQ(bytesToUtf8(text, cs), text);
        EXPECT_EQ(utf8ToBytes(text, cs), text);
    }
}

TEST(Charset, CodePage437ShowsTheTerminalCharacters)
{
    // The calls below name no charset, so these cases also pin code page 437 as the default.
    const std::pair<const char*, const char*> cases[] = {
        {"\x80", "Ç"}, {"\x82", "é"}, {"\x9E", "₧"}, {"\x9F", "ƒ"},      {"\xA9", "⌐"}, {"\xB0", "░"},
        {"\xB3", "│"}, {"\xC9", "╔"}, {"\xDB", "█"}, {"\xE1", "ß"},      {"\xE6", "µ"}, {"\xEC", "∞"},
        {"\xF9", "∙"}, {"\xFA", "·"}, {"\xFE", "■"}, {"\xFF", "\u00A0"},
    };
    for (const auto& [byte, shown] : cases) {
        EXPECT_EQ(bytesToUtf8(byte), shown);
        EXPECT_EQ(utf8ToBytes(shown), byte);
    }
    // Going back is many to one: beta lands on E1, which reads as ß, and Greek mu on E6, which
    // reads as the micro sign.
    EXPECT_EQ(utf8ToBytes("Caf\u00E9 \u03B2 \u03BC"), "Caf\x82 \xE1 \xE6"); // beta and mu as typed
}

TEST(Charset, Windows1252MapsItsPunctuationAndKeepsTheUndefinedBytes)
{
    // The five bytes without a character, 81, 8D, 8F, 90 and 9D, become the control characters of
    // the same number, which keeps them reversible.
    const std::pair<const char*, const char*> cases[] = {
        {"\x80", "€"},      {"\x85", "…"},      {"\x93", "“"},      {"\x99", "™"},      {"\x9F", "Ÿ"},
        {"\xA0", "\u00A0"}, {"\xE9", "é"},      {"\xFF", "ÿ"},      {"\x81", "\u0081"}, {"\x8D", "\u008D"},
        {"\x8F", "\u008F"}, {"\x90", "\u0090"}, {"\x9D", "\u009D"},
    };
    for (const auto& [byte, shown] : cases) {
        EXPECT_EQ(bytesToUtf8(byte, Charset::Windows1252), shown);
        EXPECT_EQ(utf8ToBytes(shown, Charset::Windows1252), byte);
    }
}

TEST(Charset, WhatTheCodePageCannotHoldBecomesAQuestionMark)
{
    // A valid character costs one mark whatever its length, while broken input costs one mark per
    // bad byte here: C0 AF gives two, ED A0 80 three.
    const std::pair<std::string, std::string> cases[] = {
        {"€", "?"}, // not in code page 437
        {"中文", "??"},
        {"a😀b", "a?b"},           // one character, one mark
        {"\xFF"s, "?"},           // not UTF-8
        {"x\xC3"s, "x?"},         // cut short
        {"\xC0\xAF"s, "??"},      // overlong
        {"\xED\xA0\x80"s, "???"}, // a surrogate
    };
    for (const auto& [utf8, bytes] : cases)
        EXPECT_EQ(utf8ToBytes(utf8), bytes) << utf8;
    EXPECT_EQ(utf8ToBytes("\u0081", Charset::Cp437), "?");
    EXPECT_EQ(utf8ToBytes("░", Charset::Windows1252), "?");
}

} // namespace
