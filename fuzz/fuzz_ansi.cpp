// Arbitrary bytes through the ANSI screen, rendered twice (saved position and
// tab stops carry over) and typed on: the cursor and every cell stay in
// bounds, and the same text renders the same screen.
#include "core/text/ansiscreen.h"
#include "core/text/questfile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

[[noreturn]] void fail()
{
    __builtin_trap();
}

void check(const gvt::AnsiScreen& s)
{
    if (s.cursorX() < 0 || s.cursorX() >= gvt::AnsiScreen::Columns || s.cursorY() < 0)
        fail();
    if (s.rowCount() < gvt::AnsiScreen::Rows || s.rowCount() > gvt::AnsiScreen::MaxRows)
        fail();
    if (s.tabStops().size() > 20 + 9)
        fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    gvt::AnsiScreen s;
    s.render(text);
    check(s);
    const int rows = s.rowCount();
    const int x = s.cursorX(), y = s.cursorY();
    gvt::AnsiScreen again;
    again.render(text);
    if (again.rowCount() != rows || again.cursorX() != x || again.cursorY() != y)
        fail();
    s.render(text);
    check(s);
    s.moveCursor(-1, 1);
    s.deleteAtCursor();
    s.placeCursor(static_cast<int>(size), -static_cast<int>(size));
    check(s);
    // The quest file parser takes the same bytes.
    const auto nodes = gvt::parseQuestFile(text);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= static_cast<int>(i) || (i > 0 && nodes[i].parent < 0))
            fail();
    gvt::questDetails(text, static_cast<int>(size % 7));
    return 0;
}
