#pragma once

#include "core/game/datfile.h"
#include "core/storage/keydefinition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// What makes a record the one it is: its key 0 bytes, compared as the kind's
// key 0 compares them. Two keys are the same record when the file would
// find one by the other: an action's name ends at its NUL, whatever follows;
// a 2-byte spell number 65535 and -1 are the same bytes.
//
// Every window that follows another's writes (lists, name boxes, the undo's
// re-show) matches records through this, for all twelve kinds alike.
class RecordIdentity {
  public:
    static const RecordIdentity& of(FileId file);

    FileId file() const { return m_file; }
    // Key 0's bytes in a stored row (segments joined); bytes the row is too
    // short for count as zero.
    std::string keyOf(const std::uint8_t* row, std::size_t size) const;
    std::string keyOf(const std::vector<std::uint8_t>& row) const { return keyOf(row.data(), row.size()); }
    // Whether two key 0 byte strings name the same record. An empty key (a
    // notice about many records) names none.
    bool same(std::string_view a, std::string_view b) const;

    // For kinds numbered by one integer key (items, monsters, spells, shops,
    // messages, classes, races): the number a key holds, read at the key's
    // width (a 2-byte number as signed 16 bits, as the record's field reads),
    // and the key of a number (its low bytes). Nothing for other kinds.
    bool numbered() const { return m_numbered; }
    std::optional<std::int32_t> numberOf(std::string_view key) const;
    std::optional<std::string> keyOfNumber(std::int64_t number) const;

  private:
    explicit RecordIdentity(FileId file);
    std::string comparable(std::string_view key) const;

    FileId m_file;
    KeyDefinition m_key;
    bool m_numbered = false;
};

} // namespace gvt
