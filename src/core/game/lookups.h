#pragma once

#include "core/base/outcome.h"

#include <cstdint>
#include <string>

namespace gvt {

class Game;

// Names behind the numbers by which records point at one another. Each
// returns the stored name at its full width (trailing spaces and NULs kept),
// "none" for number 0, a fixed text when the record is missing, and empty
// text and a failed outcome ("Function GetItemName, BGETEQUAL, Error: ...")
// on any other failure, for the caller to show. Each reads through
// the file's look-up position, so an editor's position, record buffer and
// working record stay as they were.
Result<std::string> GetMonsterName(Game& game, std::int32_t number);
Result<std::string> GetItemName(Game& game, std::int32_t number);
Result<std::string> GetShopName(Game& game, std::int32_t number);
Result<std::string> GetSpellName(Game& game, std::int16_t number);
Result<std::string> GetShortSpellName(Game& game, std::int32_t number);
// A spell's short name and name, as GetShortSpellName(u16Read(number)) and
// GetSpellName(number) give them, from one read of its record.
struct SpellNames {
    std::string shortName;
    std::string name;
};
Result<SpellNames> GetSpellNames(Game& game, std::int16_t number);
Result<std::string> GetMessageName(Game& game, std::int32_t number, int line);
// The start of a textblock's text, following its links; numbers above 32767
// are a run-time overflow (RuntimeError 6).
Result<std::string> GetTextblock(Game& game, std::int32_t number);
std::string GetRoomName(Game& game, std::int32_t map, std::int32_t room);

// Rebuild the race and class name arrays from their files. A failed read
// leaves the names read before it and is in the outcome.
Outcome LoadRaceArray(Game& game);
Outcome LoadClassArray(Game& game);

} // namespace gvt
