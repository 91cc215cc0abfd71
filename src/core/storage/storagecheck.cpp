/*
 * Inspects a database file in stages, each relying on what the earlier ones established: open,
 * SQLite's own check, tables and columns, stored layout, key columns and indexes, then the rows.
 * Findings gather in one list, and a stage returns early when its failure would leave the next
 * nothing sound to work on. Reading and judging the layout is left to readStoredLayout and
 * judgeLayout; the key definitions they yield drive the column checks and checkRows. Everything
 * after the open runs inside one read transaction.
 */
#include "core/storage/storagecheck.h"

#include "core/storage/sqliteutil.h"
#include "core/storage/storedlayout.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace gvt {

using namespace sqlite;

namespace {

struct Db {
    sqlite3* h = nullptr;
    // Runs on every return path, also after a failed open, because SQLite can hand out a handle
    // even then. Closing null does nothing, and closing with the transaction still open ends it,
    // so the early returns need no COMMIT.
    ~Db() { sqlite3_close_v2(h); }
};

std::string num(std::int64_t v)
{
    return std::to_string(v);
}

// The names of a table's columns; empty when the table is missing.
std::set<std::string> columnsOf(sqlite3* db, const std::string& table)
{
    std::set<std::string> out;
    Stmt q;
    if (sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &q.s, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(q.s) == SQLITE_ROW)
        out.insert(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)));
    return out;
}

// Index name -> unique, for the indexes of data_t.
std::map<std::string, bool> indexesOfData(sqlite3* db)
{
    std::map<std::string, bool> out;
    Stmt q;
    if (sqlite3_prepare_v2(db, "PRAGMA index_list(data_t)", -1, &q.s, nullptr) != SQLITE_OK)
        return out;
    // In each row of index_list, column 1 is the index name and column 2 its unique flag.
    while (sqlite3_step(q.s) == SQLITE_ROW)
        out[reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1))] = sqlite3_column_int(q.s, 2) != 0;
    return out;
}

// Renders a value for a problem message. Control characters in text become '?' so that the message
// stays on one line, and a blob is written as SQL hex: the bytes 0x0A 0xFF give x'0AFF'.
std::string describe(const KeyColumnValue& v)
{
    switch (v.type) {
    case KeyColumnValue::Type::Null:
        return "NULL";
    case KeyColumnValue::Type::Integer:
        return num(v.integer);
    case KeyColumnValue::Type::Text: {
        std::string out = "'";
        for (char c : v.bytes)
            out.push_back(static_cast<unsigned char>(c) < 32 ? '?' : c);
        return out + "'";
    }
    case KeyColumnValue::Type::Blob: {
        static const char* hex = "0123456789ABCDEF";
        std::string out = "x'";
        for (char c : v.bytes) {
            const auto b = static_cast<unsigned char>(c);
            out.push_back(hex[b >> 4]);
            out.push_back(hex[b & 15]);
        }
        return out + "'";
    }
    }
    return {};
}

// The type decides first, so the integer 5 and the text '5' differ. Everything but integers is
// then compared byte by byte, without any collation.
bool sameValue(const KeyColumnValue& a, const KeyColumnValue& b)
{
    if (a.type != b.type)
        return false;
    if (a.type == KeyColumnValue::Type::Integer)
        return a.integer == b.integer;
    return a.bytes == b.bytes;
}

// A map key that tells values of different types apart.
std::string valueKey(const KeyColumnValue& v)
{
    // The type goes in front as one character; without it the integer 65 and the text "65" would
    // both become "65" and pass for duplicates.
    return std::string(1, static_cast<char>(v.type)) +
           (v.type == KeyColumnValue::Type::Integer ? num(v.integer) : v.bytes);
}

// Recomputes every key from the record bytes and compares it with the stored column. Uniqueness is
// judged on the computed values, so duplicates are found even where the columns are wrong. The
// layout must have passed judgeLayout and each key_N column must exist, or the query cannot be
// prepared.
void checkRows(sqlite3* db, const StoredLayout& layout, const std::vector<KeyDefinition>& keys,
               std::vector<StorageProblem>& out)
{
    std::string cols;
    // For keys 0 and 1 this gives ", key_0, key_1", so the key at index i is result column 2 + i,
    // after id and data.
    for (const auto& k : keys)
        cols += ", key_" + num(k.number());
    Stmt q;
    if (sqlite3_prepare_v2(db, ("SELECT id, data" + cols + " FROM data_t ORDER BY id").c_str(), -1, &q.s,
                           nullptr) != SQLITE_OK) {
        out.push_back({-1, std::string("the records cannot be read: ") + sqlite3_errmsg(db)});
        return;
    }
    const auto recordLength = static_cast<std::size_t>(layout.recordLength);
    const bool variable = layout.variableLength != 0;
    const std::uint8_t* acs = layout.acs.size() == 256 ? layout.acs.data() : nullptr;
    // One map per key, from value to the first record that held it. They live for the whole scan,
    // so memory grows with the number of distinct unique values.
    std::vector<std::map<std::string, std::int64_t>> seen(keys.size());
    std::vector<std::uint8_t> rec;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(q.s, 0);
        // The type must be read before the blob: asking for a number as a blob converts it, and
        // SQLite leaves the type undefined after a conversion.
        const int type = sqlite3_column_type(q.s, 1);
        if (type == SQLITE_NULL) {
            out.push_back({id, "the record is NULL"});
            continue;
        }
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 1));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(q.s, 1));
        // Reported without skipping the row: its converted bytes still go through the length and
        // key checks.
        if (type != SQLITE_BLOB)
            out.push_back({id, "the record is stored as " +
                                   std::string(type == SQLITE_TEXT ? "text" : "a number") +
                                   ", not as bytes"});
        // With a record length of 100, a row of 99 bytes always fails, and one of 101 fails only
        // when the length is fixed. Skipping short rows also protects the key computation below:
        // judgeLayout only guarantees that segments lie within recordLength. An empty blob, whose
        // pointer is null, stops here too, as recordLength is at least 1.
        if (n < recordLength || (!variable && n != recordLength)) {
            out.push_back({id, "the record is " + num(static_cast<std::int64_t>(n)) +
                                   " bytes long; the file's " + "records are " + num(layout.recordLength) +
                                   " bytes" + (variable ? " or longer" : "")});
            continue;
        }
        rec.assign(p, p + n);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const KeyDefinition& k = keys[i];
            const KeyColumnValue stored = readColumn(q.s, 2 + static_cast<int>(i));
            const KeyColumnValue computed = k.columnValue(rec.data(), acs);
            if (!sameValue(stored, computed))
                out.push_back({id, "key " + num(k.number()) + " column holds " + describe(stored) +
                                       " but the record gives " + describe(computed)});
            // A NULL key never counts as a duplicate, just as a unique index in SQLite accepts
            // many NULLs.
            if (!k.unique() || computed.type == KeyColumnValue::Type::Null)
                continue;
            // emplace leaves an existing entry alone, so later duplicates are all reported against
            // the first holder: if records 4, 9 and 12 share a value, 9 and 12 both name 4.
            auto [it, inserted] = seen[i].emplace(valueKey(computed), id);
            if (!inserted)
                out.push_back({id, "key " + num(k.number()) + " value " + describe(computed) +
                                       " is also held by the record at position " + num(it->second) +
                                       ", but the key allows no duplicates"});
        }
    }
    // The loop also ends on an error such as a damaged page; without this test a partial scan
    // would look like a complete one.
    if (rc != SQLITE_DONE)
        out.push_back({-1, std::string("reading the records failed: ") + sqlite3_errmsg(db)});
}

} // namespace

std::vector<StorageProblem> checkStorageFile(const std::string& dbPath, StorageFacts* facts)
{
    std::vector<StorageProblem> out;
    // Reset before anything can fail, so a caller's reused object shows layoutRead false after an
    // early return.
    if (facts)
        *facts = StorageFacts{};
    Db db;
    if (sqlite3_open_v2(dbPath.c_str(), &db.h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        out.push_back(
            {-1, std::string("cannot be opened: ") + (db.h ? sqlite3_errmsg(db.h) : "out of memory")});
        return out;
    }
    // Waits up to half a second for another connection's lock before a read fails as busy.
    sqlite3_busy_timeout(db.h, 500);
    // A journal left by a write that was cut off (a killed program) must be
    // rolled back by a writer before the file can be read; this check only reads.
    auto interrupted = [&] {
        // The extended code is needed here; the plain one says only that the database is
        // read-only.
        if (sqlite3_extended_errcode(db.h) != SQLITE_READONLY_ROLLBACK)
            return false;
        out.push_back({-1, "a write to this file was interrupted (its journal " + dbPath +
                               "-journal is still there): open the game once in the editor, or run "
                               "gvt-cli check, to roll the unfinished write back, then check again"});
        return true;
    };
    // The whole check reads one snapshot of the file.
    if (sqlite3_exec(db.h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (!interrupted())
            out.push_back({-1, std::string("cannot be read: ") + sqlite3_errmsg(db.h)});
        return out;
    }
    {
        // BEGIN alone takes no lock. The snapshot starts with the first real read, so a leftover
        // journal can surface here although BEGIN succeeded.
        Stmt q;
        if (sqlite3_prepare_v2(db.h, "PRAGMA integrity_check", -1, &q.s, nullptr) != SQLITE_OK) {
            if (!interrupted())
                out.push_back({-1, std::string("not a database: ") + sqlite3_errmsg(db.h)});
            return out;
        }
        int rc;
        // A sound file gives the single row "ok", a damaged one a row per finding. Findings are
        // recorded and the check goes on; only a failure to run it ends the function.
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q.s, 0));
            if (text && std::strcmp(text, "ok") != 0)
                out.push_back({-1, std::string("SQLite integrity check: ") + text});
        }
        if (rc != SQLITE_DONE) {
            if (!interrupted())
                out.push_back({-1, std::string("SQLite integrity check failed: ") + sqlite3_errmsg(db.h)});
            return out;
        }
    }

    static const std::map<std::string, std::vector<std::string>> required = {
        {"metadata_t", {"record_length", "page_length", "variable_length_records", "version", "acs"}},
        {"keys_t", {"number", "segment", "attributes", "data_type", "offset", "length", "null_value"}},
        {"data_t", {"id", "data"}},
    };
    // A flag instead of an immediate return lets every missing table and column be reported in one
    // run.
    bool schemaSound = true;
    for (const auto& [table, columns] : required) {
        const std::set<std::string> have = columnsOf(db.h, table);
        if (have.empty()) {
            out.push_back({-1, "the table " + table + " is missing"});
            schemaSound = false;
            continue;
        }
        for (const auto& c : columns)
            if (!have.count(c)) {
                out.push_back({-1, "the table " + table + " lacks its column " + c});
                schemaSound = false;
            }
    }
    if (!schemaSound)
        return out;

    StoredLayout layout;
    LayoutProblem unreadable;
    if (!readStoredLayout(db.h, layout, unreadable)) {
        out.push_back({-1, unreadable.text});
        return out;
    }
    // Filled before the layout is judged, so a caller gets these facts even for a layout that is
    // then rejected.
    if (facts) {
        facts->layoutRead = true;
        facts->recordLength = layout.recordLength;
        facts->variableLength = layout.variableLength != 0;
        // Segments with values that do not fit are left out, so this list can be shorter than the
        // stored one. Only the null value is cut to its low byte instead: 256 becomes 0.
        for (const StoredSegment& s : layout.segments)
            if (s.number >= 0 && s.number <= 0xFFFF && s.segment >= 0 && s.segment <= 0xFFFF &&
                s.offset >= 0 && s.offset <= 0xFFFF && s.length >= 0 && s.length <= 0xFFFF &&
                s.attributes >= 0 && s.attributes <= 0xFFFF && s.dataType >= 0 && s.dataType <= 0xFF)
                facts->segments.push_back({static_cast<int>(s.number), static_cast<int>(s.segment),
                                           static_cast<int>(s.attributes), static_cast<int>(s.dataType),
                                           static_cast<int>(s.offset), static_cast<int>(s.length),
                                           static_cast<int>(s.nullValue & 0xFF)});
    }
    // Filled only when judgeLayout finds no problem, hence the return before keys is used.
    std::vector<KeyDefinition> keys;
    const std::vector<LayoutProblem> problems = judgeLayout(layout, &keys);
    for (const auto& p : problems)
        out.push_back({-1, p.text});
    if (!problems.empty())
        return out;

    const std::set<std::string> dataColumns = columnsOf(db.h, "data_t");
    const std::map<std::string, bool> indexes = indexesOfData(db.h);
    // A missing column rules out the row scan, whose query names it; a missing or mismatched index
    // does not. Key 2 needs the column key_2 and the index key_2_index.
    bool columnsSound = true;
    for (const auto& k : keys) {
        const std::string column = "key_" + num(k.number());
        if (!dataColumns.count(column)) {
            out.push_back({-1, "the table data_t lacks the column " + column + " of key " + num(k.number())});
            columnsSound = false;
            continue;
        }
        const auto index = indexes.find(column + "_index");
        if (index == indexes.end())
            out.push_back({-1, "the index " + column + "_index of key " + num(k.number()) + " is missing"});
        else if (index->second != k.unique())
            out.push_back({-1, "the index " + column + "_index is " + (index->second ? "" : "not ") +
                                   "unique, but key " + num(k.number()) + " " +
                                   (k.unique() ? "allows no duplicates" : "allows duplicates")});
    }
    if (columnsSound)
        checkRows(db.h, layout, keys, out);
    sqlite3_exec(db.h, "COMMIT", nullptr, nullptr, nullptr);
    return out;
}

} // namespace gvt
