// Opening the Item editor on the full-size world (the list of every item
// filled and the first item shown) against raw SQLite reading the same rows.
#include "benchwindow.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/editing/listsession.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/editors/item/itemeditor.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gvt;

namespace {

using OpenGame = bench::OpenWindowWorld;

void BM_ItemEditorOpen(benchmark::State& state)
{
    // Opened once for all iterations, so starting the game and the window isn't part of the
    // result.
    OpenGame g;
    for (auto _ : state) {
        // Constructing the editor is the whole of the timed work; its deletion falls in the pause.
        auto* editor = new ItemEditor(g.game, g.window);
        benchmark::DoNotOptimize(editor);
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
    // The prompter collects messages instead of waiting for an answer. Any message at all fails
    // the benchmark, with the first one as the reason.
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_ItemEditorOpen)->Unit(benchmark::kMillisecond);

// The record part alone: every item read through the record manager into list entries.
class NoView : public ListView {
  public:
    // Keeps just the number of entries, so the cost of filling a list widget stays out of the
    // measurement.
    void setEntries(const std::vector<ListEntry>& e) override { count = e.size(); }
    int selectedIndex() const override { return -1; }
    void setSelectedIndex(int) override {}
    bool jumpToLast() const override { return false; }
    void showRecord(const WorkingRecord&) override {}
    void copyToRecord(WorkingRecord&) override {}
    std::size_t count = 0;
};

void BM_ItemListRecords(benchmark::State& state)
{
    OpenGame g;
    NoView view;
    // The session is built once, and each iteration loads the whole list again.
    ListSession session(g.game, listkind::Items, view);
    for (auto _ : state) {
        session.load();
        benchmark::DoNotOptimize(view.count);
    }
}
BENCHMARK(BM_ItemListRecords)->Unit(benchmark::kMillisecond);

void BM_ItemList_RawSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::storedFile("item2.dat").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY key_0", -1, &q, nullptr);
    // The copy below uses the blob's own length, so a stored row may not be longer than this
    // buffer.
    std::vector<std::uint8_t> buf(1948);
    std::vector<std::string> entries;
    for (auto _ : state) {
        entries.clear();
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::memcpy(buf.data(), sqlite3_column_blob(q, 0),
                        static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
            std::int32_t number = 0;
            std::memcpy(&number, buf.data(), 4);
            // The name starts at byte 173 and ends at a zero byte or after 29 characters. Number
            // 12 with the name Sword gives the entry 12, three spaces, Sword.
            const char* name = reinterpret_cast<const char*>(buf.data() + 173);
            entries.push_back(std::to_string(number) + "   " + std::string(name, strnlen(name, 29)));
        }
        // Rewinds the prepared query, so the next iteration reads from the first row again.
        sqlite3_reset(q);
        benchmark::DoNotOptimize(entries.data());
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    // Counts the last iteration's entries, which are still there because the list is declared
    // outside the loop.
    state.counters["rows"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_ItemList_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
