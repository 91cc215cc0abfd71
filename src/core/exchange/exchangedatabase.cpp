/*
 * Writes an SQLite exchange file and reads one back, a row of DbCell at a time. Both directions
 * take table and column names from exchangeInfo and dbColumns, so cell i of a row belongs to
 * column i of that list. The writer makes the tables in one transaction on a temporary file, then
 * takes beginKind, addRow for each row and endKind per kind, and commit puts the file in place.
 * The reader takes openKind, then next until it returns false. SQLite errors that are checked
 * surface as RuntimeError.
 */
#include "core/exchange/exchangedatabase.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/exchange/replacementfile.h"

#include <sqlite3.h>

#include <cmath>

namespace gvt {

// Doubles each inner quote, as SQL asks, so a"b becomes "a""b" and a name cannot end its own
// quoting early.
std::string quoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// The database's file name and SQLite's reason, for a message.
std::string reasonOf(sqlite3* db, const std::filesystem::path& path)
{
    return path.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// DONE and ROW count as success, so the same check serves sqlite3_step as well as open, prepare
// and close. The message comes from the connection's last error, so call it before another SQLite
// call replaces that.
void check(sqlite3* db, int rc, int error, const std::filesystem::path& path)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw RuntimeError(error, reasonOf(db, path));
}

void exec(sqlite3* db, const std::string& sql, const std::filesystem::path& path)
{
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), xerr::WriteFailed, path);
}

// A column of size 30 becomes VARCHAR(30), one of size 0 INTEGER. SQLite does not enforce the
// width; the declaration only gives the column text affinity.
std::string createTableSql(ExchangeKind kind)
{
    std::string sql = "CREATE TABLE " + quoteIdentifier(exchangeInfo(kind).table) + " (";
    bool first = true;
    for (const DbColumn& c : dbColumns(kind)) {
        if (!first)
            sql += ", ";
        first = false;
        sql += quoteIdentifier(c.name);
        sql += c.size > 0 ? " VARCHAR(" + std::to_string(c.size) + ")" : std::string(" INTEGER");
    }
    return sql + ")";
}

} // namespace

struct ExchangeDatabaseWriter::Impl {
    ReplacementFile file;
    // The name the caller asked for, used in error messages; the connection itself is open on the
    // temporary file.
    std::filesystem::path target;
    sqlite3* db = nullptr;
    // Null except between beginKind and endKind, so addRow needs a beginKind first.
    sqlite3_stmt* insert = nullptr;
    std::string utf8;

    explicit Impl(const std::filesystem::path& path) : file(path) {}
    // SQLite lets go of the file before the temporary file's own handle does.
    ~Impl()
    {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
};

ExchangeDatabaseWriter::ExchangeDatabaseWriter(const std::filesystem::path& path)
    : m(std::make_unique<Impl>(path))
{
    // SQLite refuses a link anywhere in a no-follow path; only the file's own
    // name (made by us, exclusively) must not be one, so the folder goes in
    // resolved. The temporary file stays open and locked beside SQLite's
    // handle until the file is in place.
    std::error_code ec;
    // A bare file name has an empty parent path, which canonical cannot resolve, so "." stands in
    // for it.
    const std::filesystem::path folder = std::filesystem::canonical(
        m->file.tempPath().parent_path().empty() ? "." : m->file.tempPath().parent_path(), ec);
    if (ec)
        throw RuntimeError(xerr::WriteFailed, path.string() + ": " + ec.message());
    m->target = path;
    // Without SQLITE_OPEN_CREATE the temporary file must already exist. On a throw from here on, m
    // is already built, so Impl's destructor closes the handle, which SQLite usually supplies even
    // when opening fails.
    const int rc = sqlite3_open_v2((folder / m->file.tempPath().filename()).c_str(), &m->db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, nullptr);
    check(m->db, rc, xerr::WriteFailed, path);
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // The file is not in place until it is whole, so nothing needs a journal.
    exec(m->db, "PRAGMA journal_mode=OFF", path);
    exec(m->db, "PRAGMA synchronous=OFF", path);
    exec(m->db, "PRAGMA encoding='UTF-8'", path);
    exec(m->db, "BEGIN", path);
    for (ExchangeKind k : tableCreationOrder())
        exec(m->db, createTableSql(k), path);
}

ExchangeDatabaseWriter::~ExchangeDatabaseWriter() = default;

// Three columns give VALUES (?,?,?). No column names are listed, so values land by position, which
// matches because the table was created from the same dbColumns list. A statement left from an
// earlier kind is finalized first.
void ExchangeDatabaseWriter::beginKind(ExchangeKind kind)
{
    const auto& cols = dbColumns(kind);
    std::string sql = "INSERT INTO " + quoteIdentifier(exchangeInfo(kind).table) + " VALUES (";
    for (std::size_t i = 0; i < cols.size(); ++i)
        sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_finalize(m->insert);
    m->insert = nullptr;
    check(m->db, sqlite3_prepare_v2(m->db, sql.c_str(), -1, &m->insert, nullptr), xerr::WriteFailed,
          m->target);
}

void ExchangeDatabaseWriter::addRow(const std::vector<DbCell>& row)
{
    sqlite3_stmt* s = m->insert;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // SQLite numbers parameters from 1, so row[0] goes to parameter 1.
        const int p = static_cast<int>(i) + 1;
        const DbCell& c = row[i];
        if (c.isText) {
            // Every byte kept, NULs and padding included, as text.
            m->utf8 = bytesToUtf8(c.bytes);
            sqlite3_bind_text(s, p, m->utf8.data(), static_cast<int>(m->utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, p, c.number);
        }
    }
    check(m->db, sqlite3_step(s), xerr::WriteFailed, m->target);
    // The reset readies the statement for the next row but keeps its bindings, so each row must
    // bring a cell for every column or an old value is written again.
    sqlite3_reset(s);
}

void ExchangeDatabaseWriter::endKind()
{
    sqlite3_finalize(m->insert);
    m->insert = nullptr;
}

void ExchangeDatabaseWriter::commit()
{
    // sqlite3_close refuses with SQLITE_BUSY while a statement is open, so the insert goes first.
    endKind();
    exec(m->db, "COMMIT", m->target);
    check(m->db, sqlite3_close(m->db), xerr::WriteFailed, m->target);
    // Keeps Impl's destructor from closing the handle a second time. The file is put in place only
    // after the close has succeeded.
    m->db = nullptr;
    m->file.commit();
}

struct ExchangeDatabaseReader::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    std::size_t columns = 0;
    ~Impl()
    {
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
};

ExchangeDatabaseReader::ExchangeDatabaseReader(const std::filesystem::path& path)
    : m(std::make_unique<Impl>())
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw RuntimeError(xerr::FileNotFound,
                           std::filesystem::exists(path, ec) ? "not a regular file" : "no such file");
    // The connection is the reader's alone and used from the one thread that
    // runs the import: SQLite's per-call mutex has nothing to guard.
    if (sqlite3_open_v2(path.c_str(), &m->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw RuntimeError(xerr::NotADatabase, m->db ? sqlite3_errmsg(m->db) : "out of memory");
    // Another program writing the file is waited for, a while.
    sqlite3_busy_timeout(m->db, 2000);
    // Outside input: no triggers or views of its own may run code on read.
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // A quoted name that matches no column must fail, not read as a string.
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

ExchangeDatabaseReader::~ExchangeDatabaseReader() = default;

// May be called again for another kind; the previous select is dropped first.
void ExchangeDatabaseReader::openKind(ExchangeKind kind)
{
    sqlite3_finalize(m->select);
    m->select = nullptr;
    const std::string table = exchangeInfo(kind).table;
    {
        sqlite3_stmt* s = nullptr;
        // Opening a database does not read it, so a file that is not SQLite first fails here. The
        // lookup accepts tables only, not views, and compares the name case-sensitively.
        if (sqlite3_prepare_v2(m->db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1, &s,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            throw RuntimeError(xerr::NotADatabase, sqlite3_errmsg(m->db));
        }
        sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc == SQLITE_DONE)
            throw RuntimeError(xerr::TableNotFound, "no such table");
        if (rc != SQLITE_ROW)
            throw RuntimeError(xerr::NotADatabase, sqlite3_errmsg(m->db));
    }
    const auto& cols = dbColumns(kind);
    std::string sql = "SELECT ";
    // Columns are selected by name, so their order in the file does not matter and extra ones are
    // ignored; a missing one makes the prepare fail.
    for (std::size_t i = 0; i < cols.size(); ++i)
        sql += (i ? "," : "") + quoteIdentifier(cols[i].name);
    sql += " FROM " + quoteIdentifier(table);
    if (sqlite3_prepare_v2(m->db, sql.c_str(), -1, &m->select, nullptr) != SQLITE_OK)
        throw RuntimeError(xerr::ColumnNotFound, sqlite3_errmsg(m->db));
    m->columns = cols.size();
}

// Stop at the first false: another step after SQLITE_DONE starts the select over from its first
// row.
bool ExchangeDatabaseReader::next(std::vector<DbCell>& row)
{
    const int rc = sqlite3_step(m->select);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        throw RuntimeError(xerr::NotADatabase, sqlite3_errmsg(m->db));
    row.resize(m->columns);
    for (std::size_t i = 0; i < m->columns; ++i) {
        const int c = static_cast<int>(i);
        DbCell& cell = row[i];
        cell.isNull = false;
        cell.isText = false;
        // SQLite types each value, not each column, so an INTEGER column can still yield text
        // here. The type is asked before the value is fetched, since a conversion would make it
        // undefined.
        switch (sqlite3_column_type(m->select, c)) {
        case SQLITE_NULL:
            // number and bytes may still hold an earlier row's values, so isNull must be looked at
            // first.
            cell.isNull = true;
            break;
        case SQLITE_INTEGER:
            cell.number = sqlite3_column_int64(m->select, c);
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(m->select, c);
            // The limit lies just under 2^63, about 9.223e18, so the cast to int64 below cannot
            // overflow.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                throw RuntimeError(rterr::Overflow,
                                   "column \"" + std::string(sqlite3_column_name(m->select, c)) + "\"");
            cell.number = static_cast<std::int64_t>(roundHalfEven(d));
            break;
        }
        case SQLITE_BLOB: {
            // An empty blob comes back as a null pointer. The bytes are taken as they are, without
            // the conversion that text gets.
            const auto* p = static_cast<const char*>(sqlite3_column_blob(m->select, c));
            cell.isText = true;
            cell.bytes.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(m->select, c)));
            break;
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m->select, c));
            // Asked after sqlite3_column_text, which may convert the value to UTF-8, so the length
            // is that of the converted text.
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(m->select, c));
            cell.isText = true;
            cell.bytes = utf8ToBytes(std::string_view(p ? p : "", p ? n : 0));
            break;
        }
        }
    }
    return true;
}

} // namespace gvt
