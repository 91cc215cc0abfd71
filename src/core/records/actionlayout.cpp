#include "core/records/layouts.h"

#include <cstddef>
#include <iterator>

namespace gvt {

RecordLayout makeActionLayout()
{
    using K = FieldKind;
    static const char* const texts[] = {
        "Single to User",    "Single to Room",     "User to User",       "User to Other User",
        "User to Room",      "Monster to User",    "Monster to Room",    "Inventory to User",
        "Inventory to Room", "Floor Item to User", "Floor Item to Room",
    };
    RecordLayout l("ActionRecord");
    // The command and the byte after it form the key.
    l.add("Action", K::Text, 29);
    l.add("", K::Byte, 1);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        l.add(texts[i], K::Text, 74);
        // Three integers follow every text but the last.
        if (i + 1 < std::size(texts))
            l.addArray("", 0, 3, K::Integer, 2);
    }
    return l;
}

} // namespace gvt
