#pragma once

#include "core/records/recordlayout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gvt {

// Full: a world the size of a large real game (30,000 rooms, 2,500 items).
// Huge: ten times its rooms and items (300,000 and 25,000), for measuring
// how long runs grow.
enum class DemoScale { Small, Full, Huge };

struct DemoOptions {
    DemoScale scale = DemoScale::Small;
    std::uint32_t seed = 1;
    // One or two letters or digits; a single one is padded with a space, as
    // the catalogue pads it.
    std::string callLetters = "cc";
    // Game files of these call letters already in the folder are replaced
    // only when this is set; a legacy ".DAT" game file is never written
    // beside (the host would prefer whichever file is newer).
    bool replaceExisting = false;
    // Rows with the bytes of a real game's files (see DemoLegacyBytes):
    // junk after text terminators and in unnamed areas, values no list
    // names, dates and times that do not parse.
    bool legacyBytes = false;
};

// Writes the twelve game files ("w" + call letters + suffix, stored as the
// record manager stores them) into `folder`, creating the folder if needed.
// Returns false with a message in *error on failure. The same options give
// the same bytes in every file.
bool writeDemoWorld(const std::filesystem::path& folder, const DemoOptions& options, std::string* error);

// Writes ability.sqlite (table "TABLE": Number, Name, RED, GREEN, BLUE,
// Description) with the default ability list, replacing an existing file.
bool writeDefaultAbilities(const std::filesystem::path& file, std::string* error);

// A reference in the demo world that points at no record, on purpose, so the
// editors' not-found texts can be seen. There are eight, in worlds of both
// scales: item 3's Read Msg, item 5's last ability slot, spell 4's Cast MSG B,
// monster 2's tenth drop, textblock 7's LinkTo, the Perm NPC of map 1 room 4,
// the last inventory slot of user Sysop and Sysop's bankbook at a shop that
// does not exist. Every other reference names a record of the world.
// For each, `record` names the referring record
// ("item 3", "map 1 room 4", "user Sysop"), `field` its field and `target`
// the kind of thing the value should name ("message", "ability", ...).
struct DemoDanglingReference {
    RecordKind kind;
    std::string record;
    std::string field;
    std::int64_t value;
    std::string target;
};
std::vector<DemoDanglingReference> demoDanglingReferenceList();

// Beside them, one exit with no way back, planted on purpose in worlds of
// both scales: on map 2, the first room from room 3 on that has no exit to
// room 1 and that room 1 has no exit to gets an exit of type "Normal" to
// room 1 of map 2 in its first free direction. The other one-way exits of
// the world are trapdoors down (exit type "Trap"), one-way by nature.
// The same, one line of text each.
std::vector<std::string> demoDanglingReferences();

} // namespace gvt
