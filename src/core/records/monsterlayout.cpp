/*
 * Builds the 756-byte monster row by appending its fields in row order, each at the sum of the
 * widths before it. Items, attacks and spells are not stored as blocks: each property is an array
 * of its own, and the elements with the same index belong together. Code that pairs such arrays by
 * name, as the reference table does, needs them to keep the same first index and count.
 */
#include "core/records/layouts.h"

#include <string>

namespace gvt {

RecordLayout makeMonsterLayout()
{
    using K = FieldKind;
    RecordLayout l("MonsterRecord");
    l.add("Number", K::Integer, 4);
    l.add("", K::Text, 50);
    l.add("Name", K::Text, 29);
    l.add("", K::Byte, 1);
    // Four bytes wide, unlike Type, Alignment and the one-byte Gender.
    l.add("Group", K::Integer, 4);
    l.add("", K::Integer, 4);
    l.add("Index", K::Integer, 4);
    l.add("", K::Integer, 4);
    l.add("Weapon Number", K::Integer, 4);
    l.add("DR", K::Integer, 2);
    l.add("AC", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Follow", K::Integer, 2);
    l.add("MR", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Experience", K::Integer, 4);
    l.add("Hit Points", K::Integer, 2);
    l.add("Energy", K::Integer, 2);
    l.add("HP Regen", K::Integer, 2);
    l.addArray("Ability", 0, 10, K::Integer, 2);
    l.addArray("Ability Value", 0, 10, K::Integer, 2);
    l.add("Game Limit", K::Integer, 2);
    l.add("Active", K::Integer, 2);
    l.add("Type", K::Integer, 2);
    l.add("", K::Byte, 1);
    l.add("Undead", K::Byte, 1);
    l.add("Alignment", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Regen Time", K::Integer, 2);
    l.add("Date Killed", K::Integer, 2);
    l.add("Time Killed", K::Integer, 2);
    l.add("Move Msg", K::Integer, 4);
    l.add("Death Msg", K::Integer, 4);
    l.addArray("Item Number", 0, 10, K::Integer, 4);
    l.addArray("Item Uses", 0, 10, K::Integer, 2);
    l.addArray("Item Drop %", 0, 10, K::Byte, 1);
    l.add("", K::Integer, 2);
    // The coins run from Runic down to Copper, the reverse of the item's cost type list, where
    // "Copper" is 0.
    l.add("Runic", K::Integer, 4);
    l.add("Platinum", K::Integer, 4);
    l.add("Gold", K::Integer, 4);
    l.add("Silver", K::Integer, 4);
    l.add("Copper", K::Integer, 4);
    l.add("Greet Txt", K::Integer, 4);
    l.add("Charm LvL", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Desc Txt", K::Integer, 4);
    l.addArray("Attack Type", 0, 5, K::Byte, 1);
    // The five one-byte types end at offset 300; this byte fills 301, so that the next array
    // starts at 302.
    l.add("", K::Byte, 1);
    // Has two meanings: where the "Attack Type" of the same index is 2, the value is a spell
    // number.
    l.addArray("Attack Accu/Spell", 0, 5, K::Integer, 2);
    l.addArray("Attack %", 0, 5, K::Byte, 1);
    l.add("", K::Byte, 1);
    l.addArray("Attack Min Hit/Cast %", 0, 5, K::Integer, 2);
    l.addArray("Attack Max Hit/Cast LVL", 0, 5, K::Integer, 2);
    l.add("", K::Integer, 2);
    l.addArray("Attack Hit Msg", 0, 5, K::Integer, 4);
    l.addArray("Attack Dodge Msg", 0, 5, K::Integer, 4);
    l.addArray("Attack Miss Msg", 0, 5, K::Integer, 4);
    l.addArray("Attack Energy", 0, 5, K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Talk Txt", K::Integer, 4);
    l.addArray("", 0, 2, K::Integer, 2);
    l.addArray("Attack Hit Spell", 0, 5, K::Integer, 2);
    l.add("Death Spell", K::Integer, 2);
    l.addArray("", 0, 7, K::Integer, 2);
    l.add("Create Spell", K::Integer, 2);
    l.addArray("Spell Number", 0, 5, K::Integer, 2);
    l.addArray("Spell Cast %", 0, 5, K::Byte, 1);
    l.addArray("Spell Cast LVL", 0, 5, K::Byte, 1);
    for (int i = 1; i <= 4; ++i) {
        // A line and its byte take 71 bytes, so "Desc 1" starts at offset 468 and "Desc 4" at 681.
        l.add("Desc " + std::to_string(i), K::Text, 70);
        // An Integer of width 1 is unsigned and takes the same room as a Byte.
        l.add("", K::Integer, 1);
    }
    l.add("Gender", K::Byte, 1);
    l.add("", K::Byte, 1);
    l.add("", K::Integer, 2);
    return l;
}

} // namespace gvt
