#pragma once

#include "core/base/outcome.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace gvt {

class Game;
class WorkingRecord;

// The six switches of the map editor, in the order of their settings.
enum class MapSwitch { AutoCreate, AutoNew, AutoExisting, DontAsk, AutoSameMap, AutoNextRoom };
constexpr int MapSwitchCount = 6;

struct MapSwitches {
    std::array<bool, MapSwitchCount> checked{};
    // Every switch can be changed but "Auto New" and "Auto Existing",
    // until "Auto Create" is checked.
    std::array<bool, MapSwitchCount> enabled{true, false, false, true, true, true};

    bool on(MapSwitch s) const { return checked[static_cast<std::size_t>(s)]; }
    bool canChange(MapSwitch s) const { return enabled[static_cast<std::size_t>(s)]; }
    // Sets one switch and applies the rules between them.
    void set(MapSwitch s, bool value);
    // After all six were set from the settings: every rule applied once.
    void settle();

  private:
    void rule(MapSwitch s);
};

// The setting key of a switch ("MapEditorAutoCreate", ...).
const char* mapSwitchSetting(MapSwitch s);

// What the map editor asks of the window that shows the room: the Room
// editor owns the room being worked on.
class MapEditorSeat {
  public:
    virtual ~MapEditorSeat() = default;
    virtual std::int32_t shownMap() const = 0;
    virtual std::int32_t shownRoom() const = 0;
    // Saves the shown room; false when it could not be saved (the person
    // was told why), which stops the move.
    virtual bool saveShown() = 0;
    // Shows the stored room of that key, without saving the shown one.
    virtual void showRoom(std::int32_t map, std::int32_t room) = 0;
    // Redraws the mini map.
    virtual void loadExits() = 0;
};

// Walking the room file through exits, and building maps while walking:
// a move where there is no room creates one or links an existing one, and
// writes the exit back from the other side.
class MapEditing {
  public:
    MapEditing(Game& game, MapEditorSeat& seat);

    MapSwitches switches;
    // "Next New RM #": offered for (or given to) the next new room.
    std::int64_t nextNewRoom = 9000;
    // Whether the last update of a room failed, or the room file could not
    // be taken for it.
    bool updateFailed() const { return m_updateFailed; }

    // A direction button or key: the shown room is saved, then the editor
    // moves through the exit, or creates or links a room there.
    void move(int direction);
    // A new room in `direction` from room (map, room), and one linked.
    // Each writes both rooms in one transaction: when a write fails, or the
    // room file cannot be taken, neither room changes, the person is told
    // why, and the seat shows room (map, room) as stored.
    void create(int direction, std::int32_t map, std::int32_t room);
    void link(int direction, std::int32_t map, std::int32_t room);

  private:
    int read(std::int32_t map, std::int32_t room);
    Outcome update();
    Outcome inOneStep(const char* refused, const std::function<Outcome()>& writes);
    void fail(const std::string& prefix, int status);
    void undone(const Outcome& why, std::int32_t map, std::int32_t room);
    bool chooseNumber(const std::string& prompt, const std::string& title, std::int64_t defaultValue,
                      std::int32_t& out);
    // As chooseNumber, refusing 0 (no exit) with a message.
    bool chooseRoom(const std::string& prompt, const std::string& title, std::int64_t defaultValue,
                    std::int32_t& out);

    Game& m_game;
    MapEditorSeat& m_seat;
    bool m_updateFailed = false;
};

// What the mini map shows of one exit and of the room itself.
struct MiniMapExit {
    bool present = false; // a nonzero exit
    bool exists = false;  // its room can be read
    std::int32_t map = 0, room = 0;
    std::string info; // "Map: 1 Room: 2"
    std::string name; // the room's name, or "ROOM DOESN'T EXIST"
    std::string type; // "Exit Type: Normal"
};
struct MiniMap {
    bool read = false; // the room itself could be read
    std::array<MiniMapExit, 10> exits;
    std::string info, name;
    std::string exitsText; // "Exits: north, east." or "Exits."
};
// The stored room (map, room) as the mini map shows it; names as UTF-8.
MiniMap describeRoom(Game& game, std::int32_t map, std::int32_t room);

// Sets exit `direction` of `rec` to room `target` on `targetMap`, the exit
// being written from a room on `ownMap`: another map makes the exit a map
// change, and a map change always names the target's map.
void setMapExit(WorkingRecord& rec, int direction, std::int32_t target, std::int32_t targetMap,
                std::int32_t ownMap);

} // namespace gvt
