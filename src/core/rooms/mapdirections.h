#pragma once

#include <string>

namespace gvt::mapdir {

// Direction codes as the exit arrays are indexed: N, S, E, W, NE, NW, SE, SW,
// up, down.
constexpr int Count = 10;
constexpr int Up = 8;
constexpr int Down = 9;

// "N" ... "D" when `longName` is false, "north" ... "down" when true; empty
// for a code outside 0-9.
std::string name(int direction, bool longName);
// The direction an exit is written back in; -1 outside 0-9.
int opposite(int direction);

// Exit types 0-24 by stored value.
constexpr int ExitTypeCount = 25;
constexpr int MapChange = 8;
constexpr int RemoteAction = 12;
// The exit type's name; empty for a value outside 0-24.
std::string exitTypeName(int type);

} // namespace gvt::mapdir
