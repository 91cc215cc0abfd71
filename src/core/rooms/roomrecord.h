#pragma once

#include "core/editing/sequentialkind.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

class WorkingRecord;

// The key of a room as a get-equal passes it: the map number, then the room
// number, four bytes each, little-endian.
KeyBuffer roomKey(std::int32_t map, std::int32_t room);

namespace roomrecord {

constexpr int DirectionCount = 10;
constexpr int ExitTypeCount = 25;
// An exit of this type leads to the map its first parameter names.
constexpr int MapChangeExit = 8;
constexpr int DescLines = 7;
constexpr int CurrentMonsters = 15;
constexpr int RoomItems = 17;
constexpr int HiddenItems = 15;
constexpr int PlacedItems = 10;
// The packed row; the room file's records are 4 bytes longer, and those 4
// bytes are carried as the record buffer holds them.
constexpr std::size_t RowLength = 1508;

// "N" / "north" ... for direction codes 0-9; empty text for any other code.
std::string directionName(int code, bool longName);
// The direction an exit comes back from; -1 for a code outside 0-9.
int oppositeDirection(int code);

// Entry n names stored value n.
const std::array<const char*, ExitTypeCount>& exitTypeNames();
const std::array<const char*, 8>& roomTypeNames();
const std::vector<std::string>& monsterTypeNames();

// "Exit 3", "Para1 3": a field of the exit in one direction.
std::string exitField(std::string_view base, int direction);
// The six fields of one direction's exit, Exit first.
std::array<std::string, 6> exitFields(int direction);

// Who writes a room's text (Name, AnsiMap, Desc 0-6), and so how it is laid
// into its field.
enum class TextWriter {
    // The editors: trailing spaces removed, one NUL, spaces to the width; a
    // text as wide as the field keeps no NUL.
    Editor,
    // The importer: spaces to the width, no NUL; longer text is cut.
    Importer,
};
void storeText(WorkingRecord& record, std::string_view field, std::string_view text, TextWriter writer);

// The name a room made by Insert takes.
inline constexpr std::string_view NewRoomName = "New Room";

void setKey(WorkingRecord& record, std::int32_t map, std::int32_t room);
// Current monsters are record numbers of the game's live monsters: they never
// travel to another room.
void clearCurrentMonsters(WorkingRecord& record);

} // namespace roomrecord

} // namespace gvt
