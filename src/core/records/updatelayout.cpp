#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeUpdateLayout()
{
    using K = FieldKind;
    RecordLayout l("UpdateRecord");
    l.add("Sequence", K::Integer, 4);
    l.add("Kind", K::Integer, 4);
    // A source row as fetched, zero-filled to the end.
    l.add("Data", K::Text, 2024);
    return l;
}

} // namespace gvt
