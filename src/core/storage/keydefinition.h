#pragma once

#include "core/storage/recordmanager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// Key flags and extended types of the host's record manager.
namespace keyflag {
constexpr int Duplicates = 0x001;
constexpr int Modifiable = 0x002;
constexpr int OldBinary = 0x004;
constexpr int NullAll = 0x008;
constexpr int Segmented = 0x010;
constexpr int UsesAcs = 0x020;
constexpr int Descending = 0x040;
constexpr int RepeatingDuplicates = 0x080;
constexpr int Extended = 0x100;
constexpr int NullAny = 0x200;
constexpr int CaseInsensitive = 0x400;
} // namespace keyflag

namespace keytype {
constexpr int String = 0;
constexpr int Integer = 1;
constexpr int Float = 2;
constexpr int Date = 3;
constexpr int Time = 4;
constexpr int Decimal = 5;
constexpr int Money = 6;
constexpr int Logical = 7;
constexpr int Numeric = 8;
constexpr int Bfloat = 9;
constexpr int Lstring = 10;
constexpr int Zstring = 11;
constexpr int Unsigned = 13;
constexpr int UnsignedBinary = 14;
constexpr int Autoincrement = 15;
constexpr int OldAscii = 0x20;
constexpr int OldBinaryType = 0x21;
} // namespace keytype

// The value a key column holds for one record, as the host emulator computes it.
struct KeyColumnValue {
    enum class Type { Null, Integer, Text, Blob } type = Type::Null;
    std::int64_t integer = 0;
    std::string bytes; // Text or Blob
};

// One key of a file (all its segments) with the rules that follow from its
// first segment's flags and type.
class KeyDefinition {
  public:
    // Empty error when the definition is usable; otherwise why not.
    static KeyDefinition build(std::vector<KeySegment> segments, std::string* error);

    int number() const { return m_segments.front().number; }
    const std::vector<KeySegment>& segments() const { return m_segments; }
    int length() const { return m_length; }
    bool unique() const { return m_unique; }
    bool modifiable() const { return m_modifiable; }
    bool nullable() const { return m_nullable; }
    bool autoincrement() const { return m_autoincrement; }
    // Whether the key column sorts exactly as the key does, so the order can be
    // read from its index alone.
    bool columnKeepsOrder() const { return m_columnKeepsOrder; }

    // "INTEGER NOT NULL UNIQUE", "TEXT", "BLOB UNIQUE", ...
    std::string columnDeclaration() const;

    // The record's raw key bytes, segments joined (no collating sequence).
    std::string rawKey(const std::uint8_t* record) const;
    // The column value for a record, or for raw key bytes (segments joined).
    KeyColumnValue columnValue(const std::uint8_t* record, const std::uint8_t* acs) const;
    KeyColumnValue columnValueFromKey(const std::string& rawKey, const std::uint8_t* acs) const;

    // A byte string whose memcmp order is the key order.
    std::string sortKeyFromRaw(const std::string& rawKey, const std::uint8_t* acs) const;
    // The same from a column value read back from the index (only when
    // columnKeepsOrder(), or for a joined-segment blob).
    std::string sortKeyFromColumn(const KeyColumnValue& value, const std::uint8_t* acs) const;
    // The same written to `out` (length() bytes) without allocating: from raw
    // key bytes (length() of them; `acsApplied` when the ACS already mapped
    // them, as in a joined-segment column), or from a column's value.
    void sortKeyInto(const std::uint8_t* rawKey, const std::uint8_t* acs, bool acsApplied,
                     std::uint8_t* out) const;
    void sortKeyFromColumnInto(bool isNull, std::int64_t integer, std::string_view bytes,
                               const std::uint8_t* acs, std::uint8_t* out) const;

  private:
    std::vector<KeySegment> m_segments;
    int m_length = 0;
    bool m_unique = true;
    bool m_modifiable = false;
    bool m_nullable = false;
    bool m_autoincrement = false;
    bool m_columnKeepsOrder = false;
};

// The effective type of a segment: its extended type, or the old-style type.
int segmentType(const KeySegment& s);

} // namespace gvt
