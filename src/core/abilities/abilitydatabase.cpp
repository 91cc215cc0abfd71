/*
 * Keeps the ability table in memory beside an open SQLite connection. Opening checks the file,
 * connects and loads the rows; moving and searching then work on the loaded rows alone. A change
 * runs its SQL first and touches the loaded rows only after SQLite has accepted it, so both stay
 * alike. Positions are indexes into the loaded rows, while the rowId ties a row to the file. Row
 * pointers handed out point into that list and do not outlive a reopening, an append or a removal.
 */
#include "core/abilities/abilitydatabase.h"

#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"

#include <sqlite3.h>

#include <algorithm>
#include <system_error>

namespace gvt {

namespace {

// Another program holding the file for itself blocks reads only this long
// before the open gives up with the read-only message.
constexpr int kBusyMs = 1000;

// Owns one prepared statement, so that each early return releases it. This matters for closing:
// sqlite3_close refuses while a statement is still alive. Copying is barred because two owners
// would finalize the same statement. A failed prepare leaves a null pointer, which
// sqlite3_finalize accepts.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* s, int column)
{
    // The text is fetched before its length, because fetching may convert the value and change the
    // byte count. An SQL null gives an empty string.
    const unsigned char* t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
             : std::string();
}

bool lockedOrReadOnly(int rc)
{
    // SQLite may return extended codes whose low byte is the primary one: 261, a form of busy,
    // gives 261 & 0xff = 5, SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_READONLY;
}

// Fills parameters 1 to 6 in the column order shared by the UPDATE and the INSERT; a change to
// either statement must keep that order. The UPDATE binds its rowid separately as the seventh.
void bindRow(sqlite3_stmt* s, const AbilityRow& row)
{
    if (row.number)
        sqlite3_bind_int64(s, 1, *row.number);
    else
        sqlite3_bind_null(s, 1);
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not depend on the
    // row's strings staying alive.
    sqlite3_bind_text(s, 2, row.name.c_str(), static_cast<int>(row.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, row.red);
    sqlite3_bind_int64(s, 4, row.green);
    sqlite3_bind_int64(s, 5, row.blue);
    sqlite3_bind_text(s, 6, row.description.c_str(), static_cast<int>(row.description.size()),
                      SQLITE_TRANSIENT);
}

} // namespace

AbilityDatabase::AbilityDatabase() = default;

AbilityDatabase::~AbilityDatabase()
{
    close();
}

// May be called at any time, also twice: the pointer is cleared after closing, and rows and
// position go with it.
void AbilityDatabase::close()
{
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_rows.clear();
    m_position.reset();
}

Outcome AbilityDatabase::open(const std::filesystem::path& file)
{
    close();
    Outcome found;
    const std::string name = file.filename().string();
    std::error_code ec;
    // The error_code form does not throw on a file system error; such a path counts as missing
    // too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        found.fail(SQLITE_CANTOPEN, "The Ability Database (" + name + ") is missing!");
        return found;
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a file that vanished after the check is not replaced by a new
    // empty database.
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite can fall back to read-only access on a write-protected file and still report success,
    // so this is asked separately and turned into a failure.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1)
        rc = SQLITE_READONLY;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyMs);
        // readRows prepares its statement on m_db, so the handle is stored before the rows are
        // read and taken back below if that fails.
        m_db = db;
        if (!readRows()) {
            // The reading failed, so a code of OK must not pass as success; it is replaced by a
            // general error.
            rc = sqlite3_errcode(db);
            if (rc == SQLITE_OK)
                rc = SQLITE_ERROR;
        }
    }
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle that must be closed. The local one is used
        // because m_db is not set in that case.
        sqlite3_close(db);
        m_db = nullptr;
        m_rows.clear();
        if (lockedOrReadOnly(rc))
            found.fail(rc, "The Ability Database (" + name + ") is marked read-only,\r\n" +
                               "or a user has it opened in exclusive mode.  Unable to open it.");
        else
            found.fail(rc, "Ability Database not opened, Error: " + std::to_string(rc & 0xff));
        return found;
    }
    moveFirst();
    return found;
}

bool AbilityDatabase::readRows()
{
    m_rows.clear();
    Statement q(m_db,
                "SELECT rowid, Number, Name, RED, GREEN, BLUE, Description FROM \"TABLE\" ORDER BY rowid");
    if (q.prepared() != SQLITE_OK)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = q.get();
        AbilityRow row;
        row.rowId = sqlite3_column_int64(s, 0);
        // sqlite3_column_int64 gives 0 for an SQL null, so the type is asked first to keep "no
        // number" apart from number 0.
        if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            row.number = sqlite3_column_int64(s, 1);
        row.name = columnText(s, 2);
        row.red = sqlite3_column_int64(s, 3);
        row.green = sqlite3_column_int64(s, 4);
        row.blue = sqlite3_column_int64(s, 5);
        row.description = columnText(s, 6);
        m_rows.push_back(std::move(row));
    }
    // Only SQLITE_DONE means that the whole table was read; a lock or an error halfway also ends
    // the loop. An empty table is a success.
    return rc == SQLITE_DONE;
}

const AbilityRow* AbilityDatabase::current() const
{
    if (!m_position || *m_position >= m_rows.size())
        return nullptr;
    return &m_rows[*m_position];
}

void AbilityDatabase::moveFirst()
{
    moveTo(0);
}

void AbilityDatabase::moveLast()
{
    if (m_rows.empty())
        m_position.reset();
    else
        m_position = m_rows.size() - 1;
}

// With three rows, index 2 moves on to 3, which moveTo turns into no row. From no row it stays
// there.
void AbilityDatabase::moveNext()
{
    if (m_position)
        moveTo(*m_position + 1);
}

void AbilityDatabase::movePrevious()
{
    // The test for 0 keeps the unsigned index from wrapping round to a huge value.
    if (m_position && *m_position > 0)
        moveTo(*m_position - 1);
    else
        m_position.reset();
}

void AbilityDatabase::moveTo(std::size_t index)
{
    if (index < m_rows.size())
        m_position = index;
    else
        m_position.reset();
}

const AbilityRow* AbilityDatabase::findNumber(std::int64_t number)
{
    return findFirst([number](const AbilityRow& r) { return r.number && *r.number == number; });
}

// Moves the shared position even when nothing matches: it is cleared before the search starts.
const AbilityRow* AbilityDatabase::findFirst(const std::function<bool(const AbilityRow&)>& matches)
{
    m_position.reset();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (matches(m_rows[i])) {
            m_position = i;
            return &m_rows[i];
        }
    }
    return nullptr;
}

std::optional<std::size_t> AbilityDatabase::indexOfRowId(std::int64_t rowId) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowId == rowId)
            return i;
    return std::nullopt;
}

// Accepts both good codes, since a prepare ends with SQLITE_OK and a finished write with
// SQLITE_DONE.
bool AbilityDatabase::check(int rc, Outcome& found)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE)
        return true;
    if (lockedOrReadOnly(rc))
        found.fail(RuntimeError(rterr::ReadOnlyDatabase));
    else if ((rc & 0xff) == SQLITE_NOMEM)
        found.fail(RuntimeError(rterr::OutOfMemory));
    else
        found.fail(rc, "Ability Database not updated, Error: " + std::to_string(rc & 0xff));
    return false;
}

Result<bool> AbilityDatabase::update(const AbilityRow& row)
{
    Result<bool> r{false};
    const auto index = indexOfRowId(row.rowId);
    // A closed database or an unknown rowId gives false with nothing in the outcome, so there is
    // no message to show.
    if (!m_db || !index)
        return r;
    Statement q(m_db, "UPDATE \"TABLE\" SET Number = ?, Name = ?, RED = ?, GREEN = ?, BLUE = ?, "
                      "Description = ? WHERE rowid = ?");
    if (!check(q.prepared(), r.outcome))
        return r;
    bindRow(q.get(), row);
    sqlite3_bind_int64(q.get(), 7, row.rowId);
    if (!check(sqlite3_step(q.get()), r.outcome))
        return r;
    m_rows[*index] = row;
    r.value = true;
    return r;
}

Result<std::optional<std::size_t>> AbilityDatabase::append(AbilityRow row)
{
    Result<std::optional<std::size_t>> r;
    if (!m_db)
        return r;
    Statement q(m_db, "INSERT INTO \"TABLE\"(Number, Name, RED, GREEN, BLUE, Description) "
                      "VALUES(?, ?, ?, ?, ?, ?)");
    if (!check(q.prepared(), r.outcome))
        return r;
    bindRow(q.get(), row);
    if (!check(sqlite3_step(q.get()), r.outcome))
        return r;
    // The rowId passed in is not used; the one SQLite assigned replaces it, and must be read
    // before the connection inserts again.
    row.rowId = sqlite3_last_insert_rowid(m_db);
    m_rows.push_back(std::move(row));
    r.value = m_rows.size() - 1;
    return r;
}

Result<bool> AbilityDatabase::removeAt(std::size_t index)
{
    Result<bool> r{false};
    if (!m_db || index >= m_rows.size())
        return r;
    Statement q(m_db, "DELETE FROM \"TABLE\" WHERE rowid = ?");
    if (!check(q.prepared(), r.outcome))
        return r;
    sqlite3_bind_int64(q.get(), 1, m_rows[index].rowId);
    if (!check(sqlite3_step(q.get()), r.outcome))
        return r;
    // Later rows move down by one index, so an index kept from before may now name another row.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    m_position.reset();
    r.value = true;
    return r;
}

std::int64_t AbilityDatabase::nextNumber() const
{
    // Starts from none instead of 0, so negative numbers count as well: numbers 0, 4 and 2 give 5,
    // and -3 alone gives -2. Rows without a number are passed over.
    std::optional<std::int64_t> highest;
    for (const auto& r : m_rows)
        if (r.number && (!highest || *r.number > *highest))
            highest = *r.number;
    return highest ? *highest + 1 : 0;
}

} // namespace gvt
