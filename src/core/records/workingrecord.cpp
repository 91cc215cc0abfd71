/*
 * Keeps one record as its packed bytes and reads or writes the fields in place, finding each
 * through its offset and length in the layout. Integers are put together and taken apart byte by
 * byte, lowest byte first, so neither the host's byte order nor the field's alignment matters. The
 * field index goes straight into the layout's list and must be valid for it. The layout is held by
 * pointer and has to outlive the record.
 */
#include "core/records/workingrecord.h"

#include "core/base/runtimeerror.h"

#include <algorithm>
#include <cstring>

namespace gvt {

WorkingRecord::WorkingRecord(const RecordLayout& layout)
    : m_layout(&layout), m_bytes(layout.packedLength(), 0)
{
}

void WorkingRecord::fromRow(const std::uint8_t* row)
{
    std::memcpy(m_bytes.data(), row, m_bytes.size());
}

void WorkingRecord::toRow(std::uint8_t* row) const
{
    std::memcpy(row, m_bytes.data(), m_bytes.size());
}

std::int32_t WorkingRecord::integer(int field) const
{
    const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
    const std::uint8_t* p = m_bytes.data() + f.offset;
    switch (f.packing.length) {
    case 1:
        return p[0];
    case 2:
        // The two bytes are joined as unsigned and then read as signed: FF FF is 65535 and comes
        // back as -1.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    case 4:
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    default:
        return 0;
    }
}

void WorkingRecord::setInteger(int field, std::int64_t value)
{
    const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
    std::uint8_t* p = m_bytes.data() + f.offset;
    switch (f.packing.length) {
    case 1:
        if (value < 0 || value > 255)
            throw RuntimeError(rterr::Overflow);
        p[0] = static_cast<std::uint8_t>(value);
        break;
    case 2:
        if (value < -32768 || value > 32767)
            throw RuntimeError(rterr::Overflow);
        // 300 is stored as 2C 01; a negative value keeps its two's complement bits, so -2 becomes
        // FE FF.
        p[0] = static_cast<std::uint8_t>(value & 0xFF);
        p[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
        break;
    case 4:
        if (value < INT32_MIN || value > INT32_MAX)
            throw RuntimeError(rterr::Overflow);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
        break;
    default:
        break;
    }
}

std::string WorkingRecord::text(int field) const
{
    const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
    return std::string(reinterpret_cast<const char*>(m_bytes.data() + f.offset), f.packing.length);
}

void WorkingRecord::setText(int field, std::string_view bytes)
{
    const FieldDef& f = m_layout->fields()[static_cast<std::size_t>(field)];
    std::uint8_t* p = m_bytes.data() + f.offset;
    std::size_t n = std::min<std::size_t>(bytes.size(), f.packing.length);
    std::memcpy(p, bytes.data(), n);
    // Clears the rest of the field: without this, "Bo" written over "Alice" would read back as
    // "Boice".
    std::memset(p + n, 0, f.packing.length - n);
}

} // namespace gvt
