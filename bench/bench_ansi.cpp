// Rendering a full textblock (1999 characters of colour sequences, box
// drawing and line breaks) into the ANSI screen, against copying the same
// bytes into a screen-sized buffer, the least any renderer does.
#include "core/text/ansiscreen.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

using namespace gvt;

namespace {

// Builds the same text on every call, so both benchmarks work on identical bytes. The colour
// changes with each piece, and a line break follows every third one.
std::string fullTextblock()
{
    const char* colours[] = {"\x1b[1;31m", "\x1b[0;32m",    "\x1b[1;33m",
                             "\x1b[0;36m", "\x1b[1;37;44m", "\x1b[0m"};
    std::string t = "\x1b[2J";
    for (int i = 0; t.size() < 1999; ++i) {
        t += colours[i % 6];
        t += "\xC9\xCD\xCD\xBB The tale goes on, ";
        t += "\xB0\xB1\xB2\xDB";
        if (i % 3 == 2)
            t += "\r\n";
    }
    // The loop stops at the first length of 1999 or more, so the last piece may run over. The cut
    // gives the exact length, even in the middle of a sequence.
    t.resize(1999);
    return t;
}

void BM_AnsiRenderFullTextblock(benchmark::State& state)
{
    const std::string text = fullTextblock();
    AnsiScreen screen;
    for (auto _ : state) {
        screen.render(text);
        // Reading one cell back keeps the compiler from dropping the render as unused work.
        benchmark::DoNotOptimize(screen.cell(0, 0));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_AnsiRenderFullTextblock)->Unit(benchmark::kMicrosecond);

void BM_AnsiBaselineCopyIntoCells(benchmark::State& state)
{
    const std::string text = fullTextblock();
    std::array<AnsiCell, AnsiScreen::Columns * AnsiScreen::Rows * 4> cells{};
    for (auto _ : state) {
        // Clearing the cells is part of the timed work, since each rendered text also starts with
        // the erase-display sequence.
        cells.fill(AnsiCell{});
        std::size_t at = 0;
        for (char c : text)
            cells[at++ % cells.size()].code = static_cast<std::uint8_t>(c);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_AnsiBaselineCopyIntoCells)->Unit(benchmark::kMicrosecond);

} // namespace
