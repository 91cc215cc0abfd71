// Long runs on the full world (argument 0) and on one ten times its rooms and
// items (argument 1), so a cost growing faster than the rows shows as a
// huge/full ratio above 11. Each run starts from its own untouched copy of
// the file it changes, so the benchmarks may run in any order.
#include "benchworld.h"

#include "core/exchange/deleter.h"
#include "core/exchange/exchangekind.h"
#include "core/game/game.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

const char* scaleName(std::int64_t arg)
{
    return arg == 0 ? "full" : "huge";
}

// A copy of the world of a scale for the benchmarks here, and a saved copy
// of its room file to start every run from.
const std::string& longRunWorld(std::int64_t arg)
{
    static std::string folders[2];
    std::string& folder = folders[arg == 0 ? 0 : 1];
    if (folder.empty()) {
        const fs::path copy = bench::benchFolder() / (std::string("longruns-") + scaleName(arg));
        fs::remove_all(copy);
        fs::copy(arg == 0 ? bench::worldFolder() : bench::hugeWorldFolder(), copy,
                 fs::copy_options::recursive);
        folder = copy.string() + "/";
        const std::string rooms = RecordManager::storagePath(folder + "wccmp002.dat");
        fs::copy_file(rooms, rooms + ".saved", fs::copy_options::overwrite_existing);
    }
    return folder;
}

std::string roomsOf(std::int64_t arg)
{
    return RecordManager::storagePath(longRunWorld(arg) + "wccmp002.dat");
}

void restoreRooms(std::int64_t arg)
{
    const std::string rooms = roomsOf(arg);
    fs::copy_file(rooms + ".saved", rooms, fs::copy_options::overwrite_existing);
    std::error_code ec;
    fs::remove(rooms + "-journal", ec);
}

struct OpenGame : bench::OpenGame {
    explicit OpenGame(std::int64_t arg)
        : bench::OpenGame(std::string("longruns-") + scaleName(arg) + ".ini", longRunWorld(arg))
    {
    }
};

std::int64_t roomCount(std::int64_t arg)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(roomsOf(arg).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM data_t", -1, &q, nullptr);
    const std::int64_t n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return n;
}

// The Database Deleter emptying the room file.
void BM_DeleteAllRooms(benchmark::State& state)
{
    const std::int64_t arg = state.range(0);
    const std::int64_t rows = roomCount(arg);
    DeleteOptions o;
    put(o.kinds, ExchangeKind::Rooms);
    for (auto _ : state) {
        state.PauseTiming();
        restoreRooms(arg);
        auto g = std::make_unique<OpenGame>(arg);
        state.ResumeTiming();
        if (!runDelete(*g->game, g->prompter, {}, o)) {
            state.SkipWithError(g->prompter.lastMessage.c_str());
            break;
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    restoreRooms(arg);
}
BENCHMARK(BM_DeleteAllRooms)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its equal in raw SQLite: every row read in key order and deleted by id, one
// row at a time, in one transaction.
void BM_DeleteAllRooms_RawOneRow(benchmark::State& state)
{
    const std::int64_t arg = state.range(0);
    const std::int64_t rows = roomCount(arg);
    for (auto _ : state) {
        state.PauseTiming();
        restoreRooms(arg);
        state.ResumeTiming();
        bench::rawDeleteAllInKeyOrder(roomsOf(arg));
    }
    state.counters["rows"] = static_cast<double>(rows);
    restoreRooms(arg);
}
BENCHMARK(BM_DeleteAllRooms_RawOneRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The room file's key order made ready: the first get first on a freshly
// opened game (what the Room editor's opening waits for), fetching the row.
void BM_RoomOrderReady(benchmark::State& state)
{
    const std::int64_t arg = state.range(0);
    restoreRooms(arg);
    std::vector<std::uint8_t> buf(1512);
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<OpenGame>(arg);
        DatFile& f = g->game->file(FileId::Room);
        state.ResumeTiming();
        if (f.call(g->game->recordManager(), op::GetFirst) != status::Ok) {
            state.SkipWithError("get first failed");
            break;
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(roomCount(arg));
}
BENCHMARK(BM_RoomOrderReady)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its equal: every key read from the key's index, as any key order must.
void BM_RoomOrderReady_RawKeys(benchmark::State& state)
{
    const std::int64_t arg = state.range(0);
    restoreRooms(arg);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(roomsOf(arg).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT key_0, id FROM data_t ORDER BY key_0", -1, &q, nullptr);
        std::vector<std::int64_t> ids;
        while (sqlite3_step(q) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
            ids.push_back(sqlite3_column_int64(q, 1));
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_RoomOrderReady_RawKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
