/*
 * Pins how AnsiScreen turns a text with ANSI escape sequences into coloured cells, and how some
 * CP437 codes map to Unicode glyphs. Many rules sit in one table: each text draws an x, which must
 * land in the given cell with the given colour on black. The other screen tests call one object
 * several times, which shows what a render clears and what it carries over. The screen is 80
 * columns by 25 rows, but text may run on below it.
 */
#include "core/text/ansiscreen.h"
#include "core/text/cp437glyphs.h"

#include <gtest/gtest.h>

#include <string>

using namespace gvt;

namespace {

// Kept apart from the text after it, because a hex escape takes in all hex digits that follow:
// written as one literal, \x1bcx would read 1bc as a single character.
const std::string ESC = "\x1b";

struct Drawn {
    int column, row;
    char code;
    Rgb fg;
};

Rgb rgb(int r, int g, int b)
{
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

// What a text draws: the first character cell holding `code`, with its colour.
struct SequenceCase {
    const char* name;
    std::string text;
    Drawn expected;
};

} // namespace

TEST(AnsiScreen, SequencesDrawTheNextCharacterWhereAndHowThePreviewShows)
{
    const Rgb green = rgb(0, 128, 0);
    // Sequences count from 1 and cells from 0, so 10;5H lands in column 4 of row 9. Thirty line
    // feeds put the cursor on row 30, below the screen: A then goes to 29 and is cut to 24, while
    // 10A reaches 20 and stays. Eleven digits and ;31m make the 15 characters that still count as
    // a sequence. The text with a NUL is given its length, 4, as it would otherwise end at the
    // NUL.
    const SequenceCase cases[] = {
        {"plain text starts green at the top left", "x", {0, 0, 'x', green}},
        {"0;32 normal green", ESC + "[0;32mx", {0, 0, 'x', green}},
        {"1;32 bright green", ESC + "[1;32mx", {0, 0, 'x', rgb(0, 255, 0)}},
        {"32;1 bright green too", ESC + "[32;1mx", {0, 0, 'x', rgb(0, 255, 0)}},
        {"reset keeps the colour code", ESC + "[1;31m" + ESC + "[0mx", {0, 0, 'x', rgb(128, 0, 0)}},
        {"empty rendition is 0", ESC + "[1;31m" + ESC + "[mx", {0, 0, 'x', rgb(128, 0, 0)}},
        {"empty element counts as 0", ESC + "[1;31;mx", {0, 0, 'x', rgb(128, 0, 0)}},
        {"1;30 dark gray", ESC + "[1;30mx", {0, 0, 'x', rgb(128, 128, 128)}},
        {"37 light gray", ESC + "[37mx", {0, 0, 'x', rgb(192, 192, 192)}},
        {"rendition beyond 255 changes nothing", ESC + "[31;999;1mx", {0, 0, 'x', rgb(255, 0, 0)}},
        {"fourteen digits saturate", ESC + "[99999999999999Cx", {79, 0, 'x', green}},
        {"10;5H row 9 column 4", ESC + "[10;5Hx", {4, 9, 'x', green}},
        {"99;99H stops at the corner", ESC + "[99;99Hx", {79, 24, 'x', green}},
        {"H alone homes", "abc" + ESC + "[Hx", {0, 0, 'x', green}},
        {"f as H", ESC + "[3;7fx", {6, 2, 'x', green}},
        {"C moves right", ESC + "[5Cx", {5, 0, 'x', green}},
        {"C stops at column 79", ESC + "[200Cx", {79, 0, 'x', green}},
        {"D stops at column 0", "ab" + ESC + "[9Dx", {0, 0, 'x', green}},
        {"0 counts as 1", "ab" + ESC + "[0Dx", {1, 0, 'x', green}},
        {"B stops at row 24", ESC + "[40Bx", {0, 24, 'x', green}},
        {"A stops at row 0", "\n\n" + ESC + "[9Ax", {0, 0, 'x', green}},
        // From below the screen every move goes first and then stops at the edge.
        {"A from below the screen stops at row 24", std::string(30, '\n') + ESC + "[Ax", {0, 24, 'x', green}},
        {"ESC M from below the screen as A", std::string(30, '\n') + ESC + "Mx", {0, 24, 'x', green}},
        {"10A from row 30 reaches row 20", std::string(30, '\n') + ESC + "[10Ax", {0, 20, 'x', green}},
        {"ESC D stops at row 24", std::string(30, '\n') + ESC + "Dx", {0, 24, 'x', green}},
        {"ESC M stops at row 0", ESC + "Mx", {0, 0, 'x', green}},
        {"ESC E next line", "ab" + ESC + "Ex", {0, 1, 'x', green}},
        {"ESC backspace", "ab" + ESC + "\x08x", {1, 0, 'x', green}},
        {"LF new line", "ab\nx", {0, 1, 'x', green}},
        {"CR new line", "ab\rx", {0, 1, 'x', green}},
        {"CR LF two rows", "ab\r\nx", {0, 2, 'x', green}},
        {"30 line feeds reach row 30", std::string(30, '\n') + "x", {0, 30, 'x', green}},
        {"wrap at 80", std::string(80, 'a') + "x", {0, 1, 'x', green}},
        {"BS and NUL do nothing", std::string("a\x08\0x", 4), {1, 0, 'x', green}},
        {"15 characters still a sequence",
         ESC + "[" + std::string(11, '1') + ";31mx",
         {0, 0, 'x', rgb(128, 0, 0)}},
        {"16 characters dropped, the rest drawn", ESC + "[" + std::string(15, '1') + "x", {0, 0, 'x', green}},
        {"single-character sequence swallowed", ESC + "cx", {0, 0, 'x', green}},
        {"save and restore", "ab" + ESC + "[s" + "cd" + ESC + "[ux", {2, 0, 'x', green}},
        {"ESC 7 and ESC 8", "\nab" + ESC + "7\n\n" + ESC + "8x", {2, 1, 'x', green}},
        {"tab to the next stop of eight", "ab\tx", {8, 0, 'x', green}},
        {"tab past the last stop goes to 79", std::string(75, ' ') + "\tx", {79, 0, 'x', green}},
        {"tab stops cleared", ESC + "[3g\tx", {79, 0, 'x', green}},
        {"recorded tab stop", ESC + "[3g" + "abc" + ESC + "H\r\tx", {3, 1, 'x', green}},
        {"2J clears and homes", "abc\n" + ESC + "[2Jx", {0, 0, 'x', green}},
        {"J at home clears", ESC + "[Jx", {0, 0, 'x', green}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new screen for each case, since saved position and tab stops outlive a render and
        // would leak into the next text.
        AnsiScreen s;
        s.render(c.text);
        const AnsiCell& cell = s.cell(c.expected.column, c.expected.row);
        EXPECT_TRUE(cell.filled);
        EXPECT_EQ(cell.code, static_cast<std::uint8_t>(c.expected.code));
        EXPECT_EQ(cell.fg, c.expected.fg);
        EXPECT_EQ(cell.bg, rgb(0, 0, 0));
    }
}

TEST(AnsiScreen, BackgroundsAndErasures)
{
    AnsiScreen s;
    s.render(ESC + "[44mab" + ESC + "[1;47mc");
    EXPECT_EQ(s.cell(0, 0).bg, rgb(0, 0, 128));
    // Background 47 is 168 here, where the foreground code 37 gives 192.
    EXPECT_EQ(s.cell(2, 0).bg, rgb(168, 168, 168));
    EXPECT_EQ(s.cell(2, 0).fg, rgb(0, 255, 0));

    // Erasing uses the colours the last character was drawn in.
    s.render(ESC + "[41mx" + ESC + "[K");
    EXPECT_EQ(s.cell(1, 0).code, ' ');
    EXPECT_EQ(s.cell(79, 0).bg, rgb(128, 0, 0));
    // K stays within its row; the row below has not been touched and so is not filled.
    EXPECT_FALSE(s.cell(0, 1).filled);

    // 7 swaps the initial pair for the erasure; the next character is drawn
    // in the codes' colours again.
    s.render("a" + ESC + "[7m" + ESC + "[2K" + "b");
    EXPECT_EQ(s.cell(40, 0).bg, rgb(0, 128, 0));
    EXPECT_EQ(s.cell(1, 0).code, 'b');
    EXPECT_EQ(s.cell(1, 0).bg, rgb(0, 0, 0));
    s.render("a" + ESC + "[41m" + ESC + "[8m" + ESC + "[K");
    EXPECT_EQ(s.cell(5, 0).bg, rgb(0, 0, 0));
    // An erased black cell still counts as filled, which sets it apart from one nothing has
    // touched.
    EXPECT_TRUE(s.cell(5, 0).filled);

    // J from inside the screen erases to the end; 1J erases the rows above.
    s.render("aaa\nbbb\nccc" + ESC + "[2;2H" + ESC + "[J");
    // 2;2H is column 1 of row 1, so the b in column 0 stands before the cursor and survives.
    EXPECT_EQ(s.cell(0, 1).code, 'b');
    EXPECT_EQ(s.cell(1, 1).code, ' ');
    EXPECT_EQ(s.cell(0, 2).code, ' ');
    EXPECT_EQ(s.cell(0, 0).code, 'a');
    s.render("aaa\nbbb\nccc" + ESC + "[2;2H" + ESC + "[1J");
    EXPECT_EQ(s.cell(0, 0).code, ' ');
    // The cursor is in column 1, yet column 2 is cleared as well: 1J also takes the cursor's row
    // to the right of it.
    EXPECT_EQ(s.cell(2, 1).code, ' ');
    EXPECT_EQ(s.cell(0, 2).code, 'c');
    s.render("aaa" + ESC + "[1;2H" + ESC + "[1K");
    EXPECT_EQ(s.cell(2, 0).code, ' ');
}

TEST(AnsiScreen, RenderResetsScreenAndColoursButKeepsSavedPositionAndTabStops)
{
    AnsiScreen s;
    // Saves column 3 of row 2, clears the tab stops, moves on to column 8, draws q there and
    // records a stop at 9. The next render restores the position, draws x, takes CR as a new line
    // and tabs to 9, so y lands in column 9 of row 3.
    s.render("\n\nabc" + ESC + "[s" + ESC + "[1;31m" + ESC + "[3g" + ESC + "[5Cq" + ESC + "H");
    EXPECT_EQ(s.savedX(), 3);
    EXPECT_EQ(s.savedY(), 2);
    s.render(ESC + "[ux\r\ty");
    EXPECT_FALSE(s.cell(0, 2).filled);
    EXPECT_EQ(s.cell(3, 2).code, 'x');
    EXPECT_EQ(s.cell(3, 2).fg, rgb(0, 128, 0));
    EXPECT_EQ(s.cell(9, 3).code, 'y');
    EXPECT_EQ(s.tabStops(), std::vector<int>{9});
    // A text ending inside a sequence does not swallow the next text.
    s.render("a" + ESC + "[1;3");
    s.render("b");
    EXPECT_EQ(s.cell(0, 0).code, 'b');
}

TEST(AnsiScreen, RowsBelowTheScreenAreKeptUpToTheLimit)
{
    AnsiScreen s;
    s.render(std::string(30, '\n') + "x");
    EXPECT_EQ(s.rowCount(), 31);
    EXPECT_EQ(s.cursorY(), 30);
    // The x falls on row 5000, beyond the limit, and is dropped: the row count stops at MaxRows
    // while the cursor still counts on.
    s.render(std::string(5000, '\n') + "x" + ESC + "[J" + ESC + "[1J");
    EXPECT_EQ(s.rowCount(), AnsiScreen::MaxRows);
    EXPECT_FALSE(s.cell(0, 5000).filled);
    EXPECT_EQ(s.cursorY(), 5000);
    s.processChar('\x1b');
    s.processChar('[');
    s.processChar('A');
    EXPECT_EQ(s.cursorY(), 24); // moved up one, then stopped at the last row
}

TEST(AnsiScreen, TypingAndClicking)
{
    AnsiScreen s;
    s.render("");
    s.moveCursor(-1, -1);
    EXPECT_EQ(s.cursorX(), 0);
    EXPECT_EQ(s.cursorY(), 0);
    s.placeCursor(100, 100);
    EXPECT_EQ(s.cursorX(), 79);
    EXPECT_EQ(s.cursorY(), 24);
    s.moveCursor(0, 1);
    EXPECT_EQ(s.cursorY(), 24);
    s.deleteAtCursor();
    EXPECT_EQ(s.cell(79, 24).code, ' ');
    EXPECT_EQ(s.cursorX(), 79);
    s.processChar(7);
    s.processChar(7);
    // 7 is the bell character. Taking the count also clears it, so the same bells are not reported
    // twice.
    EXPECT_EQ(s.takeBells(), 2);
    EXPECT_EQ(s.takeBells(), 0);
}

TEST(Cp437Glyphs, BoxBlocksAndFaces)
{
    EXPECT_EQ(cp437Glyph(176), U'\u2591');
    EXPECT_EQ(cp437Glyph(177), U'\u2592');
    EXPECT_EQ(cp437Glyph(178), U'\u2593');
    EXPECT_EQ(cp437Glyph(219), U'\u2588');
    EXPECT_EQ(cp437Glyph(201), U'\u2554');
    EXPECT_EQ(cp437Glyph(205), U'\u2550');
    EXPECT_EQ(cp437Glyph(196), U'\u2500');
    // Code 1 is a control character in ASCII but has a face as its CP437 glyph.
    EXPECT_EQ(cp437Glyph(1), U'\u263A');
    EXPECT_EQ(cp437Glyph('A'), U'A');
    // U+2588 lies above U+07FF and takes three bytes in UTF-8, while a plain letter stays one.
    EXPECT_EQ(utf8Of(U'\u2588'), "\xE2\x96\x88");
    EXPECT_EQ(utf8Of(U'A'), "A");
}
