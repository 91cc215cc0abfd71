/*
 * Builds the field table of a room row, one call for each field or run of fields, in the order
 * they stand in the row. The last number of a call is a length in bytes, and unnamed fields take
 * up their bytes like the others. Other code finds a field by its name or by its index in this
 * table, so renaming, resizing or moving an entry reaches further than its own line.
 */
#include "core/records/layouts.h"

#include <string>

namespace gvt {

namespace {

// "Room Item 0 QTY" ...: the index sits inside the name.
void addQuantities(RecordLayout& l, const std::string& base, int count)
{
    // Count 17 gives the names "Room Item 0 QTY" to "Room Item 16 QTY".
    for (int i = 0; i < count; ++i)
        l.add(base + " " + std::to_string(i) + " QTY", FieldKind::Integer, 2);
}

} // namespace

RecordLayout makeRoomLayout()
{
    using K = FieldKind;
    RecordLayout l("RoomRecord");
    l.add("Map Number", K::Integer, 4);
    l.add("Room Number", K::Integer, 4);
    l.add("", K::Text, 253);
    l.add("Name", K::Text, 53);
    l.addArray("Desc", 0, 7, K::Text, 71);
    l.add("AnsiMap", K::Text, 13);
    // Exits are indexed by direction code 0-9.
    l.addArray("Exit", 0, 10, K::Integer, 4);
    // An exit's type decides what its Para fields at the same index mean. The room's own type is
    // the single "Type" field further down.
    l.addArray("Type", 0, 10, K::Integer, 2);
    l.addArray("Para1", 0, 10, K::Integer, 4);
    l.addArray("Para2", 0, 10, K::Integer, 2);
    l.addArray("Para3", 0, 10, K::Integer, 4);
    l.addArray("Para4", 0, 10, K::Integer, 4);
    l.addArray("CurrentRoomMon", 0, 15, K::Integer, 2);
    l.add("Type", K::Integer, 2);
    l.add("Shop Number", K::Integer, 2);
    l.addArray("", 0, 8, K::Integer, 4);
    l.add("Min Index", K::Integer, 2);
    l.add("Max Index", K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 2);
    l.add("Light", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.addArray("Room Item", 0, 17, K::Integer, 4);
    l.addArray("", 0, 18, K::Integer, 2);
    l.addArray("Hidden Item", 0, 15, K::Integer, 4);
    l.addArray("", 0, 16, K::Integer, 2);
    l.add("Runic", K::Integer, 4);
    l.add("Platinum", K::Integer, 4);
    l.add("Gold", K::Integer, 4);
    l.add("Silver", K::Integer, 4);
    l.add("Copper", K::Integer, 4);
    l.addArray("", 0, 10, K::Integer, 2);
    l.add("Max Regen", K::Integer, 4);
    l.add("Mon Type", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Attributes", K::Integer, 4);
    l.add("", K::Integer, 4);
    l.add("Death Room", K::Integer, 4);
    l.add("Exit Room", K::Integer, 4);
    // Quantity i goes with item i, so 17 and 15 must match the two item arrays above. Together
    // they take 34 + 30 = 64 bytes.
    addQuantities(l, "Room Item", 17);
    addQuantities(l, "Hidden Item", 15);
    l.add("Command Text", K::Integer, 4);
    l.addArray("", 0, 2, K::Integer, 2);
    l.add("Delay", K::Integer, 2);
    l.add("Max Area", K::Integer, 2);
    l.add("", K::Integer, 4);
    l.add("Control Room", K::Integer, 4);
    l.add("Perm NPC", K::Integer, 4);
    l.addArray("Placed Item", 0, 10, K::Integer, 4);
    l.addArray("", 0, 6, K::Integer, 2);
    l.add("Spell", K::Integer, 4);
    return l;
}

} // namespace gvt
