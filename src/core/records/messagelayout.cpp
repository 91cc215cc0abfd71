/*
 * Builds the 242-byte message row: a 4-byte number, then three 74-byte texts with four 2-byte
 * integers between neighbours.
 */
#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeMessageLayout()
{
    using K = FieldKind;
    RecordLayout l("MessageRecord");
    l.add("Number", K::Integer, 4);
    l.add("Line 1", K::Text, 74);
    l.addArray("", 0, 4, K::Integer, 2);
    l.add("Line 2", K::Text, 74);
    l.addArray("", 0, 4, K::Integer, 2);
    l.add("Line 3", K::Text, 74);
    return l;
}

} // namespace gvt
