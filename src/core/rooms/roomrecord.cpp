/*
 * Gathers what the room code needs to know about a room record: how its key is built, what its
 * stored codes are called and how its fields are named and filled. The tables are indexed by the
 * stored code, so the order of their entries is part of the data format. The functions that write
 * change just the WorkingRecord they are given; storing it is left to the caller.
 */
#include "core/rooms/roomrecord.h"

#include "core/base/codecs.h"
#include "core/records/workingrecord.h"

namespace gvt {

// Map 1, room 300 gives the bytes 01 00 00 00 2C 01 00 00. The shifts fix this order whatever the
// machine's own byte order is.
KeyBuffer roomKey(std::int32_t map, std::int32_t room)
{
    KeyBuffer key{};
    const auto put = [&key](std::size_t at, std::int32_t value) {
        // Unsigned, so that a negative number shifts as its plain bit pattern: -1 becomes four
        // bytes FF.
        const auto u = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i)
            key[at + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFFU);
    };
    put(0, map);
    put(4, room);
    return key;
}

namespace roomrecord {

namespace {
constexpr const char* ShortNames[DirectionCount] = {"N", "S", "E", "W", "NE", "NW", "SE", "SW", "U", "D"};
constexpr const char* LongNames[DirectionCount] = {"north",     "south",     "east",      "west", "northeast",
                                                   "northwest", "southeast", "southwest", "up",   "down"};
// Indexed by the same codes as the name tables. Applying it twice gives the code back: 4 (NE)
// gives 7 (SW), and 7 gives 4.
constexpr int Opposite[DirectionCount] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8};
} // namespace

std::string directionName(int code, bool longName)
{
    if (code < 0 || code >= DirectionCount)
        return {};
    return longName ? LongNames[code] : ShortNames[code];
}

int oppositeDirection(int code)
{
    return code < 0 || code >= DirectionCount ? -1 : Opposite[code];
}

const std::array<const char*, ExitTypeCount>& exitTypeNames()
{
    // Inserting or moving a name would shift the meaning of stored values; entry 8, "Map Change",
    // must stay in step with MapChangeExit.
    static const std::array<const char*, ExitTypeCount> names = {
        "Normal", "Spell",      "Key",     "Item",      "Toll",       "Action",        "Hidden",
        "Door",   "Map Change", "Trap",    "Text",      "Gate",       "Remote Action", "Class",
        "Race",   "Level",      "Timed",   "Ticket",    "User Count", "Block Guard",   "Alignment",
        "Delay",  "Cast",       "Ability", "Spell Trap"};
    return names;
}

const std::array<const char*, 8>& roomTypeNames()
{
    static const std::array<const char*, 8> names = {"Normal", "Shop",      "Arena", "Lair",
                                                     "Hotel",  "Colliseum", "Jail",  "Library"};
    return names;
}

const std::vector<std::string>& monsterTypeNames()
{
    // Built once, on the first call. Six names come first, so "Group 1" is value 6 and "Group 30"
    // is 35; "Arena" to "Other" follow as 36 to 39.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Lair", "Wanderer", "NPC", "Living", "Random", "Guard"};
        for (int g = 1; g <= 30; ++g)
            n.push_back("Group " + std::to_string(g));
        for (const char* s : {"Arena", "Angel", "Quest", "Other"})
            n.emplace_back(s);
        return n;
    }();
    return names;
}

std::string exitField(std::string_view base, int direction)
{
    return std::string(base) + " " + std::to_string(direction);
}

std::array<std::string, 6> exitFields(int direction)
{
    return {exitField("Exit", direction),  exitField("Type", direction),  exitField("Para1", direction),
            exitField("Para2", direction), exitField("Para3", direction), exitField("Para4", direction)};
}

// The width comes from the field's own packing, so one function serves fields of different
// lengths.
void storeText(WorkingRecord& record, std::string_view field, std::string_view text, TextWriter writer)
{
    const int index = record.layout().at(field);
    const std::size_t width = record.layout().fields()[static_cast<std::size_t>(index)].packing.length;
    record.setText(index, writer == TextWriter::Editor ? editorText(text, width) : importText(text, width));
}

// Changes the key in the record alone; the room file stays positioned where the last read left it.
void setKey(WorkingRecord& record, std::int32_t map, std::int32_t room)
{
    record.setInteger("Map Number", map);
    record.setInteger("Room Number", room);
}

void clearCurrentMonsters(WorkingRecord& record)
{
    for (int i = 0; i < CurrentMonsters; ++i)
        record.setInteger("CurrentRoomMon " + std::to_string(i), 0);
}

} // namespace roomrecord

} // namespace gvt
