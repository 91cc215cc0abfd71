/*
 * Moves a character's items, keys and spells between a record and plain arrays, and runs the
 * prompts that change one slot. fromRecord and toRecord find the first field of each array by name
 * and reach the other slots by adding the slot number. The edit methods change only the arrays, so
 * an edit reaches the record when toRecord is next called.
 */
#include "core/editing/userinventory.h"

#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"
#include "core/records/workingrecord.h"

#include <string>

namespace gvt {

namespace {

struct Fields {
    int item, itemUses, key, keyUses, spell;
};

// The first field of each array: its elements follow one another.
Fields fieldsOf(const RecordLayout& layout)
{
    return {layout.at("Item 0"), layout.at("Item Uses 0"), layout.at("Key 0"), layout.at("Key Uses 0"),
            layout.at("Spellbook 0")};
}

// Checks the range before narrowing: 32767 is kept, while 32768 throws instead of wrapping to a
// negative number.
std::int16_t signed16(std::string_view typed)
{
    const std::int32_t v = leadingInt32(typed);
    if (v < -32768 || v > 32767)
        throw RuntimeError(rterr::Overflow);
    return static_cast<std::int16_t>(v);
}

std::string unsignedText(std::int32_t stored)
{
    // The cast selects an integer overload of to_string, so the number is printed without
    // decimals.
    return std::to_string(static_cast<long long>(u32Read(stored)));
}

// The references are assigned only after both answers have been read and converted. An empty
// answer to either prompt, or an overflow in the second number, therefore leaves the slot as it
// was.
bool editSlot(std::int32_t& number, std::int16_t& uses, Prompter& prompter, const std::string& title,
              const char* numberPrompt, const char* usesPrompt)
{
    const std::string first = prompter.input(numberPrompt, title, unsignedText(number));
    if (first.empty())
        return false;
    const std::string second = prompter.input(usesPrompt, title, std::to_string(uses));
    if (second.empty())
        return false;
    Outcome stored;
    const std::int32_t newNumber = u32Store(leadingValue(first), &stored);
    stored.showTo(prompter);
    const std::int16_t newUses = signed16(second);
    number = newNumber;
    uses = newUses;
    return true;
}

} // namespace

void UserInventory::fromRecord(const WorkingRecord& record)
{
    const Fields f = fieldsOf(record.layout());
    // One loop serves the items and the spellbook because Items and Spells are both 100; if either
    // size changes, the loop must be split here and in toRecord.
    for (int i = 0; i < Items; ++i) {
        items[static_cast<std::size_t>(i)] = record.integer(f.item + i);
        itemUses[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(record.integer(f.itemUses + i));
        spells[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(record.integer(f.spell + i));
    }
    for (int i = 0; i < Keys; ++i) {
        keys[static_cast<std::size_t>(i)] = record.integer(f.key + i);
        keyUses[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(record.integer(f.keyUses + i));
    }
}

void UserInventory::toRecord(WorkingRecord& record) const
{
    const Fields f = fieldsOf(record.layout());
    for (int i = 0; i < Items; ++i) {
        record.setInteger(f.item + i, items[static_cast<std::size_t>(i)]);
        record.setInteger(f.itemUses + i, itemUses[static_cast<std::size_t>(i)]);
        record.setInteger(f.spell + i, spells[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < Keys; ++i) {
        record.setInteger(f.key + i, keys[static_cast<std::size_t>(i)]);
        record.setInteger(f.keyUses + i, keyUses[static_cast<std::size_t>(i)]);
    }
}

void UserInventory::clearItems()
{
    items.fill(0);
    // An empty slot's uses differ by list: -1 for items, but -2 for keys in clearKeys.
    itemUses.fill(-1);
}

void UserInventory::clearKeys()
{
    keys.fill(0);
    keyUses.fill(-2);
}

void UserInventory::clearSpells()
{
    spells.fill(0);
}

bool UserInventory::editItem(int slot, Prompter& prompter)
{
    // A negative slot turns into a huge index here, which at() rejects with an exception instead
    // of touching another slot.
    const auto i = static_cast<std::size_t>(slot);
    return editSlot(items.at(i), itemUses.at(i), prompter, "Changing inventory item #" + std::to_string(slot),
                    "Enter new Item Number (0 for none)",
                    "Enter the number of uses remaining, enter -1 if N/A");
}

bool UserInventory::editKey(int slot, Prompter& prompter)
{
    const auto i = static_cast<std::size_t>(slot);
    return editSlot(keys.at(i), keyUses.at(i), prompter, "Changing inventory Key #" + std::to_string(slot),
                    "Enter new Key number (0 for none)", "Enter the number of uses remaining");
}

bool UserInventory::editSpell(int slot, Prompter& prompter)
{
    const auto i = static_cast<std::size_t>(slot);
    const std::string answer =
        prompter.input("Enter new Spell number (0 for none)", "Changing spellbook #" + std::to_string(slot),
                       std::to_string(u16Read(spells.at(i))));
    if (answer.empty())
        return false;
    spells.at(i) = u16Store(leadingInt32(answer));
    return true;
}

} // namespace gvt
