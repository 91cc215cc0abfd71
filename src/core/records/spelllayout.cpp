/*
 * Builds the field table of a spell row in row order, with lengths in bytes and unnamed fields
 * holding their place. Several fields store a position in one of the spellchoices lists, while the
 * increase fields feed the growth of Min, Max and Duration with level.
 */
#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeSpellLayout()
{
    using K = FieldKind;
    RecordLayout l("SpellRecord");
    l.add("Number", K::Integer, 2);
    l.add("Name", K::Text, 29);
    l.add("", K::Byte, 1);
    l.add("Desc 1", K::Text, 50);
    l.add("", K::Byte, 1);
    l.add("Desc 2", K::Text, 50);
    l.add("", K::Byte, 1);
    l.add("", K::Integer, 2);
    l.add("Cast MSG A", K::Integer, 4);
    l.addArray("", 0, 11, K::Integer, 2);
    l.add("Level Cap", K::Byte, 1);
    l.add("", K::Byte, 1);
    // Holds a character code or a plain number; shownMsgStyle turns it into a list position.
    l.add("MSG Style", K::Byte, 1);
    l.addArray("", 0, 3, K::Byte, 1);
    // Ten slots, as many as the "Ability" array further down; the two counts belong together.
    l.addArray("Ability Value", 0, 10, K::Integer, 2);
    l.add("Energy", K::Integer, 2);
    l.add("Level", K::Integer, 2);
    l.add("Min", K::Integer, 2);
    l.add("Max", K::Integer, 2);
    l.add("Spell Type", K::Integer, 2);
    l.add("Type of Resists", K::Integer, 2);
    l.add("Difficulty", K::Integer, 2);
    l.add("UNDEFINED01", K::Integer, 2);
    l.add("Target", K::Integer, 2);
    l.add("Duration", K::Integer, 2);
    l.add("Attack Type", K::Integer, 2);
    l.add("UNDEFINED02", K::Integer, 2);
    l.add("Resist Ability", K::Integer, 2);
    l.add("Magery A", K::Integer, 2);
    l.addArray("Ability", 0, 10, K::Integer, 2);
    l.add("Cast MSG B", K::Integer, 4);
    l.add("Mana", K::Integer, 2);
    // Increase and levels work as a pair: 1 every 2 levels adds 2.5 at level 5.
    l.add("Max Increase", K::Byte, 1);
    l.add("LVLS Max Increase", K::Byte, 1);
    l.add("Magery B", K::Integer, 2);
    l.add("Min Increase", K::Byte, 1);
    l.add("LVLS Min Increase", K::Byte, 1);
    l.add("Dur Increase", K::Byte, 1);
    l.add("LVLS Dur Increase", K::Byte, 1);
    l.add("Short Name", K::Text, 5);
    l.add("", K::Byte, 1);
    l.add("", K::Integer, 4);
    return l;
}

} // namespace gvt
