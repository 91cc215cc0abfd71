/*
 * Builds the 104-byte class row by appending fields in row order, so the place and width of each
 * call fix the offsets of the fields after it.
 */
#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeClassLayout()
{
    using K = FieldKind;
    RecordLayout l("ClassRecord");
    l.add("Number", K::Integer, 2);
    l.add("Name", K::Text, 29);
    l.add("", K::Byte, 1);
    l.add("Min HP", K::Integer, 2);
    // Not a maximum: classrules adds it to Min HP to get the Max HP shown.
    l.add("HP Range", K::Integer, 2);
    l.add("EXP %", K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 2);
    l.addArray("Ability", 0, 10, K::Integer, 2);
    l.add("Magic Type", K::Integer, 2);
    l.add("Magic LVL", K::Integer, 2);
    l.add("Weapon", K::Integer, 2);
    l.add("Armour", K::Integer, 2);
    l.add("Combat", K::Integer, 2);
    l.addArray("Ability Value", 0, 10, K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 2);
    l.add("Title Text", K::Integer, 4);
    return l;
}

} // namespace gvt
