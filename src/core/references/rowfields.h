#pragma once

#include "core/game/datfile.h"
#include "core/records/recordlayout.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace gvt {

// Reads the fields of stored rows in place, by the kind's layout. A row cut
// shorter than the layout reads as if padded with zero bytes.
class RowReader {
  public:
    explicit RowReader(RecordKind kind) : m_layout(&layoutOf(kind)), m_padded(m_layout->packedLength(), 0) {}

    const RecordLayout& layout() const { return *m_layout; }

    void load(std::span<const std::uint8_t> row)
    {
        if (row.size() >= m_padded.size()) {
            m_row = row.data();
            return;
        }
        std::fill(m_padded.begin(), m_padded.end(), std::uint8_t{0});
        if (!row.empty())
            std::memcpy(m_padded.data(), row.data(), row.size());
        m_row = m_padded.data();
    }

    // 1 byte unsigned, 2 and 4 bytes signed.
    std::int32_t integer(int field) const
    {
        const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
        const std::uint8_t* p = m_row + f.offset;
        switch (f.packing.length) {
        case 1:
            return p[0];
        case 2:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        default:
            return static_cast<std::int32_t>(
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
        }
    }
    std::string text(int field) const
    {
        const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
        return std::string(reinterpret_cast<const char*>(m_row + f.offset), f.packing.length);
    }

  private:
    const RecordLayout* m_layout;
    std::vector<std::uint8_t> m_padded;
    const std::uint8_t* m_row = nullptr;
};

// How a report names a record: "3", "1/4" (map/room), "7 part 1", "Sysop",
// "Sysop/12" (a bankbook: account and shop).
std::string recordLabel(FileId id, const RowReader& r);

// A JSON string literal of UTF-8 text: quotes, backslashes and control
// characters escaped.
std::string jsonString(const std::string& utf8);

} // namespace gvt
