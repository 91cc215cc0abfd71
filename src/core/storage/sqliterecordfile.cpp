/*
 * Serves one SQLite database as a keyed record file: walks in key order, exact lookups, writes,
 * and three ways of holding a transaction open. Opening checks the stored layout and prepares the
 * reads; the write statements wait for the first write. Walks go through an in-memory order of
 * sort keys and row ids, while an exact lookup asks the table and then sets the position the walks
 * go on from. A write changes the table first, then the order, the position and the kept row.
 * Batch, snapshot and read scope are each a transaction on the same connection, so their flags
 * decide which may start.
 */
#include "core/storage/sqliterecordfile.h"

#include "core/storage/status.h"

#include "core/storage/sqliteutil.h"
#include "core/storage/storedlayout.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

namespace gvt {

namespace {
// SQLite's page cache per file, in KiB: its default between runs, more for
// a run's transaction.
constexpr const char* ReadCacheSize = "PRAGMA cache_size = -2000";
// A negative cache size counts KiB instead of pages, so this is 64 MiB.
constexpr const char* BatchCacheSize = "PRAGMA cache_size = -65536";
} // namespace

using namespace sqlite;

SqliteRecordFile::~SqliteRecordFile()
{
    // An open batch that was never committed is dropped here; for a snapshot or read scope this
    // just gives up the read lock.
    if (m_inBatch || m_inSnapshot || m_inReadScope)
        execute("ROLLBACK");
    // Statements go before the connection: sqlite3_close_v2() would otherwise keep it alive until
    // the last one is finalized. Finalizing a null pointer does nothing, so statements that were
    // never prepared need no check.
    for (sqlite3_stmt* s :
         {m_selectById, m_selectEqual, m_selectRange, m_insert, m_update, m_updateData, m_delete, m_dataVersionStmt})
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : m_maxKey)
        sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

int SqliteRecordFile::execute(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

// Maps an SQLite result to a record manager status. It relies on extended result codes being
// switched on in open(), since only those tell one kind of constraint from another.
int SqliteRecordFile::statusOf(int code) const
{
    // The low byte is the primary code: SQLITE_CONSTRAINT_TRIGGER is 1811, and 1811 & 0xFF is 19,
    // SQLITE_CONSTRAINT.
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return status::Ok;
    case SQLITE_CONSTRAINT:
        // A constraint raised by a trigger is the guard on keys that may not change; every other
        // constraint failure is reported as a duplicate key.
        return code == SQLITE_CONSTRAINT_TRIGGER ? status::NonModifiableKey : status::DuplicateKey;
    case SQLITE_FULL:
        return status::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return status::FileInUse;
    case SQLITE_READONLY:
        return status::AccessDenied;
    default:
        return status::IoError;
    }
}

// Hands the file over through out only when everything succeeded; on failure out stays as it was
// and the half-opened connection goes with the local object. The problem text is set for something
// that is not a regular file and for a failed load.
int SqliteRecordFile::open(const std::string& dbPath, int busyTimeoutMs,
                           std::unique_ptr<SqliteRecordFile>& out, std::string* problem)
{
    std::unique_ptr<SqliteRecordFile> f(new SqliteRecordFile);
    std::error_code ec;
    const auto type = std::filesystem::status(dbPath, ec).type();
    if (!ec && type != std::filesystem::file_type::regular) {
        if (problem)
            *problem = "not a regular file";
        return status::NotAGameFile;
    }
    if (!writable(dbPath))
        return status::AccessDenied;
    // Without the create flag a missing file is an error instead of a new empty database. NOMUTEX
    // leaves out SQLite's own locking, so two threads must not use this connection at the same
    // time.
    int rc = sqlite3_open_v2(dbPath.c_str(), &f->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return rc == SQLITE_CANTOPEN ? status::FileNotFound : status::IoError;
    // From here on results may carry extra bits, which is why load() masks them before comparing
    // with a primary code.
    sqlite3_extended_result_codes(f->m_db, 1);
    rc = f->load(busyTimeoutMs);
    if (rc != status::Ok) {
        if (problem)
            *problem = f->m_problem;
        return rc;
    }
    out = std::move(f);
    return status::Ok;
}

int SqliteRecordFile::load(int busyTimeoutMs)
{
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // One write transaction for the whole open: it tells a file another
    // process holds (status 85) and reads the schema under a single lock.
    int rc = execute("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        // SQLite notices that a file is not a database only when it first reads it, so that case
        // shows up here and not in open().
        const int primary = rc & 0xFF;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return status::FileInUse;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? status::NotAGameFile : statusOf(rc);
    }
    int st = readSchema();
    // A version 1 file is brought to version 2 in the same transaction: the trigger and the new
    // version number are stored together or not at all.
    if (st == status::Ok && m_version == 1) {
        const std::string trigger = nonModifiableTrigger(m_keys);
        rc = trigger.empty() ? SQLITE_OK : execute(trigger.c_str());
        if (rc == SQLITE_OK)
            rc = execute("UPDATE metadata_t SET version = 2");
        st = statusOf(rc);
    }
    if (st == status::Ok && (rc = execute("COMMIT")) != SQLITE_OK)
        st = statusOf(rc);
    // Also reached when the COMMIT itself failed; the rollback keeps the connection from staying
    // inside a transaction.
    if (st != status::Ok) {
        execute("ROLLBACK");
        return st;
    }
    return prepareStatements();
}

// Fills the layout members from the stored tables. When several problems are found, only the first
// one gives the text and the status.
int SqliteRecordFile::readSchema()
{
    StoredLayout layout;
    LayoutProblem problem;
    if (!readStoredLayout(m_db, layout, problem)) {
        m_problem = problem.text;
        return problem.status;
    }
    const std::vector<LayoutProblem> problems = judgeLayout(layout, &m_keys);
    if (!problems.empty()) {
        m_problem = problems.front().text;
        return problems.front().status;
    }
    m_recordLength = static_cast<int>(layout.recordLength);
    // The page length is forced into the range of an int instead of being refused: -1 becomes 0,
    // and anything above 0x7FFFFFFF becomes 0x7FFFFFFF.
    m_pageLength = static_cast<int>(std::clamp<std::int64_t>(layout.pageLength, 0, 0x7FFFFFFF));
    m_variable = layout.variableLength != 0;
    m_version = static_cast<int>(layout.version);
    m_acs = layout.acs;
    return status::Ok;
}

// The persistent flag tells SQLite that the statement will be kept and reused for a long time.
int SqliteRecordFile::prepare(const std::string& sql, sqlite3_stmt** stmt)
{
    return sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
}

int SqliteRecordFile::prepareStatements()
{
    // The fetch by id also names every key column, so a file whose data table
    // lacks one is refused at open.
    std::string cols;
    for (const auto& k : m_keys)
        cols += ", key_" + std::to_string(k.number());
    if (prepare("SELECT data" + cols + " FROM data_t WHERE id = ?", &m_selectById) != SQLITE_OK) {
        m_problem = "the data table or one of its key columns is missing";
        return status::NotAGameFile;
    }
    // IS instead of = lets a key bound as NULL match rows whose column is NULL. Among rows with
    // equal keys, the lowest id comes first.
    if (!m_keys.empty() &&
        prepare("SELECT id, data FROM data_t WHERE key_0 IS ? ORDER BY id", &m_selectEqual) != SQLITE_OK)
        return status::NotAGameFile;
    return status::Ok;
}

int SqliteRecordFile::prepareWrites()
{
    // Prepared at the first write: most files of an editing session are only
    // read.
    if (m_insert)
        return status::Ok;
    // Column, parameter and SET lists follow the order of m_keys, the same order in which
    // bindKeys() binds the values.
    std::string cols, params, sets;
    for (const auto& k : m_keys) {
        const std::string n = std::to_string(k.number());
        cols += ", key_" + n;
        params += ", ?";
        sets += ", key_" + n + " = ?";
    }
    // A fixed-length row of another length is damage: an update leaves it as
    // it is instead of cutting or growing it. Counted in bytes: a row another
    // program stored as text would count in characters.
    const std::string sameLength =
        m_variable ? std::string() : " AND length(CAST(data AS BLOB)) = " + std::to_string(m_recordLength);
    // Everything is prepared into locals first. m_insert doubles as the mark that the writes are
    // ready, so it may only be set once all of them are.
    std::vector<sqlite3_stmt*> maxKey(m_keys.size(), nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* updateData = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool ok =
        prepare("INSERT INTO data_t(data" + cols + ") VALUES(?" + params + ")", &insert) == SQLITE_OK &&
        prepare("UPDATE data_t SET data = ?" + sets + " WHERE id = ?" + sameLength, &update) == SQLITE_OK &&
        prepare("UPDATE data_t SET data = ? WHERE id = ?" + sameLength, &updateData) == SQLITE_OK &&
        prepare("DELETE FROM data_t WHERE id = ?", &remove) == SQLITE_OK;
    // maxKey has one place per key and stays null where the key does not number itself, so
    // insert() can use the same index for both lists.
    for (std::size_t i = 0; ok && i < m_keys.size(); ++i)
        if (m_keys[i].autoincrement())
            ok = prepare("SELECT MAX(key_" + std::to_string(m_keys[i].number()) + ") FROM data_t",
                         &maxKey[i]) == SQLITE_OK;
    if (!ok) {
        for (sqlite3_stmt* st : {insert, update, updateData, remove})
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : maxKey)
            sqlite3_finalize(st);
        return status::IoError;
    }
    m_insert = insert;
    m_update = update;
    m_updateData = updateData;
    m_delete = remove;
    m_maxKey = std::move(maxKey);
    return status::Ok;
}

// A key buffer must hold the whole of the first key. A file without keys accepts any length.
bool SqliteRecordFile::keyTooShort(int keyLength) const
{
    return !m_keys.empty() && keyLength < m_keys.front().length();
}

// Brings the caller's data to the length that is stored. With a record length of 100, 80 bytes
// become 100 in either kind of file, while 120 bytes stay 120 in a variable-length file and are
// cut to 100 in a fixed one.
std::vector<std::uint8_t> SqliteRecordFile::recordFrom(const std::uint8_t* data,
                                                       std::uint32_t dataLength) const
{
    // A fixed record is exactly the record length: short input is padded with
    // zeros, long input cut.
    std::size_t n = m_variable ? std::max<std::size_t>(dataLength, static_cast<std::size_t>(m_recordLength))
                               : static_cast<std::size_t>(m_recordLength);
    std::vector<std::uint8_t> rec(n, 0);
    std::memcpy(rec.data(), data, std::min<std::size_t>(n, dataLength));
    return rec;
}

// Binds one column value per key, starting at firstParam; both callers pass 2 because parameter 1
// is the record itself. The record must be long enough for every key segment, which recordFrom()
// sees to by never going below the record length.
int SqliteRecordFile::bindKeys(sqlite3_stmt* stmt, int firstParam, const std::uint8_t* record)
{
    int param = firstParam;
    for (const auto& k : m_keys) {
        int rc = bindValue(stmt, param++, k.columnValue(record, acs()));
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

int SqliteRecordFile::getFirst(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key,
                               int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    // A walk from an end starts afresh: rows read ahead for an earlier walk
    // may predate another connection's commit.
    m_ahead.clear();
    if (int st = currentOrder(); st != status::Ok)
        return st;
    const std::size_t i = m_order.firstLive();
    if (i == KeyOrder::npos)
        return status::EndOfFile;
    return fetchAt(i, 1, data, dataLength, key, keyLength);
}

int SqliteRecordFile::getLast(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    m_ahead.clear();
    if (int st = currentOrder(); st != status::Ok)
        return st;
    const std::size_t i = m_order.lastLive();
    if (i == KeyOrder::npos)
        return status::EndOfFile;
    return fetchAt(i, -1, data, dataLength, key, keyLength);
}

// Needs a position but not a current record, so a walk can go on after remove(). The position is a
// key and an id rather than an index, so it can be looked up again after the order has changed.
int SqliteRecordFile::getNext(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (!m_hasPosition)
        return status::NoCurrentRecord;
    if (int st = currentOrder(); st != status::Ok)
        return st;
    const std::size_t i = m_order.nextLive(m_order.upperBound(m_posKey, m_posId));
    if (i == KeyOrder::npos)
        return status::EndOfFile;
    return fetchAt(i, 1, data, dataLength, key, keyLength);
}

int SqliteRecordFile::getPrevious(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key,
                                  int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (!m_hasPosition)
        return status::NoCurrentRecord;
    if (int st = currentOrder(); st != status::Ok)
        return st;
    const std::size_t at = m_order.lowerBound(m_posKey, m_posId);
    // At index 0 nothing lies before the position; at - 1 would wrap around, as the index is
    // unsigned.
    const std::size_t i = at == 0 ? KeyOrder::npos : m_order.prevLive(at - 1);
    if (i == KeyOrder::npos)
        return status::EndOfFile;
    return fetchAt(i, -1, data, dataLength, key, keyLength);
}

// Finds the first record whose key 0 equals the key buffer. The indexed column narrows the search
// and the key bytes in each row settle it. The position moves only if the record was delivered.
int SqliteRecordFile::getEqual(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key,
                               int keyLength)
{
    if (m_keys.empty())
        return status::InvalidOperation;
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    const KeyDefinition& k0 = m_keys.front();
    // The length check above guarantees that this many bytes can be read from the key buffer.
    const std::string raw(reinterpret_cast<const char*>(key), static_cast<std::size_t>(k0.length()));
    const std::string target = k0.sortKeyFromRaw(raw, acs());
    sqlite3_stmt* s = m_selectEqual;
    int rc = bindValue(s, 1, k0.columnValueFromKey(raw, acs()));
    std::int64_t foundId = 0;
    bool found = false;
    int delivered = status::Ok;
    // The column can hold the same value for different keys (text is cut at
    // the first NUL), so each candidate's own key decides. A whole row holds
    // every key segment: its key is read where it stands.
    const auto recordLength = static_cast<std::size_t>(m_recordLength);
    std::vector<std::uint8_t> kept;
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
        // Checked before the key is read, since rawKey() would otherwise reach past the end of a
        // short row. The search ends here with IoError, not KeyNotFound.
        if (!p || n < recordLength || (!m_variable && n != recordLength)) {
            // The key column names this row, but its bytes are damaged.
            found = true;
            foundId = sqlite3_column_int64(s, 0);
            delivered = status::IoError;
            break;
        }
        if (k0.sortKeyFromRaw(k0.rawKey(p), acs()) == target) {
            found = true;
            foundId = sqlite3_column_int64(s, 0);
            delivered = deliver(p, n, data, dataLength, key, keyLength);
            // The copy must be made before the reset below, because the blob pointer is valid only
            // until then. It is needed only in a batch, where keysAsKept() compares against it.
            if (delivered == status::Ok && m_inBatch)
                kept.assign(p, p + n);
            break;
        }
        // Puts back the value the loop condition tests, so the next candidate is fetched.
        rc = SQLITE_OK;
    }
    // An unfinished SELECT would keep its read lock on the file, so the statement is reset on
    // every way out of the loop.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!found)
        return (rc == SQLITE_DONE || rc == SQLITE_OK) ? status::KeyNotFound : statusOf(rc);
    if (delivered != status::Ok)
        return delivered;
    m_hasPosition = m_hasCurrent = true;
    m_posKey = target;
    m_posId = foundId;
    keepCurrentRow(std::move(kept));
    return status::Ok;
}

// Stores a new record, fills in self-numbered keys that were left zero, and makes the new row the
// current one. The key buffer may be null; otherwise it receives the record's key 0.
int SqliteRecordFile::insert(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
    // Inside the read scope's transaction the write would not be committed until that scope ended.
    leaveReadScope();
    if (key && keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (int st = prepareWrites(); st != status::Ok)
        return st;
    std::vector<std::uint8_t> rec = recordFrom(data, dataLength);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (!m_keys[i].autoincrement())
            continue;
        const KeySegment& seg = m_keys[i].segments().front();
        const auto off = static_cast<std::size_t>(seg.offset);
        const auto len = static_cast<std::size_t>(seg.length);
        // Only an all-zero field asks for a number; a value the caller supplied is stored as
        // given.
        if (std::any_of(rec.begin() + static_cast<std::ptrdiff_t>(off),
                        rec.begin() + static_cast<std::ptrdiff_t>(off + len),
                        [](std::uint8_t b) { return b != 0; }))
            continue;
        sqlite3_stmt* s = m_maxKey[i];
        int rc = sqlite3_step(s);
        // MAX over an empty table still returns a row, holding NULL, which reads as 0: the first
        // record gets 1, and a file whose highest number is 41 gives 42.
        std::int64_t next = 1;
        if (rc == SQLITE_ROW)
            next = sqlite3_column_int64(s, 0) + 1;
        sqlite3_reset(s);
        if (rc != SQLITE_ROW)
            return statusOf(rc);
        writeLe(rec.data() + off, seg.length, next);
        // The caller's buffer gets the number too.
        if (off + len <= dataLength)
            writeLe(data + off, seg.length, next);
    }
    sqlite3_stmt* s = m_insert;
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy: rec must stay unchanged
    // until the bindings are cleared below, and is moved away only after that.
    sqlite3_bind_blob(s, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    int rc = bindKeys(s, 2, rec.data());
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    m_ahead.clear();
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);
    std::string sortKey;
    // In a file without keys the sort key stays empty, so the id alone tells the rows apart.
    if (!m_keys.empty()) {
        const std::string raw = m_keys.front().rawKey(rec.data());
        sortKey = m_keys.front().sortKeyFromRaw(raw, acs());
        if (key)
            std::memcpy(key, raw.data(),
                        std::min<std::size_t>(raw.size(), static_cast<std::size_t>(keyLength)));
    }
    orderInsert(sortKey, id);
    m_hasPosition = m_hasCurrent = true;
    m_posKey = sortKey;
    m_posId = id;
    keepCurrentRow(std::move(rec));
    return status::Ok;
}

// Rewrites the current record in place. The position stays on the row even when its key 0 changes,
// so a following getNext() goes on from the new key.
int SqliteRecordFile::update(const std::uint8_t* data, std::uint32_t dataLength)
{
    leaveReadScope();
    if (!m_hasCurrent)
        return status::NoCurrentRecord;
    if (int st = prepareWrites(); st != status::Ok)
        return st;
    std::vector<std::uint8_t> rec = recordFrom(data, dataLength);
    // A long run's update that leaves every key as it is writes the row's
    // bytes alone: its index entries are not rewritten.
    const bool keysKept = keysAsKept(rec);
    sqlite3_stmt* s = keysKept ? m_updateData : m_update;
    sqlite3_bind_blob(s, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    int rc = keysKept ? SQLITE_OK : bindKeys(s, 2, rec.data());
    // The id is the last parameter: with three keys the data is 1, the keys are 2 to 4 and the id
    // is 5, which is size + 2. The data-only statement has it at 2.
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(s, keysKept ? 2 : static_cast<int>(m_keys.size()) + 2, m_posId);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    m_ahead.clear();
    // No row matched: either the row is gone, or it is there but the length condition in the
    // statement kept it from being touched. The second case is reported as IoError.
    if (sqlite3_changes(m_db) == 0)
        return rowExists(m_posId) ? status::IoError : status::NoCurrentRecord;
    // The order follows the first key alone, so a change in another key leaves it as it is.
    if (!m_keys.empty() && !keysKept) {
        std::string sortKey = m_keys.front().sortKeyFromRaw(m_keys.front().rawKey(rec.data()), acs());
        if (sortKey != m_posKey) {
            orderErase(m_posKey, m_posId);
            orderInsert(sortKey, m_posId);
            m_posKey = std::move(sortKey);
        }
    }
    keepCurrentRow(std::move(rec));
    return status::Ok;
}

bool SqliteRecordFile::rowExists(std::int64_t id)
{
    Stmt q;
    if (sqlite3_prepare_v2(m_db, "SELECT 1 FROM data_t WHERE id = ?", -1, &q.s, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_int64(q.s, 1, id);
    return sqlite3_step(q.s) == SQLITE_ROW;
}

// Deletes the current record. m_hasPosition, the key and the id stay set for the walks, while a
// second remove() or an update() gets NoCurrentRecord.
int SqliteRecordFile::remove()
{
    leaveReadScope();
    if (!m_hasCurrent)
        return status::NoCurrentRecord;
    if (int st = prepareWrites(); st != status::Ok)
        return st;
    sqlite3_stmt* s = m_delete;
    sqlite3_bind_int64(s, 1, m_posId);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    m_ahead.clear();
    // The row had already gone from the table, so there was nothing to delete.
    if (sqlite3_changes(m_db) == 0)
        return status::NoCurrentRecord;
    orderErase(m_posKey, m_posId);
    // Next and previous move on from where the record stood.
    m_hasCurrent = false;
    m_batchRowKept = false;
    return status::Ok;
}

// Remembers the current row's stored bytes during a batch, for keysAsKept(). It files them under
// m_posId, so callers must set the position first. Outside a batch it only marks the copy as not
// valid.
void SqliteRecordFile::keepCurrentRow(std::vector<std::uint8_t> row)
{
    m_batchRowKept = m_inBatch;
    if (!m_inBatch)
        return;
    m_batchRow = std::move(row);
    m_batchRowId = m_posId;
}

// Tells whether rec has the same key bytes as the kept copy of the current row. The copy can be
// relied on only in a batch, where no other connection can change the row; in doubt the answer is
// false, and update() then writes every key column.
bool SqliteRecordFile::keysAsKept(const std::vector<std::uint8_t>& rec) const
{
    if (!m_inBatch || !m_batchRowKept || m_batchRowId != m_posId || m_batchRow.size() != rec.size())
        return false;
    for (const KeyDefinition& k : m_keys)
        for (const KeySegment& seg : k.segments()) {
            const auto off = static_cast<std::size_t>(seg.offset), len = static_cast<std::size_t>(seg.length);
            // A key segment at offset 4 with length 8 compares bytes 4 to 11; bytes outside all
            // segments may differ freely.
            if (seg.offset < 0 || seg.length < 0 || off + len > rec.size() || std::memcmp(m_batchRow.data() + off, rec.data() + off, len) != 0)
                return false;
        }
    return true;
}

// Takes the write lock at once, so a file in use is reported here and not at the first write.
// Batches do not nest: a second begin changes nothing, and the first commit ends the run.
int SqliteRecordFile::beginBatch()
{
    if (m_inBatch)
        return status::Ok;
    // SQLite has no nested BEGIN, and the snapshot already holds this connection's transaction.
    if (m_inSnapshot)
        return status::InvalidOperation;
    // For the same reason a read scope is closed before the BEGIN.
    leaveReadScope();
    int rc = execute("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return statusOf(rc);
    m_ahead.clear();
    // Nobody else writes from here to the commit, and the order is not
    // checked again meanwhile: it must stand for the file as it is now.
    if (int st = forgetOrderIfChanged(); st != status::Ok) {
        execute("ROLLBACK");
        return st;
    }
    m_inBatch = true;
    m_batchRowKept = false;
    // A run's changed pages stay in memory up to its commit instead of
    // being spilled to the file (and the journal synced) half-way.
    execute(BatchCacheSize);
    return status::Ok;
}

// If the commit fails, the whole run is rolled back and the caller gets the commit's status, not
// the rollback's.
int SqliteRecordFile::commitBatch()
{
    if (!m_inBatch)
        return status::Ok;
    int rc = execute("COMMIT");
    if (rc != SQLITE_OK) {
        int st = statusOf(rc);
        // m_inBatch must still be set here, or rollbackBatch() would return without doing
        // anything.
        rollbackBatch();
        return st;
    }
    m_inBatch = false;
    m_batchRowKept = false;
    execute(ReadCacheSize);
    // A run that deleted many rows drops their places from the order once.
    if (m_orderBuilt)
        m_order.compact();
    return status::Ok;
}

// Drops every write since beginBatch(). The batch counts as ended even if the ROLLBACK reports an
// error.
int SqliteRecordFile::rollbackBatch()
{
    if (!m_inBatch)
        return status::Ok;
    int rc = execute("ROLLBACK");
    m_inBatch = false;
    m_batchRowKept = false;
    execute(ReadCacheSize);
    // The in-memory order may hold rows that were rolled back.
    forgetOrder();
    // The current record may have been inserted by this run. The position itself stays, so a walk
    // can still go on from it.
    m_hasCurrent = false;
    return rc == SQLITE_OK ? status::Ok : statusOf(rc);
}

// Starts one read transaction for many reads. Nested calls only raise the depth, and the matching
// endSnapshot() calls lower it: after two begins, the second end is the one that commits.
int SqliteRecordFile::beginSnapshot()
{
    if (m_inBatch)
        return status::InvalidOperation;
    if (m_inSnapshot) {
        ++m_snapshotDepth;
        return status::Ok;
    }
    leaveReadScope();
    int rc = execute("BEGIN");
    if (rc != SQLITE_OK)
        return statusOf(rc);
    // The read lock is taken by the first read, here: the order is checked
    // against the file as the snapshot sees it (and built at its first walk).
    m_inSnapshot = true;
    m_snapshotDepth = 1;
    m_ahead.clear();
    const int st = forgetOrderIfChanged();
    if (st != status::Ok) {
        // endSnapshot() commits only when the depth drops to 0, so it has to stand at 1 for the
        // transaction to be closed.
        m_snapshotDepth = 1;
        endSnapshot();
    }
    return st;
}

int SqliteRecordFile::endSnapshot()
{
    if (!m_inSnapshot)
        return status::Ok;
    // An inner end leaves the transaction open for the outer one.
    if (--m_snapshotDepth > 0)
        return status::Ok;
    m_inSnapshot = false;
    m_ahead.clear();
    const int rc = execute("COMMIT");
    return rc == SQLITE_OK ? status::Ok : statusOf(rc);
}

// Opens the shared read transaction unless this connection is already in one; batch and snapshot
// give the same single view, so they need nothing more.
int SqliteRecordFile::joinReadScope()
{
    if (m_inReadScope || m_inBatch || m_inSnapshot)
        return status::Ok;
    // Autocommit is off while a transaction is open, and a second BEGIN would fail.
    if (sqlite3_get_autocommit(m_db) == 0)
        return status::Ok;
    const int rc = execute("BEGIN");
    if (rc != SQLITE_OK)
        return statusOf(rc);
    m_inReadScope = true;
    // Another program may have written since the order was built. The check runs inside the
    // transaction, so its answer holds for the reads that follow.
    const int st = forgetOrderIfChanged();
    if (st != status::Ok)
        leaveReadScope();
    return st;
}

// May be called at any time; without an open share it does nothing. Writes, batches and snapshots
// call it before they start.
void SqliteRecordFile::leaveReadScope()
{
    if (!m_inReadScope)
        return;
    m_inReadScope = false;
    // If the COMMIT fails, the rollback still ends the transaction, so the connection does not
    // hold on to its lock.
    if (execute("COMMIT") != SQLITE_OK)
        execute("ROLLBACK");
}

// Answers from the members loaded at open; only the record count goes to the file. SQLite has to
// walk the table or an index to count, so callers that need just the layout pass false.
int SqliteRecordFile::info(FileInfo& out, bool countRecords)
{
    // Clears what an earlier call left, since the segments below are appended.
    out = FileInfo{};
    out.recordLength = m_recordLength;
    out.pageLength = m_pageLength;
    out.variableLength = m_variable;
    for (const auto& k : m_keys)
        out.segments.insert(out.segments.end(), k.segments().begin(), k.segments().end());
    if (!countRecords)
        return status::Ok;
    Stmt q;
    int rc = sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM data_t", -1, &q.s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        out.recordCount = sqlite3_column_int64(q.s, 0);
        return status::Ok;
    }
    return statusOf(rc);
}

} // namespace gvt
