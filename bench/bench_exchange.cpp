// The exporter, importer and deleter against raw SQLite reading the same
// rows and writing the same bytes in one transaction per kind.
#include "benchworld.h"

#include "core/base/prompter.h"
#include "core/exchange/deleter.h"
#include "core/exchange/exporter.h"
#include "core/exchange/importer.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// A copy of the full-size world of its own, and a folder for the exchange files.
const std::string& exchangeWorld()
{
    static const std::string folder = [] {
        fs::create_directories(bench::benchFolder() / "exchange-out");
        fs::create_directories(bench::benchFolder() / "exchange-raw");
        return bench::copyOfWorld("exchange-game");
    }();
    return folder;
}

fs::path outFolder()
{
    exchangeWorld();
    return bench::benchFolder() / "exchange-out";
}
fs::path rawFolder()
{
    exchangeWorld();
    return bench::benchFolder() / "exchange-raw";
}

std::string stored(ExchangeKind k)
{
    return RecordManager::storagePath(exchangeWorld() + "wcc" + fileDef(exchangeInfo(k).file).suffix);
}

// The game every benchmark here opens.
struct OpenGame : bench::OpenGame {
    OpenGame() : bench::OpenGame("exchange-settings.ini", exchangeWorld()) {}
};

ExportOptions everyKind(ExportFormat format)
{
    ExportOptions o;
    o.kinds.fill(true);
    o.format = format;
    o.folder = outFolder();
    return o;
}

std::vector<std::vector<char>> readRows(sqlite3* db)
{
    std::vector<std::vector<char>> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY id", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
        rows.emplace_back(p, p + sqlite3_column_bytes(s, 0));
    }
    sqlite3_finalize(s);
    return rows;
}

std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_ExportText(benchmark::State& state)
{
    OpenGame g;
    for (auto _ : state)
        if (!runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Text))) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

// Reads every kind's rows and writes the same text bytes, one file per kind.
void BM_ExportText_RawSqlite(benchmark::State& state)
{
    {
        OpenGame g;
        runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Text));
    }
    std::vector<std::string> texts;
    for (ExchangeKind k : allExchangeKinds())
        texts.push_back(fileBytes(outFolder() / exchangeInfo(k).textFile));
    for (auto _ : state) {
        std::size_t i = 0;
        for (ExchangeKind k : allExchangeKinds()) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(stored(k).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            benchmark::DoNotOptimize(readRows(db));
            sqlite3_close(db);
            std::ofstream out(rawFolder() / exchangeInfo(k).textFile, std::ios::binary | std::ios::trunc);
            out << texts[i++];
        }
    }
}
BENCHMARK(BM_ExportText_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_ExportDatabase(benchmark::State& state)
{
    OpenGame g;
    for (auto _ : state)
        if (!runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Database))) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
}
BENCHMARK(BM_ExportDatabase)->Unit(benchmark::kMillisecond);

// Reads every kind's rows and copies the exported tables' rows into a new
// file, one transaction per kind.
void BM_ExportDatabase_RawSqlite(benchmark::State& state)
{
    {
        OpenGame g;
        runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Database));
    }
    const fs::path target = rawFolder() / "raw.sqlite";
    for (auto _ : state) {
        fs::remove(target);
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        const std::string attach = "ATTACH '" + (outFolder() / ExchangeDatabaseName).string() + "' AS x";
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
        for (ExchangeKind k : tableCreationOrder()) {
            const std::string t = exchangeInfo(k).table;
            sqlite3* game = nullptr;
            sqlite3_open_v2(stored(k).c_str(), &game, SQLITE_OPEN_READONLY, nullptr);
            benchmark::DoNotOptimize(readRows(game));
            sqlite3_close(game);
            const std::string sql =
                "BEGIN; CREATE TABLE \"" + t + "\" AS SELECT * FROM x.\"" + t + "\"; COMMIT";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
}
BENCHMARK(BM_ExportDatabase_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_ImportUpdate(benchmark::State& state)
{
    OpenGame g;
    runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Database));
    ImportOptions o;
    o.kinds.fill(true);
    o.folder = outFolder();
    o.existing = ExistingRecords::Update;
    for (auto _ : state)
        if (!runImport(*g.game, g.prompter, {}, o)) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
}
BENCHMARK(BM_ImportUpdate)->Unit(benchmark::kMillisecond);

// Reads every exchange table's rows and writes every game row's bytes back
// by id, one transaction per kind.
void BM_ImportUpdate_RawSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* x = nullptr;
        sqlite3_open_v2((outFolder() / ExchangeDatabaseName).c_str(), &x, SQLITE_OPEN_READONLY, nullptr);
        for (ExchangeKind k : tableCreationOrder()) {
            sqlite3_stmt* s = nullptr;
            const std::string sql = "SELECT * FROM \"" + std::string(exchangeInfo(k).table) + "\"";
            sqlite3_prepare_v2(x, sql.c_str(), -1, &s, nullptr);
            long long cells = 0;
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    cells += sqlite3_column_bytes(s, c);
            sqlite3_finalize(s);
            benchmark::DoNotOptimize(cells);
            sqlite3* db = nullptr;
            sqlite3_open_v2(stored(k).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_stmt* read = nullptr;
            sqlite3_stmt* write = nullptr;
            sqlite3_prepare_v2(db, "SELECT id, data FROM data_t ORDER BY id", -1, &read, nullptr);
            sqlite3_prepare_v2(db, "UPDATE data_t SET data = ? WHERE id = ?", -1, &write, nullptr);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            while (sqlite3_step(read) == SQLITE_ROW) {
                sqlite3_bind_blob(write, 1, sqlite3_column_blob(read, 1), sqlite3_column_bytes(read, 1),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(write, 2, sqlite3_column_int64(read, 0));
                sqlite3_step(write);
                sqlite3_reset(write);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_finalize(read);
            sqlite3_finalize(write);
            sqlite3_close(db);
        }
        sqlite3_close(x);
    }
}
BENCHMARK(BM_ImportUpdate_RawSqlite)->Unit(benchmark::kMillisecond);

// Deleting every item; the item file is put back between iterations.
void BM_DeleteAllItems(benchmark::State& state)
{
    const std::string items = stored(ExchangeKind::Items);
    const std::string saved = items + ".saved";
    fs::copy_file(items, saved, fs::copy_options::overwrite_existing);
    DeleteOptions o;
    put(o.kinds, ExchangeKind::Items);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
        auto g = std::make_unique<OpenGame>();
        state.ResumeTiming();
        if (!runDelete(*g->game, g->prompter, {}, o)) {
            state.SkipWithError(g->prompter.lastMessage.c_str());
            break;
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_DeleteAllItems)->Unit(benchmark::kMillisecond);

void BM_DeleteAllItems_RawSqlite(benchmark::State& state)
{
    const std::string items = stored(ExchangeKind::Items);
    const std::string saved = items + ".saved";
    fs::copy_file(items, saved, fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        bench::rawDeleteAllInKeyOrder(items);
    }
    fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_DeleteAllItems_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
