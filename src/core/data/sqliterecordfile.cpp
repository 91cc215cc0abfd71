/*
 * Keeps records in an SQLite database, one row of data_t for each, with the record's bytes and a
 * column per key, and walks them in the order of key 0. open checks the file and loads its layout.
 * The first, last, next and previous calls find an index in m_order, a sorted in-memory list of
 * sort key and id, and fetchAt delivers that row. The position is kept as key and id, not as an
 * index, so it survives inserts and deletes. Writes change the file first and m_order afterwards;
 * a rollback drops m_order, and the next walk builds it again.
 */
#include "core/data/sqliterecordfile.h"

#include "core/data/status.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace gvt {

namespace {

// Finalizes a statement at the end of a scope.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

// Copies the bytes out, because SQLite's pointer is valid only until the statement steps or
// resets. Read as a blob, text keeps its stored bytes, including a NUL. A NULL or floating point
// column leaves v as constructed.
KeyColumnValue readColumn(sqlite3_stmt* s, int col)
{
    KeyColumnValue v;
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        v.type = KeyColumnValue::Type::Integer;
        v.integer = sqlite3_column_int64(s, col);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        v.type = sqlite3_column_type(s, col) == SQLITE_TEXT ? KeyColumnValue::Type::Text
                                                            : KeyColumnValue::Type::Blob;
        const void* p = sqlite3_column_blob(s, col);
        const int n = sqlite3_column_bytes(s, col);
        if (p && n > 0)
            v.bytes.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
        break;
    }
    default:
        break;
    }
    return v;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, so v may be a temporary that is gone
// before the statement runs.
int bindValue(sqlite3_stmt* s, int param, const KeyColumnValue& v)
{
    switch (v.type) {
    case KeyColumnValue::Type::Null:
        return sqlite3_bind_null(s, param);
    case KeyColumnValue::Type::Integer:
        return sqlite3_bind_int64(s, param, v.integer);
    case KeyColumnValue::Type::Text:
        return sqlite3_bind_text(s, param, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
    case KeyColumnValue::Type::Blob:
        return sqlite3_bind_blob(s, param, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

// The trigger that refuses an update changing a key that may not change;
// empty when every key may.
std::string nonModifiableTrigger(const std::vector<KeyDefinition>& keys)
{
    // With keys 0 and 2 fixed, the condition reads NEW.key_0 != OLD.key_0 OR NEW.key_2 !=
    // OLD.key_2. The abort surfaces as SQLITE_CONSTRAINT_TRIGGER, which statusOf turns into
    // NonModifiableKey.
    std::string cond;
    for (const auto& k : keys)
        if (!k.modifiable())
            cond += std::string(cond.empty() ? "" : " OR ") + "NEW.key_" + std::to_string(k.number()) +
                    " != OLD.key_" + std::to_string(k.number());
    if (cond.empty())
        return {};
    return "CREATE TRIGGER non_modifiable BEFORE UPDATE ON data_t BEGIN SELECT RAISE(ABORT, "
           "'non-modifiable key changed') WHERE " +
           cond + "; END";
}

// Writes the lowest byte first: 258 in four bytes becomes 02 01 00 00. A length under eight drops
// the high bytes. Beyond eight the top byte repeats, because a shift of 64 or more would be
// undefined.
void writeLe(std::uint8_t* p, int length, std::int64_t value)
{
    auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < length; ++i)
        p[i] = static_cast<std::uint8_t>((u >> (8 * std::min(i, 7))) & 0xFF);
}

// A file nobody may write counts as read-only even for the superuser, whom
// access() lets through.
bool writable(const std::string& path)
{
    namespace fs = std::filesystem;
    auto dir = fs::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    std::error_code ec;
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // The folder must be writable as well, because SQLite creates its journal beside the database.
    for (const fs::path& p : {fs::path(path), dir}) {
        const auto st = fs::status(p, ec);
        if (ec || (st.permissions() & writeBits) == fs::perms::none || ::access(p.c_str(), W_OK) != 0)
            return false;
    }
    return true;
}

} // namespace

// A batch still open is undone, not saved. Statements go before the connection; those never
// prepared are null, which sqlite3_finalize ignores.
SqliteRecordFile::~SqliteRecordFile()
{
    if (m_inBatch)
        execute("ROLLBACK");
    for (sqlite3_stmt* s : {m_selectById, m_selectEqual, m_selectRange, m_insert, m_update, m_delete})
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : m_maxKey)
        sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
}

int SqliteRecordFile::execute(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

// The low byte is the primary code: SQLITE_CONSTRAINT_TRIGGER is 1811, and 1811 & 0xFF gives 19,
// SQLITE_CONSTRAINT. Only the full code tells a refused key change from a broken unique index, so
// open has to switch extended codes on.
int SqliteRecordFile::statusOf(int code) const
{
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return status::Ok;
    case SQLITE_CONSTRAINT:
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

// out is set only on full success. On an early return f's destructor closes the handle, which
// sqlite3_open_v2 can hand out even when it fails. SQLITE_OPEN_NOMUTEX leaves locking to the
// caller, so two threads must not use one object at the same time.
int SqliteRecordFile::open(const std::string& dbPath, int busyTimeoutMs,
                           std::unique_ptr<SqliteRecordFile>& out)
{
    std::unique_ptr<SqliteRecordFile> f(new SqliteRecordFile);
    if (!writable(dbPath))
        return status::AccessDenied;
    int rc = sqlite3_open_v2(dbPath.c_str(), &f->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return rc == SQLITE_CANTOPEN ? status::FileNotFound : status::IoError;
    sqlite3_extended_result_codes(f->m_db, 1);
    rc = f->load(busyTimeoutMs);
    if (rc != status::Ok)
        return rc;
    out = std::move(f);
    return status::Ok;
}

int SqliteRecordFile::load(int busyTimeoutMs)
{
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // One write transaction for the whole open: it tells a file another
    // process holds (status 85) and reads the schema under a single lock.
    int rc = execute("BEGIN IMMEDIATE");
    // SQLite reads the file's header only now, not at open, so a file that is not a database shows
    // up here.
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xFF;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return status::FileInUse;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? status::NotAGameFile : statusOf(rc);
    }
    int st = readSchema();
    // The trigger and the new version number are written in the same transaction, so a version 1
    // file gets both or stays as it was. Version 2 files skip this, as creating the trigger twice
    // would fail.
    if (st == status::Ok && m_version == 1) {
        const std::string trigger = nonModifiableTrigger(m_keys);
        rc = trigger.empty() ? SQLITE_OK : execute(trigger.c_str());
        if (rc == SQLITE_OK)
            rc = execute("UPDATE metadata_t SET version = 2");
        st = statusOf(rc);
    }
    if (st == status::Ok && (rc = execute("COMMIT")) != SQLITE_OK)
        st = statusOf(rc);
    // A COMMIT that fails as busy leaves the transaction open, so that case needs the rollback
    // too.
    if (st != status::Ok) {
        execute("ROLLBACK");
        return st;
    }
    return prepareStatements();
}

// Fills the layout fields and m_keys. It must run only once per object, because m_keys is appended
// to and never cleared here.
int SqliteRecordFile::readSchema()
{
    {
        Stmt q;
        int rc =
            sqlite3_prepare_v2(m_db,
                               "SELECT record_length, page_length, variable_length_records, version, acs "
                               "FROM metadata_t",
                               -1, &q.s, nullptr);
        if (rc != SQLITE_OK || sqlite3_step(q.s) != SQLITE_ROW)
            return status::NotAGameFile;
        m_recordLength = sqlite3_column_int(q.s, 0);
        m_pageLength = sqlite3_column_int(q.s, 1);
        m_variable = sqlite3_column_int(q.s, 2) != 0;
        m_version = sqlite3_column_int(q.s, 3);
        if (sqlite3_column_type(q.s, 4) == SQLITE_BLOB && sqlite3_column_bytes(q.s, 4) == 256) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 4));
            m_acs.assign(p, p + 256);
        }
    }
    if ((m_version != 1 && m_version != 2) || m_recordLength <= 0)
        return status::NotAGameFile;

    std::map<int, std::vector<KeySegment>> byNumber;
    {
        Stmt q;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT number, segment, attributes, data_type, offset, length, null_value "
                               "FROM keys_t ORDER BY number, segment",
                               -1, &q.s, nullptr) != SQLITE_OK)
            return status::NotAGameFile;
        int rc;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            KeySegment s;
            s.number = sqlite3_column_int(q.s, 0);
            s.segment = sqlite3_column_int(q.s, 1);
            s.attributes = sqlite3_column_int(q.s, 2);
            s.dataType = sqlite3_column_int(q.s, 3);
            s.offset = sqlite3_column_int(q.s, 4);
            s.length = sqlite3_column_int(q.s, 5);
            s.nullValue = sqlite3_column_int(q.s, 6);
            // A segment has to end inside the record: with a record length of 100, offset 96 and
            // length 4 pass, while offset 97 is refused.
            if (s.offset < 0 || s.length <= 0 || s.offset + s.length > m_recordLength)
                return status::NotAGameFile;
            byNumber[s.number].push_back(s);
        }
        if (rc != SQLITE_DONE)
            return status::NotAGameFile;
    }
    // The map yields the numbers in ascending order, so keys 0, 1, 2 pass and 0, 2 fail. This
    // makes m_keys[i] key i and front() key 0, which the ordering and getEqual rely on.
    int expected = 0;
    for (auto& [number, segments] : byNumber) {
        if (number != expected++)
            return status::NotAGameFile;
        std::string error;
        KeyDefinition k = KeyDefinition::build(segments, &error);
        if (!error.empty())
            return status::NotAGameFile;
        m_keys.push_back(std::move(k));
    }

    return status::Ok;
}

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
    if (prepare("SELECT data" + cols + " FROM data_t WHERE id = ?", &m_selectById) != SQLITE_OK)
        return status::NotAGameFile;
    // IS instead of = lets a NULL key match NULL rows. Ordering by id finds the lowest id among
    // equal keys, the same one that comes first in m_order.
    if (!m_keys.empty() &&
        prepare("SELECT id, data FROM data_t WHERE key_0 IS ? ORDER BY id", &m_selectEqual) != SQLITE_OK)
        return status::NotAGameFile;
    return status::Ok;
}

// The statements are built in locals and stored only once all of them succeeded, so a failure
// leaves the members untouched and the next write tries again. m_insert doubles as the mark that
// this is done.
int SqliteRecordFile::prepareWrites()
{
    // Prepared at the first write: most files of an editing session are only read.
    if (m_insert)
        return status::Ok;
    std::string cols, params, sets;
    for (const auto& k : m_keys) {
        const std::string n = std::to_string(k.number());
        cols += ", key_" + n;
        params += ", ?";
        sets += ", key_" + n + " = ?";
    }
    std::vector<sqlite3_stmt*> maxKey(m_keys.size(), nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* remove = nullptr;
    // Parameters run data, keys in m_keys order, then the id for the update. With two keys the
    // update sets data, key_0 and key_1 from parameters 1 to 3, and the id is parameter 4.
    bool ok = prepare("INSERT INTO data_t(data" + cols + ") VALUES(?" + params + ")", &insert) == SQLITE_OK &&
              prepare("UPDATE data_t SET data = ?" + sets + " WHERE id = ?", &update) == SQLITE_OK &&
              prepare("DELETE FROM data_t WHERE id = ?", &remove) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < m_keys.size(); ++i)
        if (m_keys[i].autoincrement())
            ok = prepare("SELECT MAX(key_" + std::to_string(m_keys[i].number()) + ") FROM data_t", &maxKey[i]) ==
                 SQLITE_OK;
    if (!ok) {
        for (sqlite3_stmt* st : {insert, update, remove})
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : maxKey)
            sqlite3_finalize(st);
        return status::IoError;
    }
    m_insert = insert;
    m_update = update;
    m_delete = remove;
    m_maxKey = std::move(maxKey);
    return status::Ok;
}

// Only key 0's length counts. A file without keys accepts any length.
bool SqliteRecordFile::keyTooShort(int keyLength) const
{
    return !m_keys.empty() && keyLength < m_keys.front().length();
}

// A variable record may be longer than the record length but not shorter, so the key segments lie
// inside it. With a record length of 100, 80 bytes become 100 and 120 stay 120; a fixed record has
// 100 in both cases.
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

// The key columns are worked out from the record itself, which keeps them in step with the data
// blob. Their order must match the placeholders prepareWrites generates.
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

// Finds the first entry not below the given sort key and id. In (A,1), (A,5), (B,2), both (A,3)
// and (A,5) give 1, and (C,0) gives 3, the end. A caller must therefore check whether the entry
// there is really its own.
std::size_t SqliteRecordFile::lowerBound(const std::string& sortKey, std::int64_t id) const
{
    auto it = std::lower_bound(m_order.begin(), m_order.end(),
                               std::pair<const std::string&, std::int64_t>(sortKey, id),
                               [](const Entry& e, const std::pair<const std::string&, std::int64_t>& v) {
                                   int c = e.sortKey.compare(v.first);
                                   return c < 0 || (c == 0 && e.id < v.second);
                               });
    return static_cast<std::size_t>(it - m_order.begin());
}

// Without a built order nothing is lost: buildOrder will later read the row from the file.
void SqliteRecordFile::orderInsert(const std::string& sortKey, std::int64_t id)
{
    if (!m_orderBuilt)
        return;
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(lowerBound(sortKey, id)),
                   Entry{sortKey, id});
}

void SqliteRecordFile::orderErase(const std::string& sortKey, std::int64_t id)
{
    if (!m_orderBuilt)
        return;
    std::size_t i = lowerBound(sortKey, id);
    if (i < m_order.size() && m_order[i].id == id && m_order[i].sortKey == sortKey)
        m_order.erase(m_order.begin() + static_cast<std::ptrdiff_t>(i));
}

// Loads the sort key and id of all rows once; later calls return at once until rollbackBatch drops
// the order. Without keys the sort keys stay empty and the id alone decides.
int SqliteRecordFile::buildOrder()
{
    if (m_orderBuilt)
        return status::Ok;
    m_order.clear();
    Stmt q;
    // Taking the key from its column spares reading whole records. A single segment whose column
    // does not keep the order has its key cut from the data instead.
    const bool fromColumn =
        !m_keys.empty() && (m_keys.front().columnKeepsOrder() || m_keys.front().segments().size() > 1);
    const char* sql = m_keys.empty() ? "SELECT NULL, id FROM data_t"
                      : fromColumn   ? "SELECT key_0, id FROM data_t ORDER BY key_0"
                                     : "SELECT data, id FROM data_t";
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return statusOf(rc);
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        Entry e;
        e.id = sqlite3_column_int64(q.s, 1);
        if (fromColumn) {
            e.sortKey = m_keys.front().sortKeyFromColumn(readColumn(q.s, 0), acs());
        } else if (!m_keys.empty()) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q.s, 0));
            const int n = sqlite3_column_bytes(q.s, 0);
            // A row shorter than the record length is padded with zeros, so rawKey finds bytes for
            // each segment.
            std::vector<std::uint8_t> rec(static_cast<std::size_t>(std::max(n, m_recordLength)), 0);
            if (p && n > 0)
                std::memcpy(rec.data(), p, static_cast<std::size_t>(n));
            e.sortKey = m_keys.front().sortKeyFromRaw(m_keys.front().rawKey(rec.data()), acs());
        }
        m_order.push_back(std::move(e));
    }
    // A partial order would hide records, so it is dropped, and m_orderBuilt stays false for the
    // next try.
    if (rc != SQLITE_DONE) {
        m_order.clear();
        return statusOf(rc);
    }
    // Needed even after ORDER BY key_0, which compares column values, not sort keys, and leaves
    // the ids of equal keys unsettled. lowerBound searches with this same comparison.
    std::sort(m_order.begin(), m_order.end(), [](const Entry& a, const Entry& b) {
        int c = a.sortKey.compare(b.sortKey);
        return c < 0 || (c == 0 && a.id < b.id);
    });
    m_orderBuilt = true;
    return status::Ok;
}

// On entry dataLength is the buffer's size, on success the row's length. A buffer that is too
// small gets nothing, and dataLength keeps its value. The key is cut from the row's own bytes,
// padded if short, and copied up to keyLength.
int SqliteRecordFile::deliver(const std::uint8_t* row, std::size_t n, std::uint8_t* data,
                              std::uint32_t& dataLength, std::uint8_t* key, int keyLength) const
{
    if (dataLength < n)
        return status::DataBufferTooShort;
    if (n > 0)
        std::memcpy(data, row, n);
    dataLength = static_cast<std::uint32_t>(n);
    if (key && !m_keys.empty()) {
        const KeyDefinition& k0 = m_keys.front();
        std::vector<std::uint8_t> rec(std::max(n, static_cast<std::size_t>(m_recordLength)), 0);
        std::memcpy(rec.data(), row, n);
        const std::string raw = k0.rawKey(rec.data());
        std::memcpy(key, raw.data(), std::min<std::size_t>(raw.size(), static_cast<std::size_t>(keyLength)));
    }
    return status::Ok;
}

// The row is copied before the reset, which invalidates SQLite's pointer. Outside a transaction
// the reset also gives up the read lock.
int SqliteRecordFile::readRow(std::int64_t id, std::vector<std::uint8_t>& row)
{
    sqlite3_stmt* s = m_selectById;
    sqlite3_bind_int64(s, 1, id);
    int rc = sqlite3_step(s);
    int result = status::Ok;
    if (rc == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
        row.assign(p, p + sqlite3_column_bytes(s, 0));
    } else {
        // A row the order lists but the file no longer holds.
        result = rc == SQLITE_DONE ? status::IoError : statusOf(rc);
    }
    sqlite3_reset(s);
    return result;
}

// Rows read ahead are known by their index in m_order: with m_aheadFirst 10 and 5 rows, indexes 10
// to 14 count. The age limit keeps a change made by another process from being hidden for longer
// than ReadAheadLife.
bool SqliteRecordFile::aheadHolds(std::size_t index) const
{
    return !m_ahead.empty() && index >= m_aheadFirst && index < m_aheadFirst + m_ahead.size() &&
           std::chrono::steady_clock::now() - m_aheadTime < ReadAheadLife;
}

// The run starts at index when moving forward and ends there when moving back. If ReadAheadRows
// were 8 and the order held 100 rows, forward from 95 would read 95 to 99, back from 20 would read
// 13 to 20, and back from 3 would read 0 to 3. On a failure m_ahead stays empty and fetchAt reads
// the one row itself. The order must not be empty.
void SqliteRecordFile::fillAhead(std::size_t index, int direction)
{
    m_ahead.clear();
    std::size_t first = index, last = index;
    if (direction > 0)
        last = std::min(m_order.size() - 1, index + ReadAheadRows - 1);
    else
        first = index >= ReadAheadRows - 1 ? index - (ReadAheadRows - 1) : 0;
    // One read transaction for the whole run of rows: the file's lock is taken
    // and its change counter checked once instead of once per row.
    if (execute("BEGIN") != SQLITE_OK)
        return;
    std::vector<std::vector<std::uint8_t>> rows(last - first + 1);
    bool ok = true;
    // Rows stored in key order, the usual case, are read with one cursor
    // walking the table instead of a seek for each.
    bool consecutive = true;
    // Ids 7, 8, 9 qualify. 7, 9 do not, since the range query could also return row 8, which
    // stands elsewhere in the order.
    for (std::size_t i = first + 1; consecutive && i <= last; ++i)
        consecutive = m_order[i].id == m_order[i - 1].id + 1;
    if (consecutive && (m_selectRange || prepare("SELECT id, data FROM data_t WHERE id >= ? AND id <= ? ORDER BY id",
                                                 &m_selectRange) == SQLITE_OK)) {
        sqlite3_bind_int64(m_selectRange, 1, m_order[first].id);
        sqlite3_bind_int64(m_selectRange, 2, m_order[last].id);
        std::size_t n = 0;
        // Each row must carry the id the order expects. If row 8 was deleted by another process, 9
        // arrives in its place, the loop stops and the count falls short, so the run is discarded.
        while (n < rows.size() && sqlite3_step(m_selectRange) == SQLITE_ROW &&
               sqlite3_column_int64(m_selectRange, 0) == m_order[first + n].id) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_selectRange, 1));
            rows[n++].assign(p, p + sqlite3_column_bytes(m_selectRange, 1));
        }
        // The reset comes first, as a read still open would keep its lock past the COMMIT.
        sqlite3_reset(m_selectRange);
        ok = n == rows.size();
    } else {
        for (std::size_t i = first; ok && i <= last; ++i)
            ok = readRow(m_order[i].id, rows[i - first]) == status::Ok;
    }
    execute("COMMIT");
    if (!ok)
        return;
    m_ahead = std::move(rows);
    m_aheadFirst = first;
    m_aheadTime = std::chrono::steady_clock::now();
}

// Serves the row from the read-ahead, filling that when needed. Within a batch it reads the file
// directly, because fillAhead's BEGIN would fail inside the open transaction. index must lie
// inside m_order.
int SqliteRecordFile::fetchAt(std::size_t index, int direction, std::uint8_t* data, std::uint32_t& dataLength,
                              std::uint8_t* key, int keyLength)
{
    const Entry& e = m_order[index];
    std::vector<std::uint8_t> single;
    const std::vector<std::uint8_t>* row = nullptr;
    if (!m_inBatch) {
        if (!aheadHolds(index))
            fillAhead(index, direction);
        if (aheadHolds(index))
            row = &m_ahead[index - m_aheadFirst];
    }
    if (!row) {
        if (int st = readRow(e.id, single); st != status::Ok)
            return st;
        row = &single;
    }
    // The position moves only after delivery, so after DataBufferTooShort the caller can repeat
    // the same call with a larger buffer.
    if (int st = deliver(row->data(), row->size(), data, dataLength, key, keyLength); st != status::Ok)
        return st;
    m_hasPosition = m_hasCurrent = true;
    m_posKey = e.sortKey;
    m_posId = e.id;
    return status::Ok;
}

int SqliteRecordFile::getFirst(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key,
                               int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (int st = buildOrder(); st != status::Ok)
        return st;
    if (m_order.empty())
        return status::EndOfFile;
    return fetchAt(0, 1, data, dataLength, key, keyLength);
}

int SqliteRecordFile::getLast(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (int st = buildOrder(); st != status::Ok)
        return st;
    if (m_order.empty())
        return status::EndOfFile;
    // Direction -1 makes the read-ahead cover the rows getPrevious asks for next.
    return fetchAt(m_order.size() - 1, -1, data, dataLength, key, keyLength);
}

int SqliteRecordFile::getNext(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    if (!m_hasPosition)
        return status::NoCurrentRecord;
    if (int st = buildOrder(); st != status::Ok)
        return st;
    // After remove() the entry is gone and the lower bound is already its successor. In A, B, C
    // with the position on B, index 1 is B, so stepping to 2 gives C; once B is removed, index 1
    // is C and no step is taken.
    std::size_t i = lowerBound(m_posKey, m_posId);
    if (i < m_order.size() && m_order[i].id == m_posId && m_order[i].sortKey == m_posKey)
        ++i;
    if (i >= m_order.size())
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
    if (int st = buildOrder(); st != status::Ok)
        return st;
    // The entry before the lower bound is right whether or not the current record still exists, so
    // getNext's check is not needed. Reaching the start leaves the position where it was.
    std::size_t i = lowerBound(m_posKey, m_posId);
    if (i == 0)
        return status::EndOfFile;
    return fetchAt(i - 1, -1, data, dataLength, key, keyLength);
}

// Looks the key up in the file without m_order; the key and id it stores as the position are
// enough for getNext and getPrevious to go on from there. key is both input and output and must
// hold key 0's full length.
int SqliteRecordFile::getEqual(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key,
                               int keyLength)
{
    if (m_keys.empty())
        return status::InvalidOperation;
    if (keyTooShort(keyLength))
        return status::KeyBufferTooShort;
    const KeyDefinition& k0 = m_keys.front();
    const std::string raw(reinterpret_cast<const char*>(key), static_cast<std::size_t>(k0.length()));
    const std::string target = k0.sortKeyFromRaw(raw, acs());
    sqlite3_stmt* s = m_selectEqual;
    int rc = bindValue(s, 1, k0.columnValueFromKey(raw, acs()));
    std::int64_t foundId = 0;
    bool found = false;
    int delivered = status::Ok;
    // The column can hold the same value for different keys (text is cut at
    // the first NUL), so each candidate's own key decides.
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(m_recordLength), 0);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 1));
        // Zeroed for each candidate, so no bytes of a longer earlier row remain. Cutting a long
        // row to the record length loses no key bytes, as readSchema keeps the segments inside it.
        std::fill(rec.begin(), rec.end(), 0);
        if (p)
            std::memcpy(rec.data(), p, std::min(n, rec.size()));
        if (k0.sortKeyFromRaw(k0.rawKey(rec.data()), acs()) == target) {
            found = true;
            foundId = sqlite3_column_int64(s, 0);
            // p belongs to the statement's current row, so the delivery has to come before the
            // reset.
            delivered = deliver(p, n, data, dataLength, key, keyLength);
            break;
        }
        rc = SQLITE_OK;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (!found)
        return (rc == SQLITE_DONE || rc == SQLITE_OK) ? status::KeyNotFound : statusOf(rc);
    if (delivered != status::Ok)
        return delivered;
    m_hasPosition = m_hasCurrent = true;
    m_posKey = target;
    m_posId = foundId;
    return status::Ok;
}

// Stores a new record and makes it the current one. key may be null; otherwise it receives key 0
// of the stored record, including a number assigned here.
int SqliteRecordFile::insert(std::uint8_t* data, std::uint32_t& dataLength, std::uint8_t* key, int keyLength)
{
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
        // All-zero bytes ask for a number; another value is kept as given.
        if (std::any_of(rec.begin() + static_cast<std::ptrdiff_t>(off),
                        rec.begin() + static_cast<std::ptrdiff_t>(off + len),
                        [](std::uint8_t b) { return b != 0; }))
            continue;
        sqlite3_stmt* s = m_maxKey[i];
        int rc = sqlite3_step(s);
        // The next number is the highest in use plus one: 41 gives 42. On an empty table MAX is
        // NULL, which reads as 0, so numbering starts at 1.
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
    // SQLITE_STATIC lets SQLite use rec without a copy, so rec must outlive the step, and the
    // bindings are cleared before it goes away.
    sqlite3_bind_blob(s, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    int rc = bindKeys(s, 2, rec.data());
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    // Rows read ahead are found by index, and a new entry can shift the indexes behind it.
    m_ahead.clear();
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);
    std::string sortKey;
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
    return status::Ok;
}

// Replaces the whole row at m_posId; short input is padded with zeros, not merged with the old
// record. When the file refuses the change, m_order and the position stay as they were.
int SqliteRecordFile::update(const std::uint8_t* data, std::uint32_t dataLength)
{
    if (!m_hasCurrent)
        return status::NoCurrentRecord;
    if (int st = prepareWrites(); st != status::Ok)
        return st;
    std::vector<std::uint8_t> rec = recordFrom(data, dataLength);
    sqlite3_stmt* s = m_update;
    sqlite3_bind_blob(s, 1, rec.data(), static_cast<int>(rec.size()), SQLITE_STATIC);
    int rc = bindKeys(s, 2, rec.data());
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(s, static_cast<int>(m_keys.size()) + 2, m_posId);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    m_ahead.clear();
    // No row changed means the id is gone from the file, for instance deleted by another process.
    if (sqlite3_changes(m_db) == 0)
        return status::NoCurrentRecord;
    if (!m_keys.empty()) {
        std::string sortKey = m_keys.front().sortKeyFromRaw(m_keys.front().rawKey(rec.data()), acs());
        // The old m_posKey is needed to find the entry, so it is replaced last. The position
        // follows the record to its new place, and getNext goes on from there.
        if (sortKey != m_posKey) {
            orderErase(m_posKey, m_posId);
            orderInsert(sortKey, m_posId);
            m_posKey = std::move(sortKey);
        }
    }
    return status::Ok;
}

// Deletes the row at m_posId. A second call in a row gives NoCurrentRecord, as the first one
// clears m_hasCurrent.
int SqliteRecordFile::remove()
{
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
    if (sqlite3_changes(m_db) == 0)
        return status::NoCurrentRecord;
    orderErase(m_posKey, m_posId);
    // Next and previous move on from where the record stood.
    m_hasCurrent = false;
    return status::Ok;
}

// Takes the write lock at once, so a busy file is reported here and not at the first write.
// Batches do not nest: a second call does nothing, and a single commit ends the batch.
int SqliteRecordFile::beginBatch()
{
    if (m_inBatch)
        return status::Ok;
    int rc = execute("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return statusOf(rc);
    m_ahead.clear();
    m_inBatch = true;
    return status::Ok;
}

int SqliteRecordFile::commitBatch()
{
    if (!m_inBatch)
        return status::Ok;
    int rc = execute("COMMIT");
    // A failed COMMIT can leave the transaction open. The status is taken first, since
    // rollbackBatch brings its own.
    if (rc != SQLITE_OK) {
        int st = statusOf(rc);
        rollbackBatch();
        return st;
    }
    m_inBatch = false;
    return status::Ok;
}

int SqliteRecordFile::rollbackBatch()
{
    if (!m_inBatch)
        return status::Ok;
    int rc = execute("ROLLBACK");
    // Cleared even when the ROLLBACK fails, as SQLite may have ended the transaction by itself
    // after an error such as a full disk.
    m_inBatch = false;
    // The in-memory order may hold rows that were rolled back.
    m_orderBuilt = false;
    m_order.clear();
    m_ahead.clear();
    // The current record may have been inserted by the batch. m_hasPosition stays, so getNext and
    // getPrevious go on from the old key and id.
    m_hasCurrent = false;
    return rc == SQLITE_OK ? status::Ok : statusOf(rc);
}

// The count comes from the file each time, not from m_order, so it includes rows added by other
// processes.
int SqliteRecordFile::info(FileInfo& out)
{
    out = FileInfo{};
    out.recordLength = m_recordLength;
    out.pageLength = m_pageLength;
    out.variableLength = m_variable;
    for (const auto& k : m_keys)
        out.segments.insert(out.segments.end(), k.segments().begin(), k.segments().end());
    Stmt q;
    int rc = sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM data_t", -1, &q.s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        out.recordCount = sqlite3_column_int64(q.s, 0);
        return status::Ok;
    }
    return statusOf(rc);
}

// Writes a new file without records and closes it again; open has to be called to use it. An
// existing file at dbPath is replaced.
int SqliteRecordFile::create(const std::string& dbPath, int recordLength, int pageLength, bool variableLength,
                             const std::vector<KeySegment>& segments)
{
    std::vector<KeyDefinition> keys;
    {
        std::map<int, std::vector<KeySegment>> byNumber;
        for (const auto& s : segments)
            byNumber[s.number].push_back(s);
        for (auto& [n, segs] : byNumber) {
            std::string error;
            keys.push_back(KeyDefinition::build(segs, &error));
            if (!error.empty())
                return status::BadKeyLength;
        }
    }
    namespace fs = std::filesystem;
    // Built under a temporary name and renamed over the old file, so a failed
    // create never leaves a half-written file in its place.
    const std::string tmp = dbPath + ".creating";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_close_v2 accepts a connection with live statements and frees it once they are
    // finalized, so this also works while meta or key is still open.
    auto fail = [&](int st) {
        sqlite3_close_v2(db);
        fs::remove(tmp, ec);
        return st;
    };
    if (rc != SQLITE_OK)
        return fail(status::CreateError);

    // page_size takes effect only before the first table exists; the caller's pageLength is merely
    // recorded in metadata_t. The transaction begun here lasts until the COMMIT near the end and
    // covers the tables and their rows.
    std::string sql =
        "PRAGMA page_size = 4096; BEGIN;"
        "CREATE TABLE metadata_t(record_length INTEGER NOT NULL, physical_record_length INTEGER "
        "NOT NULL, page_length INTEGER NOT NULL, variable_length_records INTEGER NOT NULL, version "
        "INTEGER NOT NULL, acs_name STRING, acs BLOB);"
        "CREATE TABLE keys_t(id INTEGER PRIMARY KEY, number INTEGER NOT NULL, segment INTEGER NOT "
        "NULL, attributes INTEGER NOT NULL, data_type INTEGER NOT NULL, offset INTEGER NOT NULL, "
        "length INTEGER NOT NULL, null_value INTEGER NOT NULL, UNIQUE(number, segment));";
    // id is an INTEGER PRIMARY KEY and so the rowid, which is why insert can take it from
    // sqlite3_last_insert_rowid.
    sql += "CREATE TABLE data_t(id INTEGER PRIMARY KEY, data BLOB NOT NULL";
    for (const auto& k : keys)
        sql += ", key_" + std::to_string(k.number()) + " " + k.columnDeclaration();
    sql += ");";
    for (const auto& k : keys) {
        const std::string n = std::to_string(k.number());
        sql += std::string(k.unique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + "key_" + n +
               "_index on data_t(key_" + n + ");";
    }
    // Without a fixed key only a lone semicolon is added, which SQLite takes as an empty
    // statement.
    sql += nonModifiableTrigger(keys) + ";";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(status::CreateError);

    Stmt meta;
    // Version 2 says that the trigger is already in place, so load does not add it.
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
            // A statement that has been stepped refuses new bindings until it is reset.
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
    // sqlite3_close refuses a connection with live statements, so both are finalized by hand.
    // Setting them to null makes the later destructor calls do nothing.
    sqlite3_finalize(meta.s);
    meta.s = nullptr;
    sqlite3_finalize(key.s);
    key.s = nullptr;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(status::CreateError);
    if (sqlite3_close(db) != SQLITE_OK) {
        db = nullptr;
        fs::remove(tmp, ec);
        return status::CreateError;
    }
    db = nullptr;
    // Both names are in one folder, so the rename replaces an old file in a single step.
    fs::rename(tmp, dbPath, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return status::CreateError;
    }
    return status::Ok;
}

} // namespace gvt
