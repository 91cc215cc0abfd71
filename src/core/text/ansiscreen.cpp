/*
 * Emulates a text terminal: bytes go in one at a time through processChar and come out as a grid
 * of coloured cells. A byte is drawn, moves the cursor or, after an escape, is gathered in m_seq
 * until a letter ends the sequence and command carries it out. Line breaks can take the cursor
 * below the Rows of the screen, and put grows the grid up to MaxRows, while cursor commands clamp
 * back to the screen. Tab stops, the saved cursor and the bell count carry over from one render to
 * the next.
 */
#include "core/text/ansiscreen.h"

#include <algorithm>
#include <utility>

namespace gvt {

namespace {

// Indexed by colour code minus 30, or minus 40 for kBack: code 31 gives entry 1, {128, 0, 0}, and
// {255, 0, 0} in bold.
constexpr Rgb kNormal[8] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                            {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192}};
constexpr Rgb kBold[8] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
// Differs from kNormal only in its last entry, so code 37 text on a code 47 background still shows
// as two different greys.
constexpr Rgb kBack[8] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                          {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {168, 168, 168}};

// Numbers in sequences stop growing here: far beyond any screen position or
// rendition, and no overflow however many digits come.
constexpr int NumberCap = 99999;

// Letters end a sequence: A-Z, a-z and the letters of the Western code page
// the game's sysops ran.
bool isLetter(std::uint8_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
    case 0xAA:
    case 0xB5:
    case 0xBA:
        return true;
    default:
        // From 0xC0 up everything is a letter except 0xD7 and 0xF7, the multiplication and
        // division signs. Such letters end a sequence too, but command does nothing for them.
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at `at` (digits up to the first other character);
// none gives 0. Moves `at` past the digits.
int numberAt(const char* text, std::size_t length, std::size_t& at)
{
    int n = 0;
    while (at < length && isDigit(text[at])) {
        // Capped at every digit, so the largest intermediate value is 99999 * 10 + 9, well within
        // an int.
        n = std::min(NumberCap, n * 10 + (text[at] - '0'));
        ++at;
    }
    return n;
}

} // namespace

AnsiScreen::AnsiScreen()
{
    // Stops every eighth column, as a terminal starts with.
    for (int c = 8; c < Columns; c += 8)
        m_tabStops.push_back(c);
    open();
}

Rgb AnsiScreen::foreground(int code, bool bold)
{
    const int i = std::clamp(code - 30, 0, 7);
    return bold ? kBold[i] : kNormal[i];
}

Rgb AnsiScreen::background(int code)
{
    return kBack[std::clamp(code - 40, 0, 7)];
}

const AnsiCell& AnsiScreen::cell(int column, int row) const
{
    // One shared blank cell answers for every position outside the grid, so callers need no bounds
    // check. A reference to a real cell lasts only until the grid is resized or cleared.
    static const AnsiCell empty;
    if (column < 0 || column >= Columns || row < 0 || row >= rowCount())
        return empty;
    return m_cells[static_cast<std::size_t>(row) * Columns + static_cast<std::size_t>(column)];
}

int AnsiScreen::takeBells()
{
    return std::exchange(m_bells, 0);
}

void AnsiScreen::open()
{
    m_fgCode = 32;
    m_bgCode = 40;
    m_drawFg = InitialForeground;
    m_drawBg = Black;
    clear();
}

void AnsiScreen::clear()
{
    // Also drops the rows that put added below the screen. Colours are not touched.
    m_cells.assign(static_cast<std::size_t>(Rows) * Columns, AnsiCell{});
    m_x = m_y = 0;
}

void AnsiScreen::beginRender()
{
    clear();
    m_fgCode = 32;
    m_bgCode = 40;
    m_bold = false;
    // A text that ended inside a sequence does not swallow the next one.
    m_inSequence = false;
    m_seqLength = 0;
}

void AnsiScreen::render(std::string_view text)
{
    beginRender();
    feed(text);
}

void AnsiScreen::processChar(std::uint8_t code)
{
    // Inside a sequence every byte belongs to it, line breaks and bells included. That is why byte
    // 8 is ignored below but moves the cursor back when it follows an escape.
    if (m_inSequence) {
        sequence(code);
        return;
    }
    switch (code) {
    case 0:
    case 8:
        break;
    case 7:
        ++m_bells;
        break;
    case 9:
        tab();
        break;
    // Each of these codes is a full line break, so a CR LF pair that reaches this point moves down
    // two rows.
    case 10:
    case 11:
    case 12:
    case 13:
        newLine();
        break;
    case 27:
        m_inSequence = true;
        m_seqLength = 0;
        break;
    default:
        draw(code);
        break;
    }
}

void AnsiScreen::newLine()
{
    m_x = 0;
    // The row stops counting far below the last storable one, which keeps it from overflowing on
    // endless text; put ignores rows from MaxRows on.
    if (m_y < MaxRows * 1000)
        ++m_y;
}

void AnsiScreen::put(int column, int row, std::uint8_t code, Rgb fg, Rgb bg)
{
    if (column < 0 || column >= Columns || row < 0 || row >= MaxRows)
        return;
    // The grid grows by whole rows and only when a cell is written, so moving the cursor alone
    // adds none.
    const auto need = static_cast<std::size_t>(row + 1) * Columns;
    if (m_cells.size() < need)
        m_cells.resize(need);
    AnsiCell& c = m_cells[static_cast<std::size_t>(row) * Columns + static_cast<std::size_t>(column)];
    c.code = code;
    c.filled = true;
    c.fg = fg;
    c.bg = bg;
}

void AnsiScreen::draw(std::uint8_t code)
{
    // Colours are worked out from the codes and bold for each character and stay in m_drawFg and
    // m_drawBg, where erase picks them up.
    m_drawFg = foreground(m_fgCode, m_bold);
    m_drawBg = background(m_bgCode);
    put(m_x, m_y, code, m_drawFg, m_drawBg);
    // Wraps right after the last column is filled, so a line break that follows a full row leaves
    // an empty one.
    if (m_x >= Columns - 1)
        newLine();
    else
        ++m_x;
}

// Paints blanks in the drawing colours as they stand; a new colour code affects them only after
// the next character is drawn. Both columns are included.
void AnsiScreen::erase(int row, int fromColumn, int toColumn)
{
    for (int c = fromColumn; c <= toColumn; ++c)
        put(c, row, ' ', m_drawFg, m_drawBg);
}

void AnsiScreen::clampCursor()
{
    m_x = std::clamp(m_x, 0, Columns - 1);
    m_y = std::clamp(m_y, 0, Rows - 1);
}

void AnsiScreen::moveCursor(int dx, int dy)
{
    m_x += dx;
    // Starting from Rows at most keeps the sum small; a cursor far below the screen counts as just
    // under it.
    m_y = std::min(m_y, Rows) + dy;
    clampCursor();
}

void AnsiScreen::placeCursor(int column, int row)
{
    m_x = column;
    m_y = row;
    clampCursor();
}

void AnsiScreen::deleteAtCursor()
{
    m_drawFg = foreground(m_fgCode, m_bold);
    m_drawBg = background(m_bgCode);
    put(m_x, m_y, ' ', m_drawFg, m_drawBg);
}

void AnsiScreen::tab()
{
    // Takes the first stop to the right, which relies on the list being ascending. With no stop
    // left, the cursor goes to the last column.
    for (int stop : m_tabStops)
        if (stop > m_x) {
            m_x = std::min(stop, Columns - 1);
            return;
        }
    m_x = Columns - 1;
}

void AnsiScreen::single(std::uint8_t c)
{
    switch (c) {
    case 8:
        m_x = std::max(0, m_x - 1);
        clampCursor();
        break;
    // The position is saved and restored without clamping, so it may lie below the screen. ESC 7
    // and ESC 8 share it with the s, l, u and h commands.
    case '7':
        m_savedX = m_x;
        m_savedY = m_y;
        break;
    case '8':
        m_x = m_savedX;
        m_y = m_savedY;
        break;
    case 'D':
        m_y = std::min(m_y, Rows) + 1;
        clampCursor();
        break;
    case 'E':
        m_y = std::min(m_y, Rows) + 1;
        m_x = 0;
        clampCursor();
        break;
    case 'H':
        // Refuses duplicates and limits the list; inserting at upper_bound keeps the ascending
        // order that tab needs.
        if (static_cast<int>(m_tabStops.size()) < MaxTabStops &&
            std::find(m_tabStops.begin(), m_tabStops.end(), m_x) == m_tabStops.end()) {
            m_tabStops.insert(std::upper_bound(m_tabStops.begin(), m_tabStops.end(), m_x), m_x);
        }
        break;
    case 'M':
        m_y -= 1;
        clampCursor();
        break;
    default:
        break;
    }
}

void AnsiScreen::sequence(std::uint8_t c)
{
    // Only these four characters open a longer sequence. Any other byte after the escape, even a
    // letter, is complete in itself and goes to single.
    if (m_seqLength == 0 && c != '[' && c != '(' && c != ')' && c != '#') {
        m_inSequence = false;
        single(c);
        return;
    }
    if (!isLetter(c)) {
        if (m_seqLength >= MaxSequence) {
            // Sixteen characters without a letter: not a sequence after all.
            m_inSequence = false;
            m_seqLength = 0;
            return;
        }
        m_seq[m_seqLength++] = static_cast<char>(c);
        return;
    }
    m_inSequence = false;
    // The length is reset only afterwards, because command and graphicRendition still read it.
    command(static_cast<char>(c));
    m_seqLength = 0;
}

void AnsiScreen::command(char letter)
{
    // The text after the opening character, without the final letter.
    const char* text = m_seq.data();
    const std::size_t length = m_seqLength;
    std::size_t at = 1;
    // Parsing starts at 1 because m_seq[0] is the opening character. For "[12;40H", n is 12 and m
    // is 40, which puts the cursor on row 11, column 39, counted from 0. In "[H" both are 0 and
    // the resulting -1 is clamped to 0.
    const int n = numberAt(text, length, at);
    int m = 0;
    for (std::size_t i = 1; i < length; ++i)
        if (text[i] == ';') {
            std::size_t after = i + 1;
            m = numberAt(text, length, after);
            break;
        }
    // A missing or zero count means one step.
    const int k = n == 0 ? 1 : n;
    // Every vertical move, from a row below the screen too, moves first and
    // then stops at the edge, as ESC M and ESC D do. (Down from below the
    // screen ends on the last row whatever k is; starting there keeps the
    // sum in range.)
    switch (letter) {
    case 'A':
        // From row Rows + 5 with k = 3 this gives Rows + 2, which clamps to the last row.
        m_y -= k;
        clampCursor();
        break;
    case 'B':
        m_y = std::min(m_y, Rows) + k;
        clampCursor();
        break;
    case 'C':
        m_x += k;
        clampCursor();
        break;
    case 'D':
        m_x -= k;
        clampCursor();
        break;
    case 'H':
    case 'f':
        m_y = n - 1;
        m_x = m - 1;
        clampCursor();
        break;
    case 'J':
        // Wiping from the home position is the same as a full clear, which also shrinks the grid.
        // The other forms overwrite with blanks and keep the rows below the screen; the upward one
        // stops at MaxRows - 1, as the cursor may be far beyond it.
        if ((n == 0 && m_x == 0 && m_y == 0) || n == 2) {
            clear();
        } else if (n == 0) {
            erase(m_y, m_x, Columns - 1);
            for (int r = m_y + 1; r < rowCount(); ++r)
                erase(r, 0, Columns - 1);
        } else if (n == 1) {
            for (int r = 0; r <= std::min(m_y, MaxRows - 1); ++r)
                erase(r, 0, Columns - 1);
        }
        break;
    case 'K':
        if (n == 0)
            erase(m_y, m_x, Columns - 1);
        else if (n == 1 || n == 2)
            erase(m_y, 0, Columns - 1);
        break;
    case 'g':
        m_tabStops.clear();
        break;
    case 's':
    case 'l':
        m_savedX = m_x;
        m_savedY = m_y;
        break;
    case 'u':
    case 'h':
        m_x = m_savedX;
        m_y = m_savedY;
        break;
    case 'm':
        graphicRendition();
        break;
    default:
        break;
    }
}

void AnsiScreen::graphicRendition()
{
    const char* text = m_seq.data();
    const std::size_t length = m_seqLength;
    // Works through the elements from left to right: "[1;31m" turns bold on and sets m_fgCode to
    // 31, so the next character is drawn in kBold[1]. Codes not handled here are skipped.
    std::size_t at = 1;
    for (;;) {
        // An empty element counts as 0, so "[m" and "[;1m" start with one.
        const int v = numberAt(text, length, at);
        switch (v) {
        case 0:
            m_bold = false;
            break;
        case 1:
            m_bold = true;
            break;
        case 7:
            m_drawFg = Black;
            m_drawBg = InitialForeground;
            break;
        case 8:
            m_drawFg = Black;
            m_drawBg = Black;
            break;
        default:
            if (v >= 30 && v <= 37)
                m_fgCode = v;
            else if (v >= 40 && v <= 47)
                m_bgCode = v;
            break;
        }
        // Passes over anything that is not a digit up to the next semicolon. A trailing semicolon
        // leaves one more empty element, so "[1;m" sets bold and clears it again.
        while (at < length && text[at] != ';')
            ++at;
        if (at >= length)
            break;
        ++at;
    }
}

} // namespace gvt
