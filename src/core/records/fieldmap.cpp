/*
 * Collects the kinds and widths of a row's fields in order and sums the widths on request.
 */
#include "core/records/fieldmap.h"

namespace gvt {

void FieldMap::setField(FieldKind kind, std::uint16_t length)
{
    m_specs.push_back(FieldSpec{kind, length});
}

std::size_t FieldMap::packedLength() const
{
    std::size_t n = 0;
    for (const auto& s : m_specs)
        n += s.length;
    return n;
}

} // namespace gvt
