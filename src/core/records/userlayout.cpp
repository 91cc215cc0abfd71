/*
 * Builds the field table of a user row in row order, with lengths in bytes and unnamed fields
 * holding their place. Many facts are spread over parallel arrays, where one index picks the
 * matching entry in each, so their counts must stay equal. The rules for user records look fields
 * up by name, which makes the spelling of a name part of the contract.
 */
#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeUserLayout()
{
    using K = FieldKind;
    RecordLayout l("UserRecord");
    l.add("BBS Name", K::Text, 30);
    l.add("First Name", K::Text, 10);
    l.add("", K::Byte, 1);
    l.add("Last Name", K::Text, 18);
    l.add("", K::Byte, 1);
    l.add("", K::Integer, 4);
    // Slot i of these three arrays describes one spell; together they take 3 x 10 x 2 = 60 bytes.
    l.addArray("Spell Casted", 0, 10, K::Integer, 2);
    l.addArray("Spell Value", 0, 10, K::Integer, 2);
    l.addArray("Spell Rounds", 0, 10, K::Integer, 2);
    l.add("Title", K::Text, 20);
    l.add("Race", K::Integer, 2);
    l.add("Class", K::Integer, 2);
    l.add("Level", K::Integer, 2);
    // Six attributes set, then the same six current.
    l.addArray("Stat", 0, 12, K::Integer, 2);
    l.add("Max HP", K::Integer, 2);
    l.add("Current HP", K::Integer, 2);
    l.add("Max ENC", K::Integer, 2);
    l.add("Current ENC", K::Integer, 2);
    l.addArray("", 0, 5, K::Integer, 2);
    // setMagicResistance writes one value to both MR and MR2, so a direct change to either can
    // make them differ.
    l.add("MR", K::Integer, 2);
    l.add("MR2", K::Integer, 2);
    // A room is named by map and room number together, so the two are read as a pair.
    l.add("Map Number", K::Integer, 4);
    l.add("Room Number", K::Integer, 4);
    l.addArray("", 0, 4, K::Integer, 2);
    l.addArray("", 0, 2, K::Integer, 1);
    l.add("", K::Integer, 2);
    l.addArray("Item", 0, 100, K::Integer, 4);
    // One entry for each of the 100 item slots; the 50 keys below are paired with their uses in
    // the same way.
    l.addArray("Item Uses", 0, 100, K::Integer, 2);
    l.add("", K::Integer, 4);
    l.addArray("Key", 0, 50, K::Integer, 4);
    l.addArray("Key Uses", 0, 50, K::Integer, 2);
    l.addArray("", 0, 4, K::Integer, 4);
    // One number in two unsigned halves, billions x 1,000,000,000 + units: 2500000000 is stored as
    // 2 and 500000000.
    l.add("Experience (billions)", K::Integer, 4);
    l.add("Experience (units)", K::Integer, 4);
    l.add("", K::Integer, 2);
    l.addArray("Spellbook", 0, 100, K::Integer, 2);
    l.add("Evil Points", K::Integer, 2);
    l.addArray("", 0, 3, K::Integer, 4);
    // Map i and room i together name one place, 20 of them.
    l.addArray("Last Map", 0, 20, K::Integer, 4);
    l.addArray("Last Room", 0, 20, K::Integer, 4);
    l.add("", K::Integer, 2);
    l.add("Broadcast", K::Integer, 2);
    l.add("", K::Integer, 4);
    l.add("Perception", K::Integer, 2);
    l.add("Stealth", K::Integer, 2);
    l.add("Martial Arts", K::Integer, 2);
    l.add("Thievery", K::Integer, 2);
    l.add("Max Mana", K::Integer, 2);
    l.add("Current Mana", K::Integer, 2);
    l.add("Spellcasting", K::Integer, 2);
    l.add("Traps", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Picklocks", K::Integer, 2);
    l.add("Tracking", K::Integer, 2);
    l.add("", K::Integer, 2);
    l.add("Runic", K::Integer, 4);
    l.add("Platinum", K::Integer, 4);
    l.add("Gold", K::Integer, 4);
    l.add("Silver", K::Integer, 4);
    l.add("Copper", K::Integer, 4);
    l.add("Weapon Hand", K::Integer, 4);
    l.add("", K::Integer, 4);
    l.addArray("Worn Item", 0, 20, K::Integer, 4);
    l.addArray("", 0, 21, K::Integer, 2);
    l.add("Lives", K::Integer, 2);
    l.addArray("", 0, 16, K::Integer, 2);
    l.add("Gang Name", K::Text, 19);
    l.addArray("", 0, 7, K::Integer, 1);
    l.add("CP", K::Integer, 2);
    l.add("Suicide Pass", K::Text, 8);
    l.addArray("", 0, 39, K::Integer, 2);
    // Here the abilities stand before their values; in the spell row the values come first.
    l.addArray("Ability", 0, 30, K::Integer, 2);
    l.addArray("Ability Value", 0, 30, K::Integer, 2);
    return l;
}

} // namespace gvt
