// The exporter, importer and deleter against raw SQLite reading the same
// rows and writing the same bytes in one transaction per kind.
#include "benchworld.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/exchange/deleter.h"
#include "core/exchange/exchangecolumns.h"
#include "core/exchange/exporter.h"
#include "core/exchange/importer.h"
#include "core/game/game.h"
#include "core/records/recordlayout.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// A copy of the full-size world of its own, and a folder for the exchange files.
const std::string& exchangeWorld()
{
    // The lambda runs once, on the first call, and creates both output folders before copying the
    // world. Later calls return the same path, so all the benchmarks here share one copy and see
    // each other's changes to it.
    static const std::string folder = [] {
        fs::create_directories(bench::benchFolder() / "exchange-out");
        fs::create_directories(bench::benchFolder() / "exchange-raw");
        return bench::copyOfWorld("exchange-game");
    }();
    return folder;
}

fs::path outFolder()
{
    // Called for its side effect: the first call creates the folder returned below.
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
    // The parts are joined without a separator, so the world's path has to end in one.
    return RecordManager::storagePath(exchangeWorld() + "wcc" + fileDef(exchangeInfo(k).file).suffix);
}

// The game every benchmark here opens.
struct OpenGame : bench::OpenGame {
    OpenGame() : bench::OpenGame("exchange-settings.ini", exchangeWorld()) {}
};

ExportOptions everyKind(ExportFormat format)
{
    // Every kind is switched on, so the raw counterparts must also walk all the kinds to do equal
    // work.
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
        // The row is copied out because SQLite's blob pointer holds only until the next step.
        rows.emplace_back(p, p + sqlite3_column_bytes(s, 0));
    }
    sqlite3_finalize(s);
    return rows;
}

void BM_ExportText(benchmark::State& state)
{
    // The game is opened before the loop and closed after it, so only the export itself is timed.
    OpenGame g;
    for (auto _ : state)
        if (!runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Text))) {
            state.SkipWithError(g.prompter.lastMessage.c_str());
            break;
        }
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

// A plain program's text export: every kind's rows read, each column
// formatted straight from the row's bytes into one buffer, the files
// written, each flushed to disk, renamed into place and the folder synced
// once. Checked once to write as many bytes as the export.
struct RawTextColumn {
    // The first pair places the column's field in the packed row. The other pair places a second
    // field, which only ClassMaxHp and UserExperience read. A column without a field keeps zeros.
    std::size_t offset = 0, length = 0, otherOffset = 0, otherLength = 0;
    TextForm form = TextForm::Signed;
};

// Reads a little-endian integer. One byte is unsigned, while two and four bytes are signed: FE
// alone gives 254, but FE FF gives -2. Any other length gives 0.
std::int64_t rawInt(const std::uint8_t* p, std::size_t length)
{
    switch (length) {
    case 1:
        return p[0];
    case 2:
        return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    case 4:
        return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    default:
        return 0;
    }
}

void rawNumber(std::string& out, std::int64_t v)
{
    // The longest 64-bit number takes 20 characters with its sign, so 24 suffice. to_chars writes
    // no terminator, and the returned end pointer bounds the append.
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Appends a text field in three passes: zero bytes are dropped, trailing spaces trimmed, then tabs
// and line breaks turned into spaces so that they can't split a column or a row. The order
// matters: a field ending in a tab and a space loses the space, and its tab then stays as a space.
void rawClean(std::string& out, const std::uint8_t* p, std::size_t n)
{
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0)
            out.push_back(static_cast<char>(p[i]));
    // The start position keeps the trimming inside this field. Without it an empty field could eat
    // spaces written for earlier columns.
    while (out.size() > start && out.back() == ' ')
        out.pop_back();
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
}

// Appends one row's line to the buffer. Textblocks have a fixed layout of three numbers and a
// tagged text; every other kind follows its column list, with tabs between columns.
void rawTextLine(ExchangeKind k, const std::vector<RawTextColumn>& cols, const std::uint8_t* row, std::string& out)
{
    using F = TextForm;
    if (k == ExchangeKind::Textblocks) {
        for (std::size_t i = 0; i < 3; ++i) {
            rawNumber(out, rawInt(row + cols[i].offset, cols[i].length));
            out += '\t';
        }
        out += "[TBLOCK]";
        const std::uint8_t* p = row + cols[3].offset;
        // Each text byte is stored 32 too high, so 104, 105, 32 gives HI and stops. A byte of 32
        // stands for zero and ends the text before the field's full length; bytes below 32 are
        // skipped.
        for (std::size_t i = 0; i < cols[3].length && p[i] != 32; ++i)
            if (p[i] > 32)
                out.push_back(static_cast<char>(p[i] - 32));
        out += "[/TBLOCK]\r\n";
        return;
    }
    const TextTable& t = textTable(k);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i > 0)
            out += '\t';
        const RawTextColumn& c = cols[i];
        // Only fields of up to four bytes are read as numbers. Longer ones give 0 here, and the
        // Clean form reads their bytes itself.
        const std::int64_t v = c.length <= 4 ? rawInt(row + c.offset, c.length) : 0;
        switch (c.form) {
        case F::Clean:
            rawClean(out, row + c.offset, c.length);
            break;
        case F::Empty:
            break;
        // rawInt has extended the sign, so the cast undoes it: a stored FF FF FF FF is written as
        // 4294967295, not -1.
        case F::Unsigned32:
            rawNumber(out, static_cast<std::uint32_t>(v));
            break;
        case F::Unsigned16:
            rawNumber(out, static_cast<std::uint16_t>(v));
            break;
        case F::Date:
            out += packedDateRead(static_cast<std::int32_t>(v));
            break;
        case F::Time:
            out += packedTimeRead(static_cast<std::int32_t>(v));
            break;
        // Only values above the limit become 0. A value of 1 stays 1, 2 becomes 0, and negative
        // values pass unchanged.
        case F::ZeroAbove1:
            rawNumber(out, v > 1 ? 0 : v);
            break;
        case F::ZeroAbove3:
            rawNumber(out, v > 3 ? 0 : v);
            break;
        case F::LowByte:
            rawNumber(out, v & 0xFF);
            break;
        // The column shows a sum of two fields: the one it names plus the HP Range.
        case F::ClassMaxHp:
            rawNumber(out, v + rawInt(row + c.otherOffset, c.otherLength));
            break;
        case F::ClassExp:
            rawNumber(out, v + 100);
            break;
        // The stored value is 2 higher than the one written, so 5 comes out as 3.
        case F::ClassCombat:
            rawNumber(out, v - 2);
            break;
        // The total is split over two fields, billions and the rest, both taken as unsigned. With
        // 2 in the billions and 5 in the rest, 2000000005 is written. The ULL factor makes the
        // multiplication 64 bits wide, as 32 bits would overflow from 5 billion on.
        case F::UserExperience:
            rawNumber(out, static_cast<std::int64_t>(
                               static_cast<std::uint32_t>(rawInt(row + c.otherOffset, c.otherLength)) * 1000000000ULL +
                               static_cast<std::uint32_t>(v)));
            break;
        case F::Signed:
            rawNumber(out, v);
            break;
        }
    }
    if (t.rowEndsWithTab)
        out += '\t';
    out += "\r\n";
}

// Works out where each column lies in the packed row, once per kind and before any row is read, so
// that rawTextLine needs no lookups by name.
std::vector<RawTextColumn> rawTextColumns(ExchangeKind k)
{
    const RecordLayout& layout = layoutOf(fileDef(exchangeInfo(k).file).record);
    auto place = [&](int field, RawTextColumn& c) {
        const FieldDef& f = layout.fields()[static_cast<std::size_t>(field)];
        c.offset = f.offset;
        c.length = f.packing.length;
    };
    std::vector<RawTextColumn> cols;
    if (k == ExchangeKind::Textblocks) {
        // The order is fixed, since rawTextLine takes these by position: 0 to 2 are the numbers
        // and 3 is the text.
        for (const char* name : {"Number", "Part", "LinkTo", "Data"})
            place(layout.at(name), cols.emplace_back());
        return cols;
    }
    for (const TextColumn& tc : textTable(k).columns) {
        RawTextColumn& c = cols.emplace_back();
        c.form = tc.form;
        // A negative field means the column has none behind it. Its length stays 0, so rawInt
        // yields 0 and the Clean form yields nothing.
        if (tc.field >= 0)
            place(tc.field, c);
        const char* other = tc.form == TextForm::ClassMaxHp       ? "HP Range"
                            : tc.form == TextForm::UserExperience ? "Experience (billions)"
                                                                  : nullptr;
        if (other) {
            // place fills only the first pair, so the second field goes through a temporary column
            // and is copied across.
            RawTextColumn o;
            place(layout.at(other), o);
            c.otherOffset = o.offset;
            c.otherLength = o.length;
        }
    }
    return cols;
}

// One kind's text file by raw reads; returns its size.
std::size_t rawExportKind(ExchangeKind k, const std::vector<RawTextColumn>& cols, std::size_t rowLength,
                          const fs::path& target)
{
    sqlite3* db = nullptr;
    // Each call opens a connection of its own and uses it on one thread, so SQLite's mutexes can
    // be left out.
    sqlite3_open_v2(stored(k).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* s = nullptr;
    // Without ORDER BY the rows come in whatever order SQLite finds cheapest. The check against
    // the real export compares sizes only, which row order doesn't change.
    sqlite3_prepare_v2(db, "SELECT data FROM data_t", -1, &s, nullptr);
    std::string out = textHeader(k);
    std::vector<std::uint8_t> row(rowLength);
    // The temporary file lies in the target's own folder, so the rename below stays within one
    // file system. A target a.txt is first written as .a.txt.tmp.
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t size = 0;
    auto write = [&] {
        size += out.size();
        benchmark::DoNotOptimize(::write(fd, out.data(), out.size()));
        out.clear();
    };
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Every row is brought to the full packed length: a longer blob is cut and a shorter one
        // filled with zeros. Column offsets thus stay inside the buffer, and nothing of the
        // previous row shows through.
        const auto n = std::min(row.size(), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        std::memcpy(row.data(), sqlite3_column_blob(s, 0), n);
        std::fill(row.begin() + static_cast<std::ptrdiff_t>(n), row.end(), std::uint8_t{0});
        rawTextLine(k, cols, row.data(), out);
        // The buffer is written out once it passes 1 MiB, which keeps memory bounded and the
        // number of write calls small.
        if (out.size() > (1u << 20))
            write();
    }
    // Writes what is left after the last full buffer. For a kind without rows that is just the
    // header.
    write();
    sqlite3_finalize(s);
    sqlite3_close(db);
    ::fsync(fd);
    ::close(fd);
    // The rename comes after the flush and close, so the target's old contents are replaced in one
    // step by the finished file.
    std::rename(temp.c_str(), target.c_str());
    return size;
}

std::size_t rawExportText()
{
    std::size_t size = 0;
    for (ExchangeKind k : allExchangeKinds())
        size += rawExportKind(k, rawTextColumns(k), layoutOf(fileDef(exchangeInfo(k).file).record).packedLength(),
                              rawFolder() / exchangeInfo(k).textFile);
    // Syncing the folder makes the renames themselves durable. One sync after the last rename
    // covers all the files.
    const int dir = ::open(rawFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
    return size;
}

void BM_ExportText_RawSqlite(benchmark::State& state)
{
    {
        // A real export leaves the files whose sizes are compared below. The block closes the game
        // before the raw reads start.
        OpenGame g;
        runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Text));
    }
    std::size_t exported = 0;
    for (ExchangeKind k : allExchangeKinds())
        exported += fs::file_size(outFolder() / exchangeInfo(k).textFile);
    // One untimed raw run has to match the export's total size. A difference would mean the two
    // sides do unequal work, so the benchmark is given up with both sizes in its message.
    if (const std::size_t raw = rawExportText(); raw != exported) {
        state.SkipWithError(("the raw export wrote " + std::to_string(raw) + " bytes, the export " +
                             std::to_string(exported))
                                .c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rawExportText());
}
BENCHMARK(BM_ExportText_RawSqlite)->Unit(benchmark::kMillisecond);

void BM_ExportDatabase(benchmark::State& state)
{
    // The same run as the text export, with all the kinds going into one database file, so a
    // failure ends the benchmark in the same way.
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
        // The export made here is the database attached as x below, so it has to exist before the
        // loop.
        OpenGame g;
        runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Database));
    }
    const fs::path target = rawFolder() / "raw.sqlite";
    for (auto _ : state) {
        // The file of the previous iteration has to go, or CREATE TABLE would fail on tables that
        // already exist.
        fs::remove(target);
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        // With no journal and no syncing, SQLite writes as cheaply as it can, which makes this a
        // low baseline.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        const std::string attach = "ATTACH '" + (outFolder() / ExchangeDatabaseName).string() + "' AS x";
        sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
        for (ExchangeKind k : tableCreationOrder()) {
            const std::string t = exchangeInfo(k).table;
            sqlite3* game = nullptr;
            sqlite3_open_v2(stored(k).c_str(), &game, SQLITE_OPEN_READONLY, nullptr);
            // These rows are read only for their cost, as an export has to read them. The rows
            // written come from the attached database.
            benchmark::DoNotOptimize(readRows(game));
            sqlite3_close(game);
            // CREATE TABLE AS copies columns and rows but no keys, constraints or indexes.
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
    // Exporting first means the imported records are those the game already holds. Each iteration
    // then updates the same records, and nothing has to be restored in between.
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
    {
        // The exchange file as the import reads it, whatever ran before.
        OpenGame g;
        runExport(*g.game, g.prompter, {}, everyKind(ExportFormat::Database));
    }
    for (auto _ : state) {
        sqlite3* x = nullptr;
        sqlite3_open_v2((outFolder() / ExchangeDatabaseName).c_str(), &x, SQLITE_OPEN_READONLY, nullptr);
        for (ExchangeKind k : tableCreationOrder()) {
            sqlite3_stmt* s = nullptr;
            const std::string sql = "SELECT * FROM \"" + std::string(exchangeInfo(k).table) + "\"";
            sqlite3_prepare_v2(x, sql.c_str(), -1, &s, nullptr);
            long long cells = 0;
            // Asking for each cell's length makes SQLite produce every column, with numbers turned
            // into text.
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
            // IMMEDIATE takes the write lock at once instead of at the first update.
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // The updates run while this statement is still walking the same table. They leave the
            // ids alone, and the walk follows the id, so no row is met twice.
            while (sqlite3_step(read) == SQLITE_ROW) {
                // TRANSIENT makes SQLite take its own copy, as the source blob belongs to the read
                // statement.
                sqlite3_bind_blob(write, 1, sqlite3_column_blob(read, 1), sqlite3_column_bytes(read, 1),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(write, 2, sqlite3_column_int64(read, 0));
                sqlite3_step(write);
                // A statement has to be reset before new values can be bound to it.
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
    // Only the items are marked, so the other kinds stay out of the delete.
    put(o.kinds, ExchangeKind::Items);
    for (auto _ : state) {
        state.PauseTiming();
        // The file is put back before the game is created, so every iteration opens a full item
        // file. Copying and opening are both left out of the timing.
        fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
        // Held by pointer so that the game can be closed at a chosen point, while the timer is
        // paused.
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
    // Leaves the items in place for the other benchmarks, which share this copy of the world.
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
        // The delete empties the file, so each iteration needs the full one again. Here no game is
        // opened, and the raw delete works on the file directly.
        fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        bench::rawDeleteAllInKeyOrder(items);
    }
    fs::copy_file(saved, items, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_DeleteAllItems_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
