/*
 * Holds the fixed list of default abilities and writes it to an SQLite file, one row per ability
 * with its number, name, colour and tool tip. The constant table feeds everything: number, name
 * and family come straight from its rows, while the colour and any tool tip a row lacks are worked
 * out on demand. writeDefaultAbilities drives the write: it has buildAbilityFile fill a temporary
 * file, then renames that over the target. Failures travel back as a message string, and an empty
 * one means success. Nothing here changes the table, so the lookup functions can be called in any
 * order.
 */
#include "core/demo/demoabilities.h"

#include "core/demo/demoworld.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace gvt {

namespace {

using F = AbilityFamily;

// Row n is ability n; the list is checked for that when first used.
const std::vector<DemoAbility> kAbilities = {
    {0, "None", F::None, "An empty ability slot."},
    {1, "Damage", F::Combat, nullptr},
    {2, "Armour Class", F::Combat, "Adds the value to the bearer's armour class (stored times 10)."},
    {3, "Damage Resist", F::Combat, "Adds the value to the bearer's damage resistance (stored times 10)."},
    {4, "Accuracy", F::Combat, nullptr},
    {5, "Critical Hit", F::Combat, nullptr},
    {6, "Dodge", F::Combat, nullptr},
    {7, "Backstab", F::Combat, nullptr},
    {8, "Parry", F::Combat, nullptr},
    {9, "Riposte", F::Combat, nullptr},
    {10, "Max Damage", F::Combat, nullptr},
    {11, "Min Damage", F::Combat, nullptr},
    {12, "Attack Speed", F::Combat, nullptr},
    {13, "Extra Attack", F::Combat, nullptr},
    {14, "Bash", F::Combat, nullptr},
    {15, "Smash", F::Combat, nullptr},
    {16, "Cleave", F::Combat, nullptr},
    {17, "Disarm", F::Combat, nullptr},
    {18, "Shield Block", F::Combat, nullptr},
    {19, "Weapon Skill", F::Combat, nullptr},
    {20, "Unarmed Skill", F::Combat, nullptr},
    {21, "Intellect", F::Stat, nullptr},
    {22, "Willpower", F::Stat, nullptr},
    {23, "Strength", F::Stat, nullptr},
    {24, "Health", F::Stat, nullptr},
    {25, "Agility", F::Stat, nullptr},
    {26, "Charm", F::Stat, nullptr},
    {27, "Max Intellect", F::Stat, nullptr},
    {28, "Max Willpower", F::Stat, nullptr},
    {29, "Max Strength", F::Stat, nullptr},
    {30, "Max Health", F::Stat, nullptr},
    {31, "Max Agility", F::Stat, nullptr},
    {32, "Max Charm", F::Stat, nullptr},
    {33, "Perception", F::Skill, nullptr},
    {34, "Stealth", F::Skill, nullptr},
    {35, "Thievery", F::Skill, nullptr},
    {36, "Traps", F::Skill, nullptr},
    {37, "Picklocks", F::Skill, nullptr},
    {38, "Tracking", F::Skill, nullptr},
    {39, "Martial Arts", F::Skill, nullptr},
    {40, "Spellcasting", F::Skill, nullptr},
    {41, "Magic Resistance", F::Skill, nullptr},
    {42, "Illumination", F::Skill, "Lights the room by the value; negative values darken it."},
    {43, "Encumbrance", F::Skill, nullptr},
    {44, "Movement", F::Skill, nullptr},
    {45, "Resist Cold", F::Resist, nullptr},
    {46, "Resist Fire", F::Resist, nullptr},
    {47, "Resist Stone", F::Resist, nullptr},
    {48, "Resist Lightning", F::Resist, nullptr},
    {49, "Resist Water", F::Resist, nullptr},
    {50, "Resist Poison", F::Resist, nullptr},
    {51, "Resist Disease", F::Resist, nullptr},
    {52, "Resist Drain", F::Resist, nullptr},
    {53, "Resist Fear", F::Resist, nullptr},
    {54, "Resist Charm", F::Resist, nullptr},
    {55, "Resist Paralysis", F::Resist, nullptr},
    {56, "Resist Blindness", F::Resist, nullptr},
    {57, "Cold Damage", F::Element, nullptr},
    {58, "Fire Damage", F::Element, nullptr},
    {59, "Stone Damage", F::Element, nullptr},
    {60, "Lightning Damage", F::Element, nullptr},
    {61, "Water Damage", F::Element, nullptr},
    {62, "Poison Damage", F::Element, nullptr},
    {63, "Shadow Damage", F::Element, nullptr},
    {64, "Holy Damage", F::Element, nullptr},
    {65, "Acid Damage", F::Element, nullptr},
    {66, "Sonic Damage", F::Element, nullptr},
    {67, "Heal", F::Vital, "Restores the value in hit points at once."},
    {68, "Heal Over Time", F::Vital, "Restores the value in hit points every round while it lasts."},
    {69, "Max Hit Points", F::Vital, nullptr},
    {70, "HP Regeneration", F::Vital, nullptr},
    {71, "Max Mana", F::Vital, nullptr},
    {72, "Mana Regeneration", F::Vital, nullptr},
    {73, "Energy", F::Vital, nullptr},
    {74, "Cure Poison", F::Vital, "Ends poison of a strength up to the value."},
    {75, "Cure Disease", F::Vital, "Ends disease of a strength up to the value."},
    {76, "Cure Blindness", F::Vital, "Ends blindness."},
    {77, "Cure Paralysis", F::Vital, "Ends paralysis."},
    {78, "Resurrect", F::Vital, "Brings a fallen character back with the value in percent of hit points."},
    {79, "Drain Life", F::Vital,
     "Takes the value in hit points from the target and gives them to the caster."},
    {80, "Drain Mana", F::Vital, "Takes the value in mana from the target."},
    {81, "Poison", F::Status, nullptr},
    {82, "Disease", F::Status, nullptr},
    {83, "Blind", F::Status, nullptr},
    {84, "Paralyze", F::Status, nullptr},
    {85, "Fear", F::Status, nullptr},
    {86, "Confuse", F::Status, nullptr},
    {87, "Sleep", F::Status, nullptr},
    {88, "Slow", F::Status, nullptr},
    {89, "Haste", F::Status, nullptr},
    {90, "Silence", F::Status, nullptr},
    {91, "Stun", F::Status, nullptr},
    {92, "Root", F::Status, nullptr},
    {93, "Charm Monster", F::Status, nullptr},
    {94, "Invisibility", F::Status, nullptr},
    {95, "See Invisible", F::Status, nullptr},
    {96, "Shadow Form", F::Status, nullptr},
    {97, "Levitate", F::Status, nullptr},
    {98, "Water Breathing", F::Status, nullptr},
    {99, "Night Vision", F::Status, nullptr},
    {100, "Detect Magic", F::Status, nullptr},
    {101, "Summon", F::Magic, "Calls a creature of up to the value in level to the caster's side."},
    {102, "Teleport", F::Magic, nullptr},
    {103, "Recall", F::Magic, nullptr},
    {104, "Dispel Magic", F::Magic, nullptr},
    {105, "Reflect Spell", F::Magic, nullptr},
    {106, "Absorb Spell", F::Magic, nullptr},
    {107, "Spell Immunity", F::Magic, nullptr},
    {108, "Magic Shield", F::Magic, nullptr},
    {109, "Ward Evil", F::Magic, nullptr},
    {110, "Ward Good", F::Magic, nullptr},
    {111, "Animate Dead", F::Magic, nullptr},
    {112, "Banish", F::Magic, nullptr},
    {113, "Casts Spell", F::Magic, "Casts the spell whose number is the value when the item is used."},
    {114, "Learn Spell", F::Magic, "Teaches the spell whose number is the value to whoever reads the item."},
    {115, "Enchant Armour", F::Magic, nullptr},
    {116, "Light Source", F::Magic, "Gives light while held; the value is how far it reaches."},
    {117, "Darkness", F::Magic, nullptr},
    {118, "Create Food", F::Magic, nullptr},
    {119, "Create Water", F::Magic, nullptr},
    {120, "Identify", F::Magic, nullptr},
    {121, "Bad Luck", F::ItemTrait, nullptr},
    {122, "Good Luck", F::ItemTrait, nullptr},
    {123, "Alter Weight", F::ItemTrait, nullptr},
    {124, "Bind On Use", F::ItemTrait, nullptr},
    {125, "Cursed", F::ItemTrait,
     "The item cannot be removed once worn; the value is how hard the curse is to lift."},
    {126, "Blessed", F::ItemTrait, nullptr},
    {127, "Glowing", F::ItemTrait, nullptr},
    {128, "Unbreakable", F::ItemTrait, nullptr},
    {129, "Fragile", F::ItemTrait, nullptr},
    {130, "Quest Item", F::ItemTrait, "Part of a quest; the value names the quest step."},
    {131, "Shop Only", F::ItemTrait, nullptr},
    {132, "No Trade", F::ItemTrait, nullptr},
    {133, "Soulbound", F::ItemTrait, nullptr},
    {134, "Decays", F::ItemTrait, "The item crumbles after the value in hours."},
    {135, "MinLevel", F::Restriction, "The item cannot be used below the level in the value."},
    {136, "MaxLevel", F::Restriction, "The item cannot be used above the level in the value."},
    {137, "Class Only", F::Restriction, "Only the class whose number is the value may use the item."},
    {138, "Race Only", F::Restriction, "Only the race whose number is the value may use the item."},
    {139, "Good Only", F::Restriction, "Only characters of good alignment may use the item."},
    {140, "Evil Only", F::Restriction, "Only characters of evil alignment may use the item."},
    {141, "Undead Bane", F::MonsterTrait, nullptr},
    {142, "Animal Bane", F::MonsterTrait, nullptr},
    {143, "Demon Bane", F::MonsterTrait, nullptr},
    {144, "Dragon Bane", F::MonsterTrait, nullptr},
    {145, "Giant Bane", F::MonsterTrait, nullptr},
    {146, "Immune Normal Weapons", F::MonsterTrait, nullptr},
    {147, "Immune Magic Weapons", F::MonsterTrait, nullptr},
    {148, "Regenerate", F::MonsterTrait, nullptr},
    {149, "Flee Chance", F::MonsterTrait, nullptr},
    {150, "Call For Help", F::MonsterTrait, nullptr},
    {151, "Steal Item", F::MonsterTrait, nullptr},
    {152, "Steal Coins", F::MonsterTrait, nullptr},
    {153, "Breath Weapon", F::MonsterTrait, nullptr},
    {154, "Gaze Attack", F::MonsterTrait, nullptr},
    {155, "Web", F::MonsterTrait, nullptr},
    {156, "Swallow", F::MonsterTrait, nullptr},
    {157, "Split On Hit", F::MonsterTrait, nullptr},
    {158, "Phase Shift", F::MonsterTrait, nullptr},
    {159, "Guard Exit", F::MonsterTrait, nullptr},
    {160, "Aggressive", F::MonsterTrait, nullptr},
    {161, "Stealth Bonus", F::CharacterTrait, nullptr},
    {162, "Infravision", F::CharacterTrait, nullptr},
    {163, "Lore", F::CharacterTrait, nullptr},
    {164, "Meditation", F::CharacterTrait, nullptr},
    {165, "Berserk", F::CharacterTrait, nullptr},
    {166, "Tame Animal", F::CharacterTrait, nullptr},
    {167, "Forage", F::CharacterTrait, nullptr},
    {168, "Sneak Attack", F::CharacterTrait, nullptr},
    {169, "Dual Wield", F::CharacterTrait, nullptr},
    {170, "Heavy Armour Skill", F::CharacterTrait, nullptr},
    {171, "Spell Focus", F::CharacterTrait, nullptr},
    {172, "Divine Favour", F::CharacterTrait, nullptr},
    {173, "Nature Bond", F::CharacterTrait, nullptr},
    {174, "Song Magic", F::CharacterTrait, nullptr},
    {175, "Ki Strike", F::CharacterTrait, nullptr},
    {176, "Shadow Step", F::CharacterTrait, nullptr},
    {177, "Rune Lore", F::CharacterTrait, nullptr},
    {178, "Iron Skin", F::CharacterTrait, nullptr},
    {179, "Quick Learner", F::CharacterTrait, nullptr},
    {180, "Experience Bonus", F::CharacterTrait, nullptr},
    {181, "Alignment Shift", F::Misc, nullptr},
    {182, "Evil Points", F::Misc, nullptr},
    {183, "Gold Find", F::Misc, nullptr},
    {184, "Item Find", F::Misc, nullptr},
    {185, "Vendor Discount", F::Misc, nullptr},
    {186, "Carry Capacity", F::Misc, nullptr},
    {187, "Torch Radius", F::Misc, nullptr},
    {188, "Swim", F::Misc, nullptr},
    {189, "Climb", F::Misc, nullptr},
    {190, "Ride", F::Misc, nullptr},
    {191, "Hunger", F::Misc, nullptr},
    {192, "Thirst", F::Misc, nullptr},
    {193, "Fatigue", F::Misc, nullptr},
    {194, "Morale", F::Misc, nullptr},
    {195, "Leadership", F::Misc, nullptr},
    {196, "Taunt", F::Misc, nullptr},
    {197, "Threat", F::Misc, nullptr},
    {198, "Rescue", F::Misc, nullptr},
    {199, "Guard Ally", F::Misc, nullptr},
    {200, "Aura Of Gloom", F::Misc,
     "Unsettles every monster in the room; the value is the strength of the dread."},
};

// Works on its own copy, one byte at a time, so the caller's text stays as it was.
std::string lower(std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Closes the handle on every path out of writeDefaultAbilities.
struct SqliteCloser {
    // Both pointers start null, and SQLite accepts null in finalize and close, so leaving before
    // the open or the prepare needs no special case.
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    ~SqliteCloser()
    {
        // The statement must go first: sqlite3_close refuses with SQLITE_BUSY while a prepared
        // statement is left, and the file would then stay open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

// Writes the table into a new file; returns what went wrong, or nothing.
std::string buildAbilityFile(const std::filesystem::path& path)
{
    // Runs on each build and before the file is opened, so a row inserted, removed or moved
    // without renumbering stops the write with no file made. A new ability therefore goes at the
    // end, or every later row is renumbered.
    for (std::size_t i = 0; i < kAbilities.size(); ++i)
        if (kAbilities[i].number != static_cast<int>(i))
            return "ability list out of order";
    // Declared before anything can fail on the database. The error texts returned below are copied
    // into the result string before this object is destroyed, so they outlive the handle they came
    // from.
    SqliteCloser h;
    // These flags also open a file that already exists, which is why the caller clears the path
    // first. A failed open usually still yields a handle, which carries the error text and has to
    // be closed; it is null only when SQLite could not allocate one.
    if (sqlite3_open_v2(path.c_str(), &h.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return h.db ? sqlite3_errmsg(h.db) : "out of memory";
    // One exec runs both statements. The explicit BEGIN keeps the table and all its rows in a
    // single transaction, which spares a commit per insert and means that closing after an error
    // rolls everything back. TABLE is an SQL keyword, so as a table name it has to stay in quotes.
    const char* schema = "BEGIN;"
                         "CREATE TABLE \"TABLE\"(Number INTEGER, Name TEXT, RED INTEGER, GREEN INTEGER,"
                         " BLUE INTEGER, Description TEXT);";
    if (sqlite3_exec(h.db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(h.db);
    // Prepared once and reused for each row. The order of the columns here fixes the parameter
    // numbers 1 to 6 bound below, so change both together.
    if (sqlite3_prepare_v2(h.db,
                           "INSERT INTO \"TABLE\"(Number, Name, RED, GREEN, BLUE, Description)"
                           " VALUES(?, ?, ?, ?, ?, ?)",
                           -1, &h.statement, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(h.db);
    for (const auto& a : kAbilities) {
        const DemoColour c = demoAbilityColour(a);
        const std::string description = demoAbilityDescription(a);
        // A statement that has been stepped must be reset before it can be bound again; on the
        // first pass this does nothing. Reset keeps the old bindings, but all six are overwritten
        // for each row.
        sqlite3_reset(h.statement);
        sqlite3_bind_int(h.statement, 1, a.number);
        sqlite3_bind_text(h.statement, 2, a.name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(h.statement, 3, c.red);
        sqlite3_bind_int(h.statement, 4, c.green);
        sqlite3_bind_int(h.statement, 5, c.blue);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The statement keeps its binding after
        // this pass ends, while description is destroyed with it.
        sqlite3_bind_text(h.statement, 6, description.c_str(), -1, SQLITE_TRANSIENT);
        // An INSERT returns no rows, so SQLITE_DONE is the one result that means success.
        if (sqlite3_step(h.statement) != SQLITE_DONE)
            return sqlite3_errmsg(h.db);
    }
    // Until this succeeds the rows are not permanent, so a failure here counts as a failed build
    // just like a failed insert.
    if (sqlite3_exec(h.db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(h.db);
    return {};
}

} // namespace

// Hands out the table itself, not a copy, so the reference stays good while the program runs. The
// table is filled during static initialisation, so don't call this from another file's static
// initialiser, which may run earlier.
const std::vector<DemoAbility>& demoAbilities()
{
    return kAbilities;
}

// Scans the whole table and keeps its order, so the numbers come out ascending: Restriction gives
// 135 to 140.
std::vector<int> demoAbilitiesOf(AbilityFamily family)
{
    std::vector<int> numbers;
    for (const auto& a : kAbilities)
        if (a.family == family)
            numbers.push_back(a.number);
    return numbers;
}

// A row's own text wins; otherwise a sentence is built from the family's pattern and the name.
// Several patterns cut a fixed prefix or suffix off the name, so a new row without its own text
// must follow its family's naming.
std::string demoAbilityDescription(const DemoAbility& a)
{
    // Returning here also means the name is not looked at when a row has its own text.
    if (a.description)
        return a.description;
    // Lower case for use in the middle of a sentence; patterns that open with the name take a.name
    // instead to keep its capitals.
    const std::string name = lower(a.name);
    switch (a.family) {
    case F::None:
        return "An empty ability slot.";
    case F::Combat:
        return "Adds the value to the bearer's " + name + " in combat; a negative value lowers it.";
    case F::Stat:
        // The Stat family mixes current values and their limits, told apart by this prefix. "Max
        // Strength" becomes "max strength", and dropping 4 characters leaves "strength"; plain
        // "Strength" falls through to the next return.
        if (name.starts_with("max "))
            return "Raises the highest " + name.substr(4) + " the bearer can train to by the value.";
        return "Raises " + name + " by the value while it lasts; a negative value lowers it.";
    case F::Skill:
        return "Adds the value to the bearer's " + name + ".";
    case F::Resist:
        // Drops the 7 characters of "resist ", so "Resist Cold" yields "cold". A name shorter than
        // that would make substr throw std::out_of_range.
        return "Lowers harm from " + name.substr(7) + " by the value, in percent.";
    case F::Element:
        // Cuts the 7 characters of " damage" off the end, since the pattern adds the word back
        // after "extra": "Fire Damage" yields "fire".
        return "Deals the value as extra " + name.substr(0, name.size() - 7) + " damage on every hit.";
    case F::Vital:
        return "Raises " + name + " by the value.";
    case F::Status:
        return std::string(a.name) + " for the value in rounds; magic resistance may shrug it off.";
    case F::Magic:
        return std::string(a.name) + ", with the value as its strength.";
    case F::ItemTrait:
        return "The item is " + name + "; the value tunes how strongly.";
    // The table's Restriction rows all bring their own text, so this wording serves only a row
    // added without one.
    case F::Restriction:
        return "Limits who may use the item, by the value.";
    case F::MonsterTrait:
        return "A creature's " + name + ", with the value as its strength or chance in percent.";
    case F::CharacterTrait:
        return "A gift of class or race: " + name + " at the value's strength.";
    case F::Misc:
        return std::string(a.name) + " changed by the value.";
    }
    // Each family returns from the switch, so this is reached only by a value that is not one of
    // the enumerators. With no default case, compilers can warn when a new family is left out.
    return {};
}

// Takes the family's base colour and darkens it by a step that depends on the number.
DemoColour demoAbilityColour(const DemoAbility& a)
{
    // Bright enough to read on black; neighbours in a family differ slightly.
    static constexpr DemoColour base[] = {
        {160, 160, 160}, {255, 96, 64},  {96, 192, 255},  {128, 255, 128}, {255, 255, 96},
        {255, 144, 0},   {64, 255, 176}, {208, 112, 255}, {128, 160, 255}, {224, 192, 128},
        {255, 64, 64},   {224, 96, 96},  {0, 208, 208},   {208, 208, 208},
    };
    // The base table is indexed by the enumerator's value, so its 14 entries must stay in the
    // order of AbilityFamily. A family added without a colour would read past the end.
    DemoColour c = base[static_cast<int>(a.family)];
    // Gives 0, 12, 24 or 36, so abilities whose numbers differ by 4 within a family share a
    // colour. MinLevel is 135, 135 % 4 is 3 and the shade 36, turning 255, 64, 64 into 219, 28,
    // 28. Numbers must not be negative, or the shade would brighten the colour and could pass 255.
    const int shade = (a.number % 4) * 12;
    // Some bases have a channel at 0, such as blue for Element: ability 57 has shade 12, and
    // without the clamp its blue would be -12.
    c.red = std::max(0, c.red - shade);
    c.green = std::max(0, c.green - shade);
    c.blue = std::max(0, c.blue - shade);
    return c;
}

// Returns true once the new list is in place. On failure it returns false and puts the reason in
// error, which may be null; on success error is left untouched.
bool writeDefaultAbilities(const std::filesystem::path& file, std::string* error)
{
    // Built beside the target and moved over it, so an existing list is
    // replaced whole or not at all.
    std::filesystem::path temp = file;
    // Appends to the file name without a separator, so "a.db" gives "a.db.new" in the same
    // directory. That keeps the rename within one file system.
    temp += ".new";
    std::error_code ec;
    // A file left by an interrupted run would make CREATE TABLE fail because the table already
    // exists. The result is ignored, as usually there is nothing to remove.
    std::filesystem::remove(temp, ec);
    // The database is closed by the time this returns, which matters because Windows won't
    // normally rename a file that is still open.
    std::string problem = buildAbilityFile(temp);
    if (problem.empty()) {
        // Replaces an existing target. This runs only after a complete build, so a failed one
        // leaves the old list alone.
        std::filesystem::rename(temp, file, ec);
        if (ec)
            problem = ec.message();
    }
    if (problem.empty())
        return true;
    // Clears away a partial or unmoved file. Overwriting ec is harmless, since its message has
    // already been copied into problem.
    std::filesystem::remove(temp, ec);
    if (error)
        *error = "Could not write " + file.string() + ": " + problem;
    return false;
}

} // namespace gvt
