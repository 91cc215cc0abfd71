/*
 * Builds the 126-byte race row by appending its fields in row order, so a changed width moves all
 * that follows.
 */
#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeRaceLayout()
{
    using K = FieldKind;
    RecordLayout l("RaceRecord");
    l.add("Number", K::Integer, 2);
    l.add("Name", K::Text, 29);
    l.add("", K::Byte, 1);
    l.add("Min INT", K::Integer, 2);
    l.add("Min WIL", K::Integer, 2);
    l.add("Min STR", K::Integer, 2);
    l.add("Min HEA", K::Integer, 2);
    l.add("Min AGL", K::Integer, 2);
    l.add("Min CHM", K::Integer, 2);
    l.add("HP Bonus", K::Integer, 2);
    l.add("", K::Integer, 4);
    l.addArray("Ability", 0, 10, K::Integer, 2);
    l.add("CP", K::Integer, 2);
    l.addArray("Ability Value", 0, 10, K::Integer, 2);
    l.add("", K::Integer, 4);
    l.add("", K::Integer, 2);
    l.add("EXP %", K::Integer, 2);
    l.add("", K::Integer, 2);
    // The maxima repeat the order of the minima, each 70 bytes after its partner: "Min INT" is at
    // offset 32, "Max INT" at 102.
    l.add("Max INT", K::Integer, 2);
    l.add("Max WIL", K::Integer, 2);
    l.add("Max STR", K::Integer, 2);
    l.add("Max HEA", K::Integer, 2);
    l.add("Max AGL", K::Integer, 2);
    l.add("Max CHM", K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 4);
    return l;
}

} // namespace gvt
