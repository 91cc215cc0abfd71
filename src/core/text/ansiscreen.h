#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gvt {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// One character cell of the screen. A cell nothing was drawn into since the
// screen was last cleared is empty and shows the black screen.
struct AnsiCell {
    std::uint8_t code = 0; // the byte drawn, in code page 437
    bool filled = false;
    Rgb fg;
    Rgb bg;
};

// The game's ANSI terminal as a grid of cells: a character at a time, with
// control characters and escape sequences, drawn in the colours of the
// current codes. 80 columns; 25 rows on screen, and rows below the screen
// that line feeds and wraps reach (the screen never scrolls). Cursor moves
// stay on the screen.
//
// The saved cursor position and the tab stops live across renders; a render
// clears the screen, the cursor, the colour codes and the bold flag.
class AnsiScreen {
  public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;
    // Rows kept below the screen; what lands further down is not kept.
    static constexpr int MaxRows = 2048;
    static constexpr int MaxTabStops = 20;
    static constexpr std::size_t MaxSequence = 15;

    AnsiScreen();

    // The opening reset: a black screen, codes 32 on 40, drawing colours
    // green on black.
    void open();
    // Clears the screen and state a render starts from, then feeds `text`.
    void render(std::string_view text);
    void beginRender();
    // The renderer's single entry for a character code.
    void processChar(std::uint8_t code);
    void feed(std::string_view text)
    {
        for (char c : text)
            processChar(static_cast<std::uint8_t>(c));
    }

    // Typing in the window: arrow keys move within the screen, Delete draws
    // a space without moving, a click puts the cursor on a cell.
    void moveCursor(int dx, int dy);
    void deleteAtCursor();
    void placeCursor(int column, int row);

    int cursorX() const { return m_x; }
    int cursorY() const { return m_y; }
    int savedX() const { return m_savedX; }
    int savedY() const { return m_savedY; }
    // Rows that hold cells: at least the screen's 25.
    int rowCount() const { return static_cast<int>(m_cells.size() / Columns); }
    // The cell, or an empty one outside the rows kept.
    const AnsiCell& cell(int column, int row) const;
    const std::vector<int>& tabStops() const { return m_tabStops; }
    int foregroundCode() const { return m_fgCode; }
    int backgroundCode() const { return m_bgCode; }
    bool bold() const { return m_bold; }
    bool inSequence() const { return m_inSequence; }
    // How many bells the text rang since the count was last taken.
    int takeBells();

    static Rgb foreground(int code, bool bold);
    static Rgb background(int code);
    static constexpr Rgb Black{0, 0, 0};
    static constexpr Rgb InitialForeground{0, 128, 0};

  private:
    void clear();
    void newLine();
    void draw(std::uint8_t code);
    void put(int column, int row, std::uint8_t code, Rgb fg, Rgb bg);
    void erase(int row, int fromColumn, int toColumn);
    void clampCursor();
    void single(std::uint8_t c);
    void sequence(std::uint8_t c);
    void command(char letter);
    void graphicRendition();
    void tab();

    std::vector<AnsiCell> m_cells;
    int m_x = 0, m_y = 0;
    int m_savedX = 0, m_savedY = 0;
    int m_fgCode = 32, m_bgCode = 40;
    bool m_bold = false;
    Rgb m_drawFg = InitialForeground, m_drawBg = Black;
    bool m_inSequence = false;
    std::array<char, MaxSequence + 1> m_seq{};
    std::size_t m_seqLength = 0;
    std::vector<int> m_tabStops;
    int m_bells = 0;
};

} // namespace gvt
