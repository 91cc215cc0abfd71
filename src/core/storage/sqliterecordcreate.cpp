// Writing a new game file from its record length and key definitions.
#include "core/storage/sqliterecordfile.h"

#include "core/storage/sqliteutil.h"
#include "core/storage/status.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace gvt {

using namespace sqlite;

// Builds the key definitions before touching the disk, then writes the tables, the indexes, one
// metadata row and one keys_t row per segment in a single transaction. The old file at dbPath is
// replaced only by the rename at the end.
int SqliteRecordFile::create(const std::string& dbPath, int recordLength, int pageLength, bool variableLength,
                             const std::vector<KeySegment>& segments)
{
    std::vector<KeyDefinition> keys;
    {
        // Grouping in an ordered map makes the keys come out by ascending number, whatever order
        // the segments arrive in: segments numbered 1, 0, 1 give key 0 with one segment and key 1
        // with two.
        std::map<int, std::vector<KeySegment>> byNumber;
        for (const auto& s : segments)
            byNumber[s.number].push_back(s);
        for (auto& [n, segs] : byNumber) {
            std::string error;
            keys.push_back(KeyDefinition::build(segs, &error));
            // One bad key refuses the whole definition while nothing has been written yet.
            if (!error.empty())
                return status::BadKeyLength;
        }
    }
    namespace fs = std::filesystem;
    // Built under a temporary name and renamed over the old file, so a failed
    // create never leaves a half-written file in its place.
    const std::string tmp = dbPath + ".creating";
    std::error_code ec;
    // A leftover from a create that broke off would already hold the tables, and CREATE TABLE
    // would fail on them.
    fs::remove(tmp, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Also serves a failed open, since SQLite normally hands back a handle to close even then.
    auto fail = [&](int st) {
        sqlite3_close_v2(db);
        fs::remove(tmp, ec);
        return st;
    };
    if (rc != SQLITE_OK)
        return fail(status::CreateError);

    // The page size must be set before the first table is written; afterwards it would not take
    // effect without a VACUUM. It is fixed here, while the caller's pageLength is only recorded in
    // metadata_t.
    std::string sql =
        "PRAGMA page_size = 4096; BEGIN;"
        "CREATE TABLE metadata_t(record_length INTEGER NOT NULL, physical_record_length INTEGER "
        "NOT NULL, page_length INTEGER NOT NULL, variable_length_records INTEGER NOT NULL, version "
        "INTEGER NOT NULL, acs_name STRING, acs BLOB);"
        "CREATE TABLE keys_t(id INTEGER PRIMARY KEY, number INTEGER NOT NULL, segment INTEGER NOT "
        "NULL, attributes INTEGER NOT NULL, data_type INTEGER NOT NULL, offset INTEGER NOT NULL, "
        "length INTEGER NOT NULL, null_value INTEGER NOT NULL, UNIQUE(number, segment));";
    sql += "CREATE TABLE data_t(id INTEGER PRIMARY KEY, data BLOB NOT NULL";
    for (const auto& k : keys)
        sql += ", key_" + std::to_string(k.number()) + " " + k.columnDeclaration();
    sql += ");";
    // Each key gets its own index; the unique ones make SQLite refuse a duplicate, which
    // statusOf() reports as DuplicateKey.
    for (const auto& k : keys) {
        const std::string n = std::to_string(k.number());
        sql += std::string(k.unique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + "key_" + n +
               "_index on data_t(key_" + n + ");";
    }
    // If there is no trigger text, this adds a lone semicolon, which SQLite accepts as an empty
    // statement.
    sql += nonModifiableTrigger(keys) + ";";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(status::CreateError);

    // Version 2 goes with the trigger created above: load() adds the trigger and raises the
    // version only for a version 1 file.
    Stmt meta;
    if (sqlite3_prepare_v2(
            db,
            "INSERT INTO metadata_t(record_length, physical_record_length, page_length, "
            "variable_length_records, version, acs_name, acs) VALUES(?, ?, ?, ?, 2, NULL, NULL)",
            -1, &meta.s, nullptr) != SQLITE_OK)
        return fail(status::CreateError);
    sqlite3_bind_int(meta.s, 1, recordLength);
    sqlite3_bind_int(meta.s, 2, recordLength);
    sqlite3_bind_int(meta.s, 3, pageLength);
    sqlite3_bind_int(meta.s, 4, variableLength ? 1 : 0);
    if (sqlite3_step(meta.s) != SQLITE_DONE)
        return fail(status::CreateError);
    Stmt key;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO keys_t(number, segment, attributes, data_type, offset, length, "
                           "null_value) VALUES(?, ?, ?, ?, ?, ?, ?)",
                           -1, &key.s, nullptr) != SQLITE_OK)
        return fail(status::CreateError);
    for (const auto& k : keys)
        for (const auto& s : k.segments()) {
            // A statement that has been stepped takes no new bindings until it is reset; on the
            // first round this does nothing.
            sqlite3_reset(key.s);
            sqlite3_bind_int(key.s, 1, s.number);
            sqlite3_bind_int(key.s, 2, s.segment);
            sqlite3_bind_int(key.s, 3, s.attributes);
            sqlite3_bind_int(key.s, 4, segmentType(s));
            sqlite3_bind_int(key.s, 5, s.offset);
            sqlite3_bind_int(key.s, 6, s.length);
            sqlite3_bind_int(key.s, 7, s.nullValue);
            if (sqlite3_step(key.s) != SQLITE_DONE)
                return fail(status::CreateError);
        }
    // Both statements must be gone before sqlite3_close(), which refuses to close a connection
    // that still has any.
    sqlite3_finalize(meta.s);
    meta.s = nullptr;
    sqlite3_finalize(key.s);
    key.s = nullptr;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(status::CreateError);
    // Plain close rather than close_v2, because it reports a connection that is still in use; the
    // rename must wait until the file is really closed.
    if (sqlite3_close(db) != SQLITE_OK) {
        db = nullptr;
        fs::remove(tmp, ec);
        return status::CreateError;
    }
    db = nullptr;
    fs::rename(tmp, dbPath, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return status::CreateError;
    }
    return status::Ok;
}

// Changes the page size of an existing file that holds no records. A file with records, or one
// whose data_t cannot be read, gives InvalidOperation and keeps its pages.
int SqliteRecordFile::setPageSize(const std::string& dbPath, int bytes)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0 and passes, 6000 &
    // 5999 is 5984 and is refused.
    if (bytes < 512 || bytes > 65536 || (bytes & (bytes - 1)) != 0)
        return status::InvalidOperation;
    sqlite3* db = nullptr;
    // Only an existing file: opening must not make one.
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return status::IoError;
    }
    // A file that holds records keeps its pages: rewriting it here would
    // cost as much as the run it serves.
    bool empty = false;
    {
        Stmt rows;
        // Only a query that runs and finds no row counts as empty; an error leaves this false, so
        // the file is not rewritten.
        empty = sqlite3_prepare_v2(db, "SELECT 1 FROM data_t LIMIT 1", -1, &rows.s, nullptr) == SQLITE_OK &&
                sqlite3_step(rows.s) == SQLITE_DONE;
    }
    const std::string sql = "PRAGMA page_size = " + std::to_string(bytes) + "; VACUUM;";
    const bool ok = empty && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    const bool closed = sqlite3_close(db) == SQLITE_OK;
    if (!empty)
        return status::InvalidOperation;
    return ok && closed ? status::Ok : status::IoError;
}

} // namespace gvt
