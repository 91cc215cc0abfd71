#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeTextblockLayout()
{
    using K = FieldKind;
    RecordLayout l("TextblockRecord");
    // Part, the 14 constant filler bytes and Number together form the key.
    l.add("Part", K::Integer, 2);
    l.addArray("", 0, 14, K::Byte, 1);
    l.add("Number", K::Integer, 4);
    l.add("LinkTo", K::Integer, 4);
    l.add("Data", K::Text, 2000);
    return l;
}

} // namespace gvt
