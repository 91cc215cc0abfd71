#pragma once

#include "core/base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace gvt {

// One row of the ability table. Texts are UTF-8, as the database keeps them.
struct AbilityRow {
    std::int64_t rowId = 0; // the row's identity in the file
    std::optional<std::int64_t> number;
    std::string name;
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    std::string description;

    bool operator==(const AbilityRow&) const = default;
};

// The program's own list of ability names, colours and descriptions: table
// "TABLE" of "ability.sqlite". The rows are read once, in table order, and
// every change is written straight through to the file.
//
// Like a recordset, the database has one current row, shared by every
// ability slot of every editor and by the Ability editor; each operation
// sets the position it needs before it reads. "No row" is a position too
// (after a search that found nothing, or on an empty table).
class AbilityDatabase {
  public:
    AbilityDatabase();
    ~AbilityDatabase();
    AbilityDatabase(const AbilityDatabase&) = delete;
    AbilityDatabase& operator=(const AbilityDatabase&) = delete;

    // Closes what is open, then opens `file` and reads its rows. A failure
    // leaves the database closed; the outcome holds one of the three start-up
    // messages for the caller to show.
    Outcome open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    const std::vector<AbilityRow>& rows() const { return m_rows; }

    // The current row, or null when the position is on no row.
    const AbilityRow* current() const;
    std::optional<std::size_t> position() const { return m_position; }
    void moveFirst();
    void moveLast();
    // Past either end the position is on no row.
    void moveNext();
    void movePrevious();
    // An index past the end means no row.
    void moveTo(std::size_t index);

    // From the first row, every row visited: stays on the first row whose
    // number is `number`, or on no row.
    const AbilityRow* findNumber(std::int64_t number);
    // From the first row, every row visited: stays on the first row for which
    // `matches` holds, or on no row.
    const AbilityRow* findFirst(const std::function<bool(const AbilityRow&)>& matches);
    std::optional<std::size_t> indexOfRowId(std::int64_t rowId) const;

    // Writes the row of the same rowId; false when it was not written, with
    // why in the outcome (a run-time error 3051 when another program holds
    // the file).
    Result<bool> update(const AbilityRow& row);
    // Adds a row at the end of the table and gives its index; none when it
    // was not added, with why in the outcome.
    Result<std::optional<std::size_t>> append(AbilityRow row);
    // Deletes the row at `index`; the position then stands on no row.
    Result<bool> removeAt(std::size_t index);
    // One above the highest number in the table; 0 for an empty table.
    std::int64_t nextNumber() const;

  private:
    bool readRows();
    // Whether an SQLite step went well; if not, why goes to `found`.
    bool check(int rc, Outcome& found);

    sqlite3* m_db = nullptr;
    std::vector<AbilityRow> m_rows;
    std::optional<std::size_t> m_position;
};

} // namespace gvt
