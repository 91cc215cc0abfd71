// The reference check and the game diff on the full-size world, each beside
// raw SQLite reading the same rows.
#include "benchworld.h"

#include "core/references/gamediff.h"
#include "core/references/referencecheck.h"
#include "core/references/worldrows.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <vector>

using namespace gvt;

namespace {

// Every row of the twelve files of `folder` in key order, copied out, as the
// check reads them.
std::size_t rawReadAll(const std::string& folder)
{
    std::size_t rows = 0;
    // Reused from file to file: clearing it keeps the capacity, so later files seldom need to
    // allocate, and the rows held at one time are those of a single file.
    std::vector<std::uint8_t> bytes;
    for (FileId id : allFiles()) {
        // Stored name of one file, made of the folder, the prefix and the suffix from its
        // definition.
        const std::string path = RecordManager::storagePath(folder + "wcc" + fileDef(id).suffix);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY key_0", -1, &q, nullptr);
        while (sqlite3_step(q) == SQLITE_ROW) {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
            // Copied because SQLite's pointer is good only until the next step.
            bytes.insert(bytes.end(), data, data + sqlite3_column_bytes(q, 0));
            ++rows;
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        bytes.clear();
    }
    return rows;
}

void BM_ReferenceCheck(benchmark::State& state)
{
    bench::OpenGame g("refcheck.ini", bench::worldFolder());
    std::size_t problems = 0;
    for (auto _ : state) {
        // Rows are read again in each iteration, so the time covers both reading and checking,
        // while opening the game stays outside the loop.
        const WorldRows world = readGameRows(*g.game, allFiles());
        problems = checkReferences(world, {}).size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_ReferenceCheck)->Unit(benchmark::kMillisecond);

// The check alone, on rows already read.
void BM_ReferenceCheck_CheckOnly(benchmark::State& state)
{
    bench::OpenGame g("refcheck-only.ini", bench::worldFolder());
    // Read once and held const, so each iteration checks the same rows.
    const WorldRows world = readGameRows(*g.game, allFiles());
    for (auto _ : state)
        benchmark::DoNotOptimize(checkReferences(world, {}).size());
}
BENCHMARK(BM_ReferenceCheck_CheckOnly)->Unit(benchmark::kMillisecond);

// Reading alone, with no checking: the part of the full benchmark's time that goes to fetching
// rows from SQLite.
void BM_ReferenceCheck_RawSqlite(benchmark::State& state)
{
    const std::string folder = bench::worldFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(rawReadAll(folder));
}
BENCHMARK(BM_ReferenceCheck_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_DiffTwoWorlds(benchmark::State& state)
{
    const std::string a = bench::worldFolder();
    // The second world has a folder of its own, so the diff reads two separate sets of files. The
    // raw version below makes its copy under another name and shares nothing with this one.
    const std::string b = bench::copyOfWorld("diff-b");
    for (auto _ : state) {
        // Both sides are read afresh on each pass, so the time is two full reads plus the
        // comparison.
        const WorldRows before = readFolderRows(a, "cc", allFiles());
        const WorldRows after = readFolderRows(b, "cc", allFiles());
        benchmark::DoNotOptimize(diffWorlds(before, after, allFiles()).records.size());
    }
}
BENCHMARK(BM_DiffTwoWorlds)->Unit(benchmark::kMillisecond);

void BM_DiffTwoWorlds_RawSqlite(benchmark::State& state)
{
    const std::string a = bench::worldFolder();
    const std::string b = bench::copyOfWorld("diff-b-raw");
    for (auto _ : state) {
        // One full read for each world, matching the two reads in the diff above.
        benchmark::DoNotOptimize(rawReadAll(a));
        benchmark::DoNotOptimize(rawReadAll(b));
    }
}
BENCHMARK(BM_DiffTwoWorlds_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
