#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeShopLayout()
{
    using K = FieldKind;
    RecordLayout l("ShopRecord");
    l.add("Number", K::Integer, 4);
    l.add("Name", K::Text, 39);
    l.add("", K::Integer, 2);
    l.add("Desc A", K::Text, 52);
    l.add("", K::Integer, 1);
    l.add("Desc B", K::Text, 52);
    l.add("", K::Integer, 1);
    l.add("Desc C", K::Text, 52);
    l.add("", K::Integer, 1);
    l.add("Type", K::Integer, 2);
    l.add("Min Lvl", K::Integer, 2);
    l.add("Max Lvl", K::Integer, 2);
    l.add("MarkUp", K::Integer, 2);
    l.add("", K::Integer, 2);
    // Only the low byte is the class; the high byte belongs to the game and
    // must survive a save.
    l.add("Class Limit", K::Integer, 2);
    l.addArray("Item", 0, 20, K::Integer, 4);
    l.addArray("Max", 0, 20, K::Integer, 2);
    l.addArray("Normal", 0, 20, K::Integer, 2);
    l.addArray("Regen Time", 0, 20, K::Integer, 2);
    l.addArray("Regen Number", 0, 20, K::Integer, 2);
    l.addArray("Regen %", 0, 20, K::Byte, 1);
    return l;
}

} // namespace gvt
