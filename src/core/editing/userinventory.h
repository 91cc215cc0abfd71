#pragma once

#include <array>
#include <cstdint>

namespace gvt {

class Prompter;
class WorkingRecord;

// The User editor's copy of a character's inventory, keys and spellbook:
// filled from the record at every display, changed by the list buttons,
// written back by the save.
struct UserInventory {
    static constexpr int Items = 100;
    static constexpr int Keys = 50;
    static constexpr int Spells = 100;

    std::array<std::int32_t, Items> items{};
    std::array<std::int16_t, Items> itemUses{};
    std::array<std::int32_t, Keys> keys{};
    std::array<std::int16_t, Keys> keyUses{};
    std::array<std::int16_t, Spells> spells{};

    bool operator==(const UserInventory&) const = default;

    void fromRecord(const WorkingRecord& record);
    void toRecord(WorkingRecord& record) const;

    // Every item slot empty with uses -1; every key slot empty with uses -2;
    // every spellbook slot empty.
    void clearItems();
    void clearKeys();
    void clearSpells();

    // The edit prompts of one slot; false when a prompt was cancelled and
    // nothing changed. A number that does not fit throws RuntimeError 6
    // before anything changes.
    bool editItem(int slot, Prompter& prompter);
    bool editKey(int slot, Prompter& prompter);
    bool editSpell(int slot, Prompter& prompter);
};

} // namespace gvt
