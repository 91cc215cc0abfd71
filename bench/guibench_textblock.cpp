// Moving to the next textblock in the Textblock editor with the preview open,
// on the full-size world (the row saved, the next one read, shown, and drawn
// in the preview), against the record manager alone reading the next row.
#include "benchworld.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "gui/registerwindows.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"
#include "support/unannounced.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

using namespace gvt;

namespace {

struct OpenTextblocks {
    Settings settings{bench::settingsFile(), bench::settingsFile().parent_path().string() + "/",
                      bench::worldFolder()};
    ScriptedPrompter prompter;
    AbilityDatabase abilities;
    Game game{settings, prompter};
    MainWindow window{game, prompter};
    OpenTextblocks()
    {
        attachAbilityDatabase(game, abilities);
        game.openAll();
        registerAllWindows(window);
        window.resize(1400, 1000);
        window.show();
    }
    ~OpenTextblocks()
    {
        window.UnloadAllExcept(QStringLiteral("none"));
        game.closeAll();
    }
};

void BM_TextblockNextWithPreview(benchmark::State& state)
{
    OpenTextblocks g;
    QWidget* editor = g.window.openWindow(QStringLiteral("frmTextblock"));
    auto* next = editor->findChild<QAbstractButton*>(QStringLiteral("cmdNext"));
    auto* first = editor->findChild<QAbstractButton*>(QStringLiteral("cmdFirst"));
    QWidget* preview = g.window.window(QStringLiteral("frmPreview"));
    if (!preview) {
        state.SkipWithError("the preview did not open");
        return;
    }
    int moved = 0;
    for (auto _ : state) {
        next->click();
        // The preview's repaint is part of the move.
        preview->repaint();
        if (++moved % 3000 == 0) {
            state.PauseTiming();
            first->click();
            state.ResumeTiming();
        }
    }
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_TextblockNextWithPreview)->Unit(benchmark::kMillisecond);

// The same move with the preview closed: what the preview adds.
void BM_TextblockNextWithoutPreview(benchmark::State& state)
{
    OpenTextblocks g;
    QWidget* editor = g.window.openWindow(QStringLiteral("frmTextblock"));
    g.window.closeWindow(QStringLiteral("frmPreview"));
    auto* next = editor->findChild<QAbstractButton*>(QStringLiteral("cmdNext"));
    auto* first = editor->findChild<QAbstractButton*>(QStringLiteral("cmdFirst"));
    int moved = 0;
    for (auto _ : state) {
        next->click();
        if (++moved % 3000 == 0) {
            state.PauseTiming();
            first->click();
            state.ResumeTiming();
        }
    }
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_TextblockNextWithoutPreview)->Unit(benchmark::kMillisecond);

void BM_TextblockNextRecordManagerOnly(benchmark::State& state)
{
    OpenTextblocks g;
    DatFile& f = g.game.file(FileId::Textblock);
    f.call(g.game.recordManager(), op::GetFirst);
    for (auto _ : state) {
        if (f.call(g.game.recordManager(), op::GetNext) != status::Ok)
            f.call(g.game.recordManager(), op::GetFirst);
        benchmark::DoNotOptimize(f.buffer.data());
    }
}
BENCHMARK(BM_TextblockNextRecordManagerOnly)->Unit(benchmark::kMillisecond);

// The record manager doing the move's file work alone: the shown row fetched
// again by its key and written back unchanged, then the next one read.
void BM_TextblockSaveAndNextRecordManagerOnly(benchmark::State& state)
{
    OpenTextblocks g;
    RecordManager& rm = g.game.recordManager();
    DatFile& f = g.game.file(FileId::Textblock);
    f.call(rm, op::GetFirst);
    for (auto _ : state) {
        std::array<std::uint8_t, 255> key{};
        std::copy_n(f.buffer.begin(), 20, key.begin());
        f.call(rm, op::GetEqual, key.data(), 255);
        gvt::test::writeUnannounced(rm, f, op::Update);
        if (f.call(rm, op::GetNext) != status::Ok)
            f.call(rm, op::GetFirst);
        benchmark::DoNotOptimize(f.buffer.data());
    }
}
BENCHMARK(BM_TextblockSaveAndNextRecordManagerOnly)->Unit(benchmark::kMillisecond);

} // namespace
