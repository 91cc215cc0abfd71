#pragma once

#include "core/records/recordlayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// The in-memory copy of one row of a kind. It holds the packed row itself, so
// a row converted in and back out is the same byte for byte; the accessors
// read and write fields by index (RecordLayout::at) or by name.
class WorkingRecord {
public:
    explicit WorkingRecord(const RecordLayout& layout);

    const RecordLayout& layout() const { return *m_layout; }

    // Row to record: copies the layout's packed length from `row`.
    void fromRow(const std::uint8_t* row);
    // Record to row: writes exactly the packed length; bytes past it stay.
    void toRow(std::uint8_t* row) const;

    // Integer fields: 1 byte unsigned, 2 and 4 signed. Byte fields unsigned.
    std::int32_t integer(int field) const;
    std::int32_t integer(std::string_view name) const { return integer(m_layout->at(name)); }
    // Stores a value that must fit the field's width (signed for 2 and 4
    // bytes, 0-255 for one byte); otherwise RuntimeError 6 and nothing changes.
    void setInteger(int field, std::int64_t value);
    void setInteger(std::string_view name, std::int64_t value) { setInteger(m_layout->at(name), value); }

    // Text fields: exactly the field's width in bytes.
    std::string text(int field) const;
    std::string text(std::string_view name) const { return text(m_layout->at(name)); }
    // Stores the bytes; shorter text is padded with NUL bytes, longer text cut.
    void setText(int field, std::string_view bytes);
    void setText(std::string_view name, std::string_view bytes) { setText(m_layout->at(name), bytes); }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    const RecordLayout* m_layout;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace gvt
