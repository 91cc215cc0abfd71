/*
 * Translates direction and exit type codes into names, and a direction into its opposite, by
 * indexing fixed tables. Codes are range-checked first, so an odd stored value gives an empty name
 * or -1.
 */
#include "core/rooms/mapdirections.h"

namespace gvt::mapdir {

namespace {

const char* const kShort[Count] = {"N", "S", "E", "W", "NE", "NW", "SE", "SW", "U", "D"};
const char* const kLong[Count] = {"north",     "south",     "east",      "west", "northeast",
                                  "northwest", "southeast", "southwest", "up",   "down"};
// Indexed by direction code and symmetric: NE (4) gives SW (7), and 7 gives 4 again.
constexpr int kOpposite[Count] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8};
// The position is the stored value, so the order must hold: index 8 is "Map Change", matching
// MapChange.
const char* const kExitTypes[ExitTypeCount] = {
    "Normal", "Spell",      "Key",     "Item",      "Toll",       "Action",        "Hidden",
    "Door",   "Map Change", "Trap",    "Text",      "Gate",       "Remote Action", "Class",
    "Race",   "Level",      "Timed",   "Ticket",    "User Count", "Block Guard",   "Alignment",
    "Delay",  "Cast",       "Ability", "Spell Trap"};

} // namespace

std::string name(int direction, bool longName)
{
    if (direction < 0 || direction >= Count)
        return {};
    return longName ? kLong[direction] : kShort[direction];
}

int opposite(int direction)
{
    return direction < 0 || direction >= Count ? -1 : kOpposite[direction];
}

std::string exitTypeName(int type)
{
    return type < 0 || type >= ExitTypeCount ? std::string() : kExitTypes[type];
}

} // namespace gvt::mapdir
