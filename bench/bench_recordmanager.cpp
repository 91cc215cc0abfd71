// The record manager against raw SQLite doing the same reads and writes.
#include "benchworld.h"

#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "support/scriptedprompter.h"
#include "support/unannounced.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace gvt;

namespace {

// The game is built from the settings and the prompter, so it must be declared after them. Members
// are destroyed in reverse order, which keeps both alive while the destructor closes the files.
struct OpenGame {
    Settings settings{bench::settingsFile(), "", bench::worldFolder()};
    ScriptedPrompter prompter;
    Game game{settings, prompter};
    OpenGame() { game.openAll(); }
    ~OpenGame() { game.closeAll(); }
};

// The caller owns the handle and must close it. Without the create flag, a missing file is an
// error instead of a new, empty database.
sqlite3* rawOpen(const std::string& suffix)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::storedFile(suffix).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

std::vector<std::int32_t> randomItemNumbers()
{
    // The fixed seed gives the record manager and raw SQLite the same sequence of lookups, on
    // every run. The remainder plus one keeps the numbers from 1 to 2500, and with 4096 draws some
    // of them must repeat.
    std::mt19937 rng(42);
    std::vector<std::int32_t> numbers(4096);
    for (auto& n : numbers)
        n = static_cast<std::int32_t>(rng() % 2500) + 1;
    return numbers;
}

// Opening the game: the twelve files and the race and class name arrays.
void BM_OpenGame(benchmark::State& state)
{
    // Called ahead of the loop so that any work its first call does stays out of the timing.
    bench::worldFolder();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so an iteration times closing the files as well as
        // opening them.
        OpenGame g;
        benchmark::DoNotOptimize(g.game.raceNames().count);
    }
}
BENCHMARK(BM_OpenGame)->Unit(benchmark::kMillisecond);

void BM_OpenGame_RawSqlite(benchmark::State& state)
{
    const char* suffixes[] = {"race2.dat", "clas2.dat", "spel2.dat", "knms2.dat", "item2.dat", "shop2.dat",
                              "mp002.dat", "msg2.dat",  "text2.dat", "user2.dat", "acts2.dat", "bank2.dat"};
    // Must hold the longest race or class record, since the copies below take their length from
    // the row.
    std::vector<std::uint8_t> buf(2048);
    for (auto _ : state) {
        std::vector<sqlite3*> dbs;
        for (const char* s : suffixes) {
            sqlite3* db = rawOpen(s);
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT record_length FROM metadata_t", -1, &q, nullptr);
            sqlite3_step(q);
            sqlite3_finalize(q);
            sqlite3_prepare_v2(db, "SELECT number, segment, attributes FROM keys_t", -1, &q, nullptr);
            // The rows are fetched and dropped: only the cost of reading the key descriptions
            // matters here.
            while (sqlite3_step(q) == SQLITE_ROW) {
            }
            sqlite3_finalize(q);
            // Only the race and class files are read in full, to match the name arrays the game
            // fills when it opens.
            if (std::strcmp(s, "race2.dat") == 0 || std::strcmp(s, "clas2.dat") == 0) {
                sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY key_0", -1, &q, nullptr);
                while (sqlite3_step(q) == SQLITE_ROW)
                    std::memcpy(buf.data(), sqlite3_column_blob(q, 0),
                                static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
                sqlite3_finalize(q);
            }
            // The handles are kept until all twelve files are open and then closed together, as a
            // game holds its files, instead of opening and closing one at a time.
            dbs.push_back(db);
        }
        for (sqlite3* db : dbs)
            sqlite3_close(db);
    }
}
BENCHMARK(BM_OpenGame_RawSqlite)->Unit(benchmark::kMillisecond);

// Get first, then get next to the end of the room file, on a freshly
// opened game: the walk includes making the key order ready.
void BM_ScanRooms(benchmark::State& state)
{
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Opening and closing the game are kept off the clock. A new game is needed for each pass,
        // because a second walk on the same one would find the key order already made ready.
        state.PauseTiming();
        auto g = std::make_unique<OpenGame>();
        DatFile& f = g->game.file(FileId::Room);
        RecordManager& rm = g->game.recordManager();
        state.ResumeTiming();
        // Any status other than Ok ends the walk, the end of the file included.
        for (int st = f.call(rm, op::GetFirst); st == status::Ok; st = f.call(rm, op::GetNext))
            ++rows;
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    // rows adds up over all iterations, and the flag divides it by their number: 5 passes over
    // 1,000 rooms count 5,000 and report 1,000.
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScanRooms)->Unit(benchmark::kMillisecond);

void BM_ScanRooms_RawSqlite(benchmark::State& state)
{
    std::vector<std::uint8_t> buf(1512);
    std::int64_t rows = 0;
    for (auto _ : state) {
        // Opening and closing the database are part of the timed work here.
        sqlite3* db = rawOpen("mp002.dat");
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY key_0", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            std::memcpy(buf.data(), sqlite3_column_blob(q, 0),
                        static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
            ++rows;
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScanRooms_RawSqlite)->Unit(benchmark::kMillisecond);

// Get equal on random item numbers.
void BM_GetEqualItem(benchmark::State& state)
{
    OpenGame g;
    DatFile& f = g.game.file(FileId::Item);
    RecordManager& rm = g.game.recordManager();
    const auto numbers = randomItemNumbers();
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps round the list, so lookup 4097 uses the first number again. A number
        // with no item behind it still counts as a lookup.
        std::int32_t n = numbers[i++ % numbers.size()];
        benchmark::DoNotOptimize(f.call(rm, op::GetEqual, &n, 4));
    }
}
BENCHMARK(BM_GetEqualItem)->Unit(benchmark::kMicrosecond);

void BM_GetEqualItem_RawSqlite(benchmark::State& state)
{
    sqlite3* db = rawOpen("item2.dat");
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t WHERE key_0 = ?", -1, &q, nullptr);
    std::vector<std::uint8_t> buf(1948);
    const auto numbers = randomItemNumbers();
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(q, 1, numbers[i++ % numbers.size()]);
        // A miss copies nothing and goes straight to the reset, which the statement needs before
        // its next binding.
        if (sqlite3_step(q) == SQLITE_ROW)
            std::memcpy(buf.data(), sqlite3_column_blob(q, 0),
                        static_cast<std::size_t>(sqlite3_column_bytes(q, 0)));
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
}
BENCHMARK(BM_GetEqualItem_RawSqlite)->Unit(benchmark::kMicrosecond);

// Fetch one item by key and write it back changed: one durable write.
void BM_UpdateItem(benchmark::State& state)
{
    OpenGame g;
    DatFile& f = g.game.file(FileId::Item);
    RecordManager& rm = g.game.recordManager();
    std::int32_t n = 1234;
    std::uint8_t flip = 0;
    for (auto _ : state) {
        f.call(rm, op::GetEqual, &n, 4);
        // The get fills the buffer, and the update writes that buffer back. Changing one byte each
        // time means that the stored record really differs: the counter wraps from 255 to 0, which
        // is still not the value before it.
        f.buffer[20] = ++flip;
        benchmark::DoNotOptimize(gvt::test::writeUnannounced(rm, f, op::Update));
    }
}
BENCHMARK(BM_UpdateItem)->Unit(benchmark::kMicrosecond);

void BM_UpdateItem_RawSqlite(benchmark::State& state)
{
    sqlite3* db = rawOpen("item2.dat");
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, data FROM data_t WHERE key_0 = ?", -1, &get, nullptr);
    sqlite3_prepare_v2(db, "UPDATE data_t SET data = ?, key_0 = ? WHERE id = ?", -1, &put, nullptr);
    std::vector<std::uint8_t> buf(1070);
    std::uint8_t flip = 0;
    for (auto _ : state) {
        sqlite3_bind_int(get, 1, 1234);
        sqlite3_step(get);
        const std::int64_t id = sqlite3_column_int64(get, 0);
        std::memcpy(buf.data(), sqlite3_column_blob(get, 1), buf.size());
        // Reset only after the id and the bytes are copied out, since the blob pointer dies with
        // it. It also ends the read before the write begins.
        sqlite3_reset(get);
        buf[20] = ++flip;
        sqlite3_bind_blob(put, 1, buf.data(), static_cast<int>(buf.size()), SQLITE_STATIC);
        sqlite3_bind_int(put, 2, 1234);
        sqlite3_bind_int64(put, 3, id);
        // No BEGIN surrounds this, so SQLite commits each update as a transaction of its own, the
        // counterpart of the single write above.
        benchmark::DoNotOptimize(sqlite3_step(put));
        sqlite3_reset(put);
    }
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_close(db);
}
BENCHMARK(BM_UpdateItem_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace

// Supplies main, which runs the benchmarks registered with BENCHMARK anywhere in the program, so
// it may appear only once in it.
BENCHMARK_MAIN();
