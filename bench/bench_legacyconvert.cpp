// Converting a full-size legacy room file (the demo world's 30,000 rooms laid
// out as a version 6 file) beside raw SQLite inserting the same rows, key
// columns computed beforehand, in one transaction.
#include "benchworld.h"

#include "core/legacy/legacyconvert.h"
#include "core/storage/keydefinition.h"
#include "core/storage/sqliterecordfile.h"
#include "core/storage/sqliteutil.h"
#include "core/storage/status.h"
#include "support/legacydatwriter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Holds what the four benchmarks share: the legacy file to convert, the path of the converted
// file, and the rows, segments and keys for the raw baseline. The constructor does the slow
// preparation once, and the destructor removes the folder with everything in it.
struct RoomFile {
    fs::path folder;
    fs::path dat;
    fs::path db;
    int recordLength = 0;
    std::vector<KeySegment> segments;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<KeyDefinition> keys;

    RoomFile()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("gvt-bench-legacy-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        dat = folder / "WCCMP002.DAT";
        db = folder / "WCCMP002.DB";
        const std::string world = bench::storedFile("mp002.dat");
        RecordManager rm;
        PositionBlock pos;
        std::string path = bench::worldFolder() + "wccmp002.dat";
        std::vector<char> key(path.begin(), path.end());
        // The path is passed as a key buffer of 256 bytes, filled up with zeros. A longer path
        // would be cut here.
        key.resize(256, 0);
        std::uint32_t len = 0;
        rm.call(0, pos, nullptr, len, key.data(), 256, 0);
        FileInfo info;
        rm.fileInfo(pos, info);
        rm.call(1, pos, nullptr, len, nullptr, 0, 0);
        // The length and the segments come from the file itself, so the legacy file and the
        // baseline's table are laid out like the world's room file.
        recordLength = info.recordLength;
        segments = info.segments;

        sqlite3* h = nullptr;
        sqlite3_open_v2(world.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT data FROM data_t ORDER BY id", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
            rows.emplace_back(p, p + sqlite3_column_bytes(s, 0));
            // Legacy records have a fixed length, so each row is padded with zeros or cut to
            // exactly that size.
            rows.back().resize(static_cast<std::size_t>(recordLength), 0);
        }
        sqlite3_finalize(s);
        sqlite3_close(h);

        test::LegacyDatLayout layout;
        layout.version = 6;
        layout.pageLength = 4096;
        layout.recordLength = recordLength;
        layout.segments = segments;
        layout.records = rows;
        layout.indexPage = false;
        const auto bytes = test::writeLegacyDat(layout);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a benchmark reads it.
        std::ofstream(dat, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        // A key may consist of several segments, so they are gathered by key number first. The map
        // hands the keys on in ascending order, which fixes the order of the baseline's key
        // columns.
        std::map<int, std::vector<KeySegment>> byKey;
        for (const auto& seg : segments)
            byKey[seg.number].push_back(seg);
        for (auto& [n, segs] : byKey) {
            std::string error;
            keys.push_back(KeyDefinition::build(segs, &error));
        }
    }
    ~RoomFile()
    {
        std::error_code ec;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        fs::remove_all(folder, ec);
    }
};

RoomFile& roomFile()
{
    // Built on the first call, so a run that skips these benchmarks never pays for it. It lives
    // until the program ends.
    static RoomFile f;
    return f;
}

void BM_ConvertLegacyRoomFile(benchmark::State& state)
{
    RoomFile& f = roomFile();
    std::int64_t converted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each conversion starts without a target file; the removal isn't timed.
        fs::remove(f.db);
        state.ResumeTiming();
        const ConvertReport r = convertLegacyDat(f.dat, f.db);
        if (!r.ok)
            state.SkipWithError(r.problem.c_str());
        converted = r.converted;
    }
    state.counters["rooms"] = static_cast<double>(converted);
    state.counters["record_length"] = f.recordLength;
}
BENCHMARK(BM_ConvertLegacyRoomFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The reading part of a conversion alone: the file read and walked.
void BM_ReadLegacyRoomFile(benchmark::State& state)
{
    RoomFile& f = roomFile();
    for (auto _ : state) {
        // The file is read anew in each iteration, so reading it counts. The reader works on this
        // object's bytes, which is why it is declared after it.
        WholeFile file;
        std::string problem;
        file.read(f.dat, problem);
        LegacyDatReader reader(file.bytes());
        std::int64_t n = 0;
        // The header comes first, then the records. The callback only counts, and its result is
        // true for every record.
        reader.readHeader();
        reader.readRecords([&](const LegacyRecord&) { return ++n > 0; });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ReadLegacyRoomFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The key columns of every room, as a conversion computes them.
void BM_RoomKeyColumns(benchmark::State& state)
{
    // Uses the prepared rows and keys, so no file access is timed.
    RoomFile& f = roomFile();
    for (auto _ : state)
        for (const auto& row : f.rows)
            for (const auto& k : f.keys)
                benchmark::DoNotOptimize(k.columnValue(row.data(), nullptr));
}
BENCHMARK(BM_RoomKeyColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same schema, the same rows and key values, in one transaction.
void BM_RawSqliteInsertRooms(benchmark::State& state)
{
    RoomFile& f = roomFile();
    // values[i] holds the key values of rows[i], in the order of the keys. Computing them before
    // the loop leaves only SQLite's own work in the timing.
    std::vector<std::vector<KeyColumnValue>> values;
    for (const auto& row : f.rows) {
        values.emplace_back();
        for (const auto& k : f.keys)
            values.back().push_back(k.columnValue(row.data(), nullptr));
    }
    // Columns and placeholders grow side by side. Keys 0 and 1 would give the columns id, data,
    // key_0, key_1 and four question marks.
    std::string sql = "INSERT INTO data_t(id, data";
    std::string params = "?, ?";
    for (const auto& k : f.keys) {
        sql += ", key_" + std::to_string(k.number());
        params += ", ?";
    }
    sql += ") VALUES(" + params + ")";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(f.db);
        state.ResumeTiming();
        // Creating the file and its schema is timed, as a conversion has to do it too.
        SqliteRecordFile::create(f.db.string(), f.recordLength, 4096, false, f.segments);
        sqlite3* h = nullptr;
        sqlite3_open_v2(f.db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // Without an explicit transaction each insert would commit on its own, which would be far
        // slower.
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr);
        std::size_t inserted = 0;
        for (std::size_t i = 0; i < f.rows.size(); ++i) {
            sqlite3_bind_int64(s, 1, static_cast<std::int64_t>(i + 1));
            // STATIC spares SQLite a copy. It is allowed because the rows outlive the statement
            // and don't change.
            sqlite3_bind_blob(s, 2, f.rows[i].data(), static_cast<int>(f.rows[i].size()), SQLITE_STATIC);
            // Parameters 1 and 2 are the id and the data, so the keys start at 3.
            int param = 3;
            for (const auto& v : values[i])
                sqlite::bindValue(s, param++, v);
            inserted += sqlite3_step(s) == SQLITE_DONE ? 1 : 0;
            sqlite3_reset(s);
        }
        // A failed insert only lowers the count, so the count is compared with the number of rows
        // to notice it.
        if (inserted != f.rows.size())
            state.SkipWithError("the baseline did not insert every row");
        sqlite3_finalize(s);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    state.counters["rooms"] = static_cast<double>(f.rows.size());
}
BENCHMARK(BM_RawSqliteInsertRooms)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace
