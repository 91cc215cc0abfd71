// The bulk tools and the update file compiler against raw SQLite reading the
// same rows and writing the same bytes in one transaction.
#include "benchworld.h"

#include "core/base/prompter.h"
#include "core/editing/undohistory.h"
#include "core/game/datfile.h"
#include "core/game/game.h"
#include "core/records/recordlayout.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/tools/bulktools.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// A copy of the full-size world of its own, so the tools' changes stay away
// from the other benchmarks.
const std::string& toolWorld()
{
    // Copied on the first call only. Later calls return the same folder, so changes made by one
    // benchmark are still there for the next unless they are put back.
    static const std::string folder = bench::copyOfWorld("tools-game");
    return folder;
}

std::string stored(const std::string& suffix)
{
    return RecordManager::storagePath(toolWorld() + "wcc" + suffix);
}

// Puts back the files the tools change as the full world holds them, so a
// benchmark never depends on what the ones before it left (they may run in
// any order).
void resetToolFiles()
{
    // Whole database files are overwritten, so this must run while nothing has them open. The
    // callers here do it before they open a game or a connection.
    for (const char* suffix : {"item2.dat", "knms2.dat"})
        fs::copy_file(bench::storedFile(suffix), stored(suffix), fs::copy_options::overwrite_existing);
}

// The game every benchmark here opens.
struct OpenGame : bench::OpenGame {
    // Every input box (a map or room number) is answered 2 unless a
    // benchmark says otherwise.
    OpenGame() : bench::OpenGame("tools-settings.ini", toolWorld()) { prompter.answer = "2"; }
};

using Tool = bool (*)(Game&, Prompter&, const ToolHooks&);

// Runs one tool once per iteration on freshly restored files. They are restored once, before the
// loop, so the second iteration works on what the first one wrote. A tool that returns false ends
// the benchmark with the prompter's last message.
void runTool(benchmark::State& state, Tool tool, std::string answer = "2")
{
    resetToolFiles();
    OpenGame g;
    g.prompter.answer = std::move(answer);
    for (auto _ : state) {
        if (!tool(*g.game, g.prompter, ToolHooks{})) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
    }
}

// Returns -1 when the file cannot be opened or the count cannot be read. The statement and the
// handle are released on every path: SQLite accepts a null pointer for both, and a failed open can
// still leave a handle to close.
long long rowCount(const std::string& db)
{
    sqlite3* h = nullptr;
    long long n = -1;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM data_t", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    sqlite3_close(h);
    return n;
}

// Byte position of a named field in the raw record, so the raw passes change the same fields as
// the tools without fixed offsets.
std::size_t offsetOf(RecordKind kind, const char* field)
{
    const RecordLayout& l = layoutOf(kind);
    return l.fields()[static_cast<std::size_t>(l.at(field))].offset;
}

std::int32_t get32(const std::uint8_t* p)
{
    std::int32_t v;
    // Copied instead of cast, because a field inside a packed record need not be aligned for its
    // type.
    std::memcpy(&v, p, 4);
    return v;
}

void put16(std::uint8_t* p, std::int16_t v)
{
    std::memcpy(p, &v, 2);
}

// Reads every row in key order, changes it and writes it back with its key,
// in one transaction.
template <class Change> void rawPass(benchmark::State& state, const char* suffix, Change change)
{
    resetToolFiles();
    sqlite3* db = nullptr;
    sqlite3_open_v2(stored(suffix).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, key_0, data FROM data_t ORDER BY key_0", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE data_t SET data = ?, key_0 = ? WHERE id = ?", -1, &write, nullptr);
    struct Row {
        std::int64_t id, key;
        std::vector<std::uint8_t> data;
    };
    std::vector<Row> rows;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rows.clear();
        // The read runs to its end before the first update, so the query never walks a table that
        // is being changed under it. The price is that the whole file is held in memory for each
        // pass.
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(read, 2));
            rows.push_back({sqlite3_column_int64(read, 0), sqlite3_column_int64(read, 1),
                            std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(read, 2))});
        }
        sqlite3_reset(read);
        for (Row& r : rows) {
            // change edits the record in place and returns false to leave its row unwritten.
            if (!change(r.data.data()))
                continue;
            sqlite3_bind_blob(write, 1, r.data.data(), static_cast<int>(r.data.size()), SQLITE_STATIC);
            // The key is written back as it was read, so change must not alter the key bytes
            // inside the record, or the column and the record would disagree.
            sqlite3_bind_int64(write, 2, r.key);
            sqlite3_bind_int64(write, 3, r.id);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
}

void BM_NoLimitedItems(benchmark::State& state)
{
    runTool(state, runNoLimitedItems);
}
BENCHMARK(BM_NoLimitedItems)->Unit(benchmark::kMillisecond);

void BM_NoLimitedItems_RawSqlite(benchmark::State& state)
{
    const std::size_t limit = offsetOf(RecordKind::Item, "Game Limit");
    rawPass(state, "item2.dat", [limit](std::uint8_t* row) {
        // The number sits in the first 4 bytes of the record. There are three outcomes: the seven
        // listed items are not written at all, items 1008 to 1065 are written back unchanged, and
        // the rest get a limit of 0. So 839 is skipped, 1010 is rewritten as it stands and 500 is
        // cleared.
        const std::int32_t n = get32(row);
        if (n == 839 || n == 1078 || n == 1326 || n == 1531 || n == 1643 || n == 1686 || n == 1749)
            return false;
        if (n < 1008 || n > 1065)
            put16(row + limit, 0);
        return true;
    });
}
BENCHMARK(BM_NoLimitedItems_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_NoLevelRestrictions(benchmark::State& state)
{
    runTool(state, runNoLevelRestrictions);
}
BENCHMARK(BM_NoLevelRestrictions)->Unit(benchmark::kMillisecond);

void BM_NoLevelRestrictions_RawSqlite(benchmark::State& state)
{
    const std::size_t ability = offsetOf(RecordKind::Item, "Ability 0");
    const std::size_t value = offsetOf(RecordKind::Item, "Ability Value 0");
    rawPass(state, "item2.dat", [ability, value](std::uint8_t* row) {
        // An item has 20 ability slots of 2 bytes each, with the values in a parallel array: slot
        // 3 is 6 bytes past the start of each. A slot holding 135 or 136 is cleared in both
        // arrays, so no value is left without its ability.
        for (std::size_t i = 0; i < 20; ++i) {
            std::int16_t a;
            std::memcpy(&a, row + ability + 2 * i, 2);
            if (a == 135 || a == 136) {
                put16(row + ability + 2 * i, 0);
                put16(row + value + 2 * i, 0);
            }
        }
        // Rows without a matching slot are written too, so the number of writes does not depend on
        // the data.
        return true;
    });
}
BENCHMARK(BM_NoLevelRestrictions_RawSqlite)->Unit(benchmark::kMillisecond);

// The experience tools write the same number of rows whatever the values.
void BM_DivideAllExp(benchmark::State& state)
{
    // The tool asks for its divisor through the prompter, which answers 2, the same number the raw
    // version divides by.
    runTool(state, runDivideAllExp, "2");
}
BENCHMARK(BM_DivideAllExp)->Unit(benchmark::kMillisecond);

void BM_DivideAllExp_RawSqlite(benchmark::State& state)
{
    const std::size_t exp = offsetOf(RecordKind::Monster, "Experience");
    rawPass(state, "knms2.dat", [exp](std::uint8_t* row) {
        std::uint32_t e;
        std::memcpy(&e, row + exp, 4);
        // nearbyint rounds halves to the even number in the default rounding mode, so 5 becomes 2
        // and 7 becomes 4. The floor of 1 catches the smallest values: 1 halves to 0.5, rounds to
        // 0 and is stored as 1, and 0 becomes 1 as well.
        e = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::nearbyint(e / 2.0)));
        std::memcpy(row + exp, &e, 4);
        return true;
    });
}
BENCHMARK(BM_DivideAllExp_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_MultiplyAllExp(benchmark::State& state)
{
    runTool(state, runMultiplyAllExp, "2");
}
BENCHMARK(BM_MultiplyAllExp)->Unit(benchmark::kMillisecond);

void BM_MultiplyAllExp_RawSqlite(benchmark::State& state)
{
    const std::size_t exp = offsetOf(RecordKind::Monster, "Experience");
    rawPass(state, "knms2.dat", [exp](std::uint8_t* row) {
        std::uint32_t e;
        std::memcpy(&e, row + exp, 4);
        // Multiplied in 64 bits so that the overflow can be seen, then held at the largest 32-bit
        // value. 3,000,000,000 doubles to 6,000,000,000 and is stored as 4,294,967,295, where a
        // 32-bit product would have wrapped round to 1,705,032,704.
        const std::uint64_t product = static_cast<std::uint64_t>(e) * 2;
        e = product > 4294967295ULL ? 4294967295U : static_cast<std::uint32_t>(product);
        std::memcpy(row + exp, &e, 4);
        return true;
    });
}
BENCHMARK(BM_MultiplyAllExp_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_ResetLastKilledTimes(benchmark::State& state)
{
    runTool(state, runResetLastKilledTimes);
}
BENCHMARK(BM_ResetLastKilledTimes)->Unit(benchmark::kMillisecond);

void BM_ResetLastKilledTimes_RawSqlite(benchmark::State& state)
{
    const std::size_t date = offsetOf(RecordKind::Monster, "Date Killed");
    const std::size_t time = offsetOf(RecordKind::Monster, "Time Killed");
    // Both fields are zeroed and the row is written even if they were 0 already, so each iteration
    // does the same number of writes.
    rawPass(state, "knms2.dat", [date, time](std::uint8_t* row) {
        put16(row + date, 0);
        put16(row + time, 0);
        return true;
    });
}
BENCHMARK(BM_ResetLastKilledTimes_RawSqlite)->Unit(benchmark::kMillisecond);

// Undoing a whole bulk run (one step, one transaction) beside the run itself.
// Each iteration runs the tool and undoes it, so every one starts from the
// same world; only the half named is timed.
void undoBeside(benchmark::State& state, bool timeTheUndo)
{
    resetToolFiles();
    OpenGame g;
    // The history is tied to the game and is not passed to the tool, so it has to exist before the
    // first run for that run to be undoable.
    UndoHistory history(*g.game);
    std::size_t rows = 0;
    for (auto _ : state) {
        // The clock must be running at both ends of an iteration. When the undo is timed, it stops
        // for the run and starts again just before the undo. Otherwise it covers the run, stops
        // for the undo and starts again after it.
        if (timeTheUndo)
            state.PauseTiming();
        if (!runMultiplyAllExp(*g.game, g.prompter, ToolHooks{})) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
        // Holds a byte count, taken after the run and before the undo, while the step is still in
        // the history. It is reported in units of 1024 * 1024 bytes, so 3,145,728 shows as 3.
        rows = history.bytes();
        if (timeTheUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        // A failed undo ends the benchmark, because the next run would start from experience that
        // is already doubled.
        if (!history.undo()) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
        if (!timeTheUndo)
            state.ResumeTiming();
    }
    state.counters["history MB"] = static_cast<double>(rows) / (1024.0 * 1024.0);
}

void BM_BulkRunWithHistory(benchmark::State& state)
{
    undoBeside(state, false);
}
// The counts are fixed because the untimed half costs real time too: left to itself, the library
// repeats until the timed half alone is long enough. Each of the 5 repetitions calls the function
// again, with restored files and a new history.
BENCHMARK(BM_BulkRunWithHistory)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

void BM_UndoBulkRun(benchmark::State& state)
{
    undoBeside(state, true);
}
BENCHMARK(BM_UndoBulkRun)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

void BM_CompileUpdateFile(benchmark::State& state)
{
    runTool(state, compileUpdateFile);
    // Counted after runTool has returned, when its game has gone out of scope and the compiled
    // file is complete.
    const auto rows = static_cast<double>(rowCount(stored("upda2.dat")));
    state.counters["rows"] = rows;
    // The file's bytes over the bytes of its records.
    state.counters["bytes/payload"] =
        static_cast<double>(fs::file_size(stored("upda2.dat"))) / (rows * UpdateRecordLength);
}
BENCHMARK(BM_CompileUpdateFile)->Unit(benchmark::kMillisecond);

// The same file built with raw SQLite: the host's schema with the same page
// size, every source row in key order copied into a zero-filled 2032-byte
// record, one transaction, then renamed over the old file.
void BM_CompileUpdateFile_RawSqlite(benchmark::State& state)
{
    const std::string target = stored("upda2.dat");
    // Built under another name in the same folder, so that the final rename stays within one file
    // system and replaces the old file in one step.
    const std::string building = toolWorld() + "RAW-UPDA2.DB";
    std::vector<sqlite3*> sources;
    // Opened once, before the loop, and kept in the order of updateSources(), because the loop
    // below uses one index for both the handle and its kind.
    for (const UpdateSource& s : updateSources()) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(stored(fileDef(s.file).suffix).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sources.push_back(db);
    }
    std::vector<std::uint8_t> record(UpdateRecordLength);
    for (auto _ : state) {
        // Clears what an interrupted run may have left behind, since the tables could not be
        // created a second time. After a finished pass the file has been renamed away and there is
        // nothing to remove.
        fs::remove(building);
        sqlite3* db = nullptr;
        sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The page size must be set before the first table is written, as SQLite fixes it when the
        // database is created. The schema is committed on its own, and the last BEGIN opens the
        // one transaction that holds all the rows.
        sqlite3_exec(
            db,
            "PRAGMA page_size = 16384; BEGIN;"
            "CREATE TABLE metadata_t(record_length INTEGER NOT NULL, physical_record_length INTEGER "
            "NOT NULL, page_length INTEGER NOT NULL, variable_length_records INTEGER NOT NULL, version "
            "INTEGER NOT NULL, acs_name STRING, acs BLOB);"
            "CREATE TABLE keys_t(id INTEGER PRIMARY KEY, number INTEGER NOT NULL, segment INTEGER NOT "
            "NULL, attributes INTEGER NOT NULL, data_type INTEGER NOT NULL, offset INTEGER NOT NULL, "
            "length INTEGER NOT NULL, null_value INTEGER NOT NULL, UNIQUE(number, segment));"
            "CREATE TABLE data_t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, key_0 INTEGER NOT NULL "
            "UNIQUE);"
            "CREATE UNIQUE INDEX key_0_index on data_t(key_0);"
            "INSERT INTO metadata_t VALUES(2032, 2032, 4096, 0, 2, NULL, NULL);"
            "INSERT INTO keys_t(number, segment, attributes, data_type, offset, length, null_value) "
            "VALUES(0, 0, 256, 15, 0, 4, 0);"
            "COMMIT; BEGIN;",
            nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO data_t(data, key_0) VALUES(?, ?)", -1, &insert, nullptr);
        // Runs on across the sources and does not restart for each, because it is the unique key:
        // if the first source has 100 rows, the second begins at 101.
        std::int32_t sequence = 1;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::int32_t kind = updateSources()[i].kind;
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(sources[i], "SELECT data FROM data_t ORDER BY key_0", -1, &read, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW) {
                // Source rows differ in length, so without the fill a short row would keep the
                // tail of a longer one before it.
                std::fill(record.begin(), record.end(), 0);
                // The record is the sequence number in bytes 0 to 3, the kind in bytes 4 to 7 and
                // the source row from byte 8. That leaves room for a row of at most 2024 bytes.
                std::memcpy(record.data(), &sequence, 4);
                std::memcpy(record.data() + 4, &kind, 4);
                std::memcpy(record.data() + 8, sqlite3_column_blob(read, 0),
                            static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
                // SQLite reads the record through this pointer without copying it first, so the
                // buffer may be refilled only after the step below.
                sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
                sqlite3_bind_int(insert, 2, sequence);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                ++sequence;
            }
            sqlite3_finalize(read);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // Closed before the rename, so that the file moved into place is complete and no longer in
        // use by this connection.
        sqlite3_close(db);
        fs::rename(building, target);
    }
    for (sqlite3* db : sources)
        sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rowCount(target));
}
BENCHMARK(BM_CompileUpdateFile_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
