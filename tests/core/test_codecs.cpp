/*
 * Checks the small converters between stored field values and the text or numbers shown for them:
 * NUL and padding rules, numbers read from typed text, unsigned values kept in signed fields, and
 * packed dates and times. Most tests run a table of inputs and expected results. The store
 * functions that can refuse a text put their messages into an Outcome, which the tests read back
 * through texts() and status(). Packed stores give a 32-bit value that packed16 then narrows to
 * the signed 16-bit field, and the round trip tests chain read, store and packed16 over all 65536
 * values.
 */
#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"
#include "support/outcometexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace gvt;
using gvt::test::texts;
using namespace std::string_literals;

namespace {

const std::string kDateWarning = "Incorrect Date format!";
const std::string kTimeWarning = "Incorrect time format!";
const std::string kTypeMismatch = "Error 13, Type mismatch -- One of your values was probably not entered";

TEST(RemoveChar, DropsEveryOccurrenceOfOneCharacter)
{
    struct Case {
        std::string text, ch, expected;
    };
    // The s suffix keeps embedded NULs in the test texts. A second argument that is empty or
    // longer than one character removes nothing, so "ab" does not act as a set of characters.
    const Case cases[] = {
        {"a\0b\0\0"s, "\0"s, "ab"}, {"+12-3=+", "+", "12-3="}, {"aAa", "a", "A"}, // case counts
        {"abc", "", "abc"},         {"abc", "ab", "abc"},      {"", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(removeChar(c.text, c.ch), c.expected) << c.text;
}

TEST(CutAtNul, StopsAtTheFirstNulAmongTheFirstN)
{
    struct Case {
        std::string text;
        std::size_t n;
        std::string expected;
    };
    // n bounds the search and is not a length to cut to: "abcdef" with 3 comes back whole, as does
    // "ab\0cd" with 2, whose NUL sits at index 2, just outside.
    const Case cases[] = {
        {"ab\0cd"s, 5, "ab"},      {"abcdef", 3, "abcdef"}, // no NUL in the first 3: whole text, not cut
        {"ab\0cd"s, 2, "ab\0cd"s},                          // the NUL lies beyond n
        {"ab\0cd"s, 100, "ab"},                             // n beyond the text
        {"\0abc"s, 1, ""},         {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutAtNul(c.text, c.n), c.expected) << c.n;
    EXPECT_EQ(cutAtNul("name\0\0  "s), "name");
}

TEST(LeadingValue, ReadsTextAsNumberBoxesDo)
{
    struct Case {
        const char* text;
        double expected;
    };
    // Blanks are skipped even inside the number, so "1 2 3" is 123 and "12 e 2x" is 12e2, or 1200.
    // D works as an exponent letter like E, a second point or a comma ends the number, and an
    // exponent without digits is dropped. Text with no number in front gives 0, and so does a
    // value too small for a double.
    const Case cases[] = {
        {"", 0},
        {"  12abc", 12},
        {"-3.5", -3.5},
        {"1e3", 1000},
        {".5", 0.5},
        {"\t7", 7},
        {"+5", 5},
        {"- 5", -5},
        {"1 2 3", 123},
        {"1.2.3", 1.2},
        {"abc", 0},
        {"  ", 0},
        {"-", 0},
        {".", 0},
        {"1e", 1},
        {"2E-2", 0.02},
        {"1d3", 1000},
        {"$5", 0},
        {"1,000", 1},
        {"65535", 65535},
        {"007", 7},
        {"0.000001e-400", 0},
        {"100000e-330", 0},
        {"1e-400", 0},
        {"--5", 0},
        {"12 e 2x", 1200},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingValue(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LeadingValue, TooLargeForANumberIsAnOverflow)
{
    try {
        leadingValue("1e400");
        // Reached when nothing was thrown; without it a missing error would let the test pass.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), rterr::Overflow);
    }
    // The size of the result decides, not the exponent as written: 0.001e312 is 1e309, and -5e308
    // is past the limit of about 1.8e308 although its exponent looks in range.
    EXPECT_THROW(leadingValue("0.001e312"), RuntimeError);
    EXPECT_THROW(leadingValue("-5e308"), RuntimeError);
}

TEST(RoundHalfEven, RoundsAHalfToTheEvenNeighbour)
{
    // Ties go to the even side, so 2.5 gives 2 and 3.5 gives 4. For -0.5 a negative zero would
    // pass as well, since it compares equal to 0.
    const std::pair<double, double> cases[] = {
        {0.5, 0},   {1.5, 2}, {2.5, 2}, {3.5, 4},   {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7},    {12.5, 12},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(roundHalfEven(x), expected) << x;
}

TEST(LeadingInt32, RoundsAndRefusesWhatDoesNotFit)
{
    // Rounding comes before the range check. -2147483648.5 is a tie that goes to the even
    // -2147483648 and still fits, while 2147483647.5 in the next list goes to 2147483648 and does
    // not.
    const std::pair<const char*, std::int32_t> fits[] = {
        {"", 0},
        {"12.5", 12},
        {"13.5", 14},
        {"2147483647", 2147483647},
        {"2147483646.5", 2147483646},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
        {"70000", 70000},
    };
    for (const auto& [text, expected] : fits)
        EXPECT_EQ(leadingInt32(text), expected) << text;

    for (const char* text : {"2147483647.5", "2147483648", "-2147483649", "99999999999", "1e10"}) {
        try {
            leadingInt32(text);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining texts, where
            // FAIL would leave the test.
            ADD_FAILURE() << text << ": no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), rterr::Overflow) << text;
        }
    }
}

TEST(Unsigned16, ReadsAndStoresWithClamps)
{
    // A negative stored value stands for itself plus 65536, so -32768 is shown as 32768.
    const std::pair<std::int16_t, std::int32_t> reads[] = {
        {-1, 65535}, {-32768, 32768}, {0, 0}, {32767, 32767}, {100, 100}};
    for (const auto& [stored, shown] : reads)
        EXPECT_EQ(u16Read(stored), shown) << stored;

    // From 32768 to 65535 the store subtracts 65536, and anything larger is held to 65535, which
    // is -1. Negative values are kept as they are down to -32768 and held there below it.
    const std::pair<std::int32_t, std::int16_t> stores[] = {
        {65535, -1},
        {65536, -1},
        {100000, -1},
        {32768, -32768},
        {32767, 32767},
        {-1, -1},
        {-32768, -32768},
        {-32769, -32768},
        {0, 0},
        {std::numeric_limits<std::int32_t>::min(), -32768},
        {std::numeric_limits<std::int32_t>::max(), -1},
    };
    for (const auto& [value, stored] : stores)
        EXPECT_EQ(u16Store(value), stored) << value;

    // ASSERT stops at the first wrong value, so one mistake does not print thousands of failures.
    for (std::int32_t v = 0; v <= 65535; ++v)
        ASSERT_EQ(u16Read(u16Store(v)), v);
}

TEST(Unsigned32, ReadsAndStoresWithClamps)
{
    const std::pair<std::int32_t, double> reads[] = {
        {-1, 4294967295.0}, {std::numeric_limits<std::int32_t>::min(), 2147483648.0}, {5, 5.0}, {0, 0.0}};
    for (const auto& [stored, shown] : reads)
        EXPECT_EQ(u32Read(stored), shown) << stored;

    // The same scheme with 32 bits: 3000000000 - 4294967296 is -1294967296. Fractions round half
    // to even before the clamp, so 4294967295.6 becomes 4294967296 and is then held to 4294967295,
    // stored as -1.
    const std::pair<double, std::int32_t> stores[] = {
        {4294967295.0, -1},
        {4294967296.0, -1},
        {5e9, -1},
        {-1.0, -1},
        {2147483648.0, std::numeric_limits<std::int32_t>::min()},
        {2147483647.0, 2147483647},
        {3000000000.0, -1294967296},
        {-3e9, std::numeric_limits<std::int32_t>::min()},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        // Fractions just below a bound round within the 32 bits.
        {2147483647.3, 2147483647},
        {2147483647.6, std::numeric_limits<std::int32_t>::min()},
        {4294967295.6, -1},
    };
    for (const auto& [value, stored] : stores) {
        Outcome p;
        EXPECT_EQ(u32Store(value, &p), stored) << value;
        // A clamped value is not an error, so nothing may be reported for it.
        EXPECT_TRUE(p.empty()) << value;
    }
    for (double v : {0.0, 1.0, 2147483647.0, 2147483648.0, 3000000000.0, 4294967295.0})
        EXPECT_EQ(u32Read(u32Store(v)), v);
}

TEST(Unsigned32, AConversionErrorIsReportedAndStoresZero)
{
    // NaN has no nearest integer, so it takes the error path and not a clamp. The result is 0, and
    // the same 0 comes back when no Outcome is passed.
    Outcome p;
    EXPECT_EQ(u32Store(std::nan(""), &p), 0);
    EXPECT_EQ(texts(p), std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.status(), 6);
    EXPECT_EQ(u32Store(std::nan("")), 0);
}

TEST(PackedDate, Reads)
{
    // The packed value is (year - 1980) * 512 + month * 32 + day. So 33 is 1 * 32 + 1 with year
    // part 0, and 32801 is 32768 + 33, whose year part 64 gives 2044. Negative values are read by
    // their low 16 bits: -32735 + 65536 is 32801.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00/00/0000"},
        {26 * 512 + 11 * 32 + 1, "11/01/2006"},
        {33, "01/01/0000"}, // the first packed year is written 0000
        {65535, "15/31/2107"},
        {-1, "15/31/2107"},    // the same 16 bits read signed
        {32801, "01/01/2044"}, // 2044 and later use the top bit
        {-32735, "01/01/2044"},
        {65536, "00/00/2044"}, // wider values: year and month from the top
        {20 * 512 + 12 * 32 + 24, "12/24/2000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(packedDateRead(value), text) << value;
}

TEST(PackedDate, Stores)
{
    struct Case {
        const char* text;
        std::int32_t expected;
        std::vector<std::string> messages;
    };
    // The text must be ten characters long. Month is held to 15 and day to 31, the most their four
    // and five bits take, and the year part to 127. Year 0000 stores like 1980, which lets the
    // text that reading gives for 33 go back to 33. -1 marks a refusal and differs from the
    // accepted values, which are not negative until packed16 narrows them.
    const Case cases[] = {
        {"11/01/2006", 26 * 512 + 11 * 32 + 1, {}},
        {"00/00/0000", 0, {}},
        {"01/01/1980", 33, {}},
        {"01/01/0000", 33, {}},
        {"12/31/2107", 127 * 512 + 12 * 32 + 31, {}},
        {"12/31/2200", 127 * 512 + 12 * 32 + 31, {}}, // year held to the widest
        {"20/40/2000", 20 * 512 + 15 * 32 + 31, {}},  // month and day held too
        {"01-02-2000", 20 * 512 + 1 * 32 + 2, {}},    // separators unchecked
        {"ab/cd/2000", 20 * 512, {}},                 // month and day read leading numbers
        {"01/01/2044", 32801, {}},
        {"1/1/2006", -1, {kDateWarning}}, // length 8
        {"", -1, {kDateWarning}},
        {"01/01/20066", -1, {kDateWarning}},
        {"01/01/1979", -1, {kDateWarning}},
        {"01/01/0001", -1, {kDateWarning}},
        {"01/01/-123", -1, {kDateWarning}},
        {"01/01/abcd", -1, {kDateWarning, kTypeMismatch}},
        {"01/01/    ", -1, {kDateWarning, kTypeMismatch}},
    };
    for (const auto& c : cases) {
        Outcome p;
        EXPECT_EQ(packedDateStore(c.text, &p), c.expected) << c.text;
        EXPECT_EQ(texts(p), c.messages) << c.text;
        // A refused text is a warning; one that is no number at all is also
        // a type mismatch, which fails.
        EXPECT_EQ(p.status(), c.messages.size() > 1 ? 13 : 0) << c.text;
        // The first report may be looked at only when there is one; accepted texts leave the list
        // empty.
        if (!p.empty()) {
            EXPECT_EQ(p.reports()[0].icon, MessageIcon::Warning) << c.text;
        }
    }
}

TEST(PackedDate, EverySixteenBitValueSurvivesReadAndStore)
{
    // One Outcome serves all 65536 values, so a single refusal anywhere shows up in the check
    // after the loop.
    Outcome p;
    for (std::int32_t v = 0; v <= 65535; ++v) {
        const std::int16_t field = packed16(v);
        const std::string text = packedDateRead(field);
        // The signed field and the unsigned value hold the same 16 bits and must read as the same
        // text.
        ASSERT_EQ(packedDateRead(v), text);
        ASSERT_EQ(packed16(packedDateStore(text, &p)), field) << text;
    }
    EXPECT_TRUE(p.empty());
}

TEST(PackedTime, Reads)
{
    // The packed value is hours * 2048 + minutes * 32 + seconds / 2, so 12 reads as 24 seconds and
    // odd seconds cannot be held.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00:00:00"},  {23 * 2048 + 59 * 32 + 29, "23:59:58"},
        {12, "00:00:24"}, {65535, "31:63:62"}, // nothing is range checked
        {-1, "31:63:62"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(packedTimeRead(value), text) << value;
}

TEST(PackedTime, Stores)
{
    struct Case {
        const char* text;
        std::int32_t expected;
        const char* readBack;
    };
    // Seconds are halved with ties to even, then held to 29: 59 gives 29.5, which rounds to 30 and
    // drops to 29, read back as 58. Hours are held to 31 and minutes to 63. Unlike a date's year,
    // parts that are no numbers count as 0 without a message.
    const Case cases[] = {
        {"00:00:00", 0, "00:00:00"},
        {"12:30:25", 12 * 2048 + 30 * 32 + 12, "12:30:24"}, // 12.5 halves to the even 12
        {"12:30:27", 12 * 2048 + 30 * 32 + 14, "12:30:28"},
        {"23:59:59", 23 * 2048 + 59 * 32 + 29, "23:59:58"}, // never 23:59:60
        {"23:59:58", 23 * 2048 + 59 * 32 + 29, "23:59:58"},
        {"40:70:99", 31 * 2048 + 63 * 32 + 29, "31:63:58"},
        {"12.30.24", 12 * 2048 + 30 * 32 + 12, "12:30:24"},
        {"ab:cd:ef", 0, "00:00:00"},
    };
    for (const auto& c : cases) {
        Outcome p;
        const std::int32_t stored = packedTimeStore(c.text, &p);
        EXPECT_EQ(stored, c.expected) << c.text;
        // Narrowing first matters for late hours: 23:59:58 packs to 49021, which the field holds
        // as -16515, and reading must cope with that.
        EXPECT_EQ(packedTimeRead(packed16(stored)), c.readBack) << c.text;
        EXPECT_TRUE(p.empty()) << c.text;
    }
    // A length other than eight is what gets a time refused; these have 5, 0, 9 and 5 characters.
    for (const char* wrong : {"1:2:3", "", "12:30:245", "12:30"}) {
        Outcome p;
        EXPECT_EQ(packedTimeStore(wrong, &p), -1) << wrong;
        EXPECT_EQ(texts(p), std::vector<std::string>{kTimeWarning}) << wrong;
        ASSERT_EQ(p.reports().size(), 1u);
        EXPECT_EQ(p.reports()[0].icon, MessageIcon::Warning);
    }
}

TEST(PackedTime, EverySixteenBitValueSurvivesReadAndStore)
{
    for (std::int32_t v = 0; v <= 65535; ++v) {
        const std::int16_t field = packed16(v);
        // The low five bits count two-second steps. For v = 31 the time reads 00:00:62, and the
        // expected value is 31 - 31 + 29 = 29.
        const std::int32_t halves = v & 31;
        // 60 and 62 seconds are not seconds; they come back as 58.
        const std::int16_t expected = packed16(halves <= 29 ? v : v - halves + 29);
        // The null Outcome shows that a caller may go without messages.
        ASSERT_EQ(packed16(packedTimeStore(packedTimeRead(field), nullptr)), expected) << v;
    }
}

TEST(Packed16, GivesTheFieldValue)
{
    const std::pair<std::int32_t, std::int16_t> cases[] = {{0, 0},          {32767, 32767}, {32768, -32768},
                                                           {49021, -16515}, {65535, -1},    {-1, -1}};
    for (const auto& [packed, field] : cases)
        EXPECT_EQ(packed16(packed), field) << packed;
}

TEST(TextFields, EditorAndImporterPadding)
{
    // The editor form drops trailing blanks, puts one NUL after the text and fills with blanks. A
    // text that fills the field gets no NUL, and a longer one is cut. The importer form uses
    // blanks alone, so the two differ in stored bytes for the same text.
    EXPECT_EQ(editorText("abc  ", 6), "abc\0  "s);
    EXPECT_EQ(editorText(" a ", 4), " a\0 "s);
    EXPECT_EQ(editorText("", 3), "\0  "s);
    EXPECT_EQ(editorText("abc", 3), "abc");
    EXPECT_EQ(editorText("abcdef", 4), "abcd");
    EXPECT_EQ(importText("abc", 5), "abc  ");
    EXPECT_EQ(importText("abc  ", 5), "abc  ");
    EXPECT_EQ(importText("abcdef", 3), "abc");
}

} // namespace
