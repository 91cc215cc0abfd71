/*
 * Builds the 1070-byte item row by appending its fields in row order. Offsets are the running sum
 * of the widths, so unnamed fields must stay even though nobody looks them up: dropping one would
 * shift every field after it. Other code finds fields by name, which makes the spelling of a name
 * part of the contract too.
 */
#include "core/records/layouts.h"

#include <string>

namespace gvt {

RecordLayout makeItemLayout()
{
    using K = FieldKind;
    RecordLayout l("ItemRecord");
    l.add("Number", K::Integer, 4);
    l.add("", K::Integer, 2);
    l.add("Game Limit", K::Integer, 2);
    l.addArray("", 0, 4, K::Integer, 2);
    l.add("", K::Text, 156);
    l.add("", K::Byte, 1);
    l.add("Name", K::Text, 29);
    l.add("", K::Byte, 1);
    // Nine 60-byte lines, each followed by a byte; only the first six are the
    // item's description.
    for (int i = 1; i <= 9; ++i) {
        l.add(i <= 6 ? "Desc " + std::to_string(i) : std::string{}, K::Text, 60);
        l.add("", K::Byte, 1);
    }
    l.add("", K::Integer, 2);
    l.add("Weight", K::Integer, 2);
    l.add("Type", K::Integer, 2);
    l.addArray("Ability", 0, 20, K::Integer, 2);
    l.add("Uses", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Cost", K::Integer, 2);
    l.addArray("Class", 0, 10, K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 2);
    l.add("Min Hit", K::Integer, 2);
    l.add("Max Hit", K::Integer, 2);
    l.add("AC", K::Integer, 2);
    l.addArray("Race", 0, 10, K::Integer, 2);
    l.addArray("", 0, 10, K::Integer, 2);
    // Ten entries of which only every other one names a negated spell.
    for (int i = 1; i <= 5; ++i) {
        // Each pair takes 4 bytes, so "Negate 1" lies at offset 876 and "Negate 2" at 880. These
        // names count from 1, while those made by addArray here count from 0.
        l.add("Negate " + std::to_string(i), K::Integer, 2);
        l.add("", K::Integer, 2);
    }
    l.addArray("", 0, 10, K::Integer, 2);
    l.add("Weapon", K::Integer, 2);
    l.add("Armour", K::Integer, 2);
    l.add("Worn On", K::Integer, 2);
    l.add("Accuracy", K::Integer, 2);
    l.add("DR", K::Integer, 2);
    l.add("Gettable", K::Integer, 2);
    l.add("Req Str", K::Integer, 2);
    l.addArray("", 0, 30, K::Integer, 2);
    l.add("Speed", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.addArray("Ability Value", 0, 20, K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Hit Msg", K::Integer, 4);
    l.add("Miss Msg", K::Integer, 4);
    l.add("Read Msg", K::Integer, 4);
    l.add("Distruct Msg", K::Integer, 4);
    l.addArray("", 0, 6, K::Integer, 2);
    l.add("Not Droppable", K::Byte, 1);
    l.add("Cost Type", K::Byte, 1);
    l.add("", K::Integer, 2);
    l.add("Destroy On Death", K::Byte, 1);
    l.add("", K::Byte, 1);
    return l;
}

} // namespace gvt
