#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gvt {

// Kind codes of a packed field.
enum class FieldKind : std::uint8_t {
    Text = 0,    // N bytes, kept byte for byte
    Integer = 1, // little-endian, 1, 2 or 4 bytes; 2 and 4 signed, 1 unsigned
    Byte = 19,   // one unsigned byte
};

struct FieldSpec {
    FieldKind kind = FieldKind::Text;
    std::uint16_t length = 0;
};

// The ordered list of fields of one packed row. A row is the fields laid end
// to end with no padding.
class FieldMap {
  public:
    void clear() { m_specs.clear(); }
    // Appends the next entry.
    void setField(FieldKind kind, std::uint16_t length);

    const std::vector<FieldSpec>& specs() const { return m_specs; }
    std::size_t size() const { return m_specs.size(); }
    std::size_t packedLength() const;

  private:
    std::vector<FieldSpec> m_specs;
};

} // namespace gvt
