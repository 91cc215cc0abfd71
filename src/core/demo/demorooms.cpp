// The maps and rooms of the demo world.

#include "core/demo/demoabilities.h"
#include "core/demo/demobuild.h"
#include "core/demo/demoerror.h"
#include "core/demo/demohelpers.h"
#include "core/demo/demowriter.h"

#include <algorithm>
#include <cmath>

namespace gvt {

namespace {

// Builds the rooms of the demo world in two passes that meet in w.maps. layOutDemoMaps fills it:
// growMap places rooms on a grid, addLoops, dressExits and addTrapdoors work on that map's exits,
// and only then are maps linked, shops placed and the planted exit added. writeDemoRooms must come
// later and turns each DemoRoom into a record. Rooms and maps are numbered from 1, with 0 for
// none, so lists are indexed by the number minus one. Both passes draw from the Rooms stream,
// where an added or dropped draw shifts what follows it.
enum class Land { Town, Wild, Deep };

// land picks the place names, the prose and several odds in writeDemoRooms. light is the middle of
// a map's Light values: -60 gives rooms from -70 to -50.
struct Theme {
    const char* name;
    Land land;
    int light;
};
// The position decides which map gets a theme: layOutDemoMaps takes the map number minus one,
// modulo the table's size, so with these 20 rows map 21 is Gloomvane again. A row put in the
// middle moves the themes of the maps after it.
const Theme kThemes[] = {
    {"Gloomvane", Land::Town, 60},
    {"Ashen Road", Land::Wild, 30},
    {"Mirewood", Land::Wild, 10},
    {"Sunken Crypts", Land::Deep, -60},
    {"Stormcrag Peaks", Land::Wild, 40},
    {"Hollowdeep Mines", Land::Deep, -40},
    {"Thornveil Forest", Land::Wild, 0},
    {"Saltmarsh", Land::Wild, 20},
    {"Emberfall Caldera", Land::Deep, 20},
    {"Whispering Barrows", Land::Deep, -70},
    {"Frostfen", Land::Wild, 25},
    {"Duskmoor", Land::Wild, -10},
    {"Ironhold Keep", Land::Town, 40},
    {"Glasswater Shore", Land::Wild, 50},
    {"Bleakstone Quarry", Land::Wild, 30},
    {"Verdigris Sewers", Land::Deep, -50},
    {"Cinder Wastes", Land::Wild, 45},
    {"Rookspire Ruins", Land::Deep, -20},
    {"Shadowroot Caverns", Land::Deep, -80},
    {"Vorth Citadel", Land::Town, 35},
};

// The three place tables must keep the same length: writeDemoRooms draws its index from the size
// of this one, whichever table it then reads.
const char* const kTownPlaces[] = {"Market Street",  "Temple Square", "Narrow Alley", "Guard Post",
                                   "Old Well",       "Cobbled Lane",  "Town Gate",    "Lantern Row",
                                   "Fountain Plaza", "Tanners' Row"};
const char* const kWildPlaces[] = {"Forest Path", "Overgrown Trail", "Rocky Ridge",  "Grassy Knoll",
                                   "Muddy Track", "Riverbank",       "Hollow Glade", "Windswept Moor",
                                   "Fallen Log",  "Shallow Ford"};
const char* const kDeepPlaces[] = {"Dark Corridor", "Damp Cellar",     "Collapsed Tunnel", "Crypt",
                                   "Guard Room",    "Flooded Passage", "Narrow Stair",     "Bone-strewn Hall",
                                   "Cavern",        "Ruined Chapel"};

// writeDemoRooms asks each of these pools for two to four different lines, so a pool needs at
// least four to meet the largest request.
const std::vector<const char*> kTownLines = {
    "Worn cobbles run between leaning houses of grey stone and black timber.",
    "Lanterns sway on iron hooks, their light pooling on the wet ground.",
    "Merchants' cries and the clatter of carts fill the air.",
    "A watchman eyes you from beneath the brim of a dented helm.",
    "The smell of smoke, bread and horses drifts past.",
    "Weathervanes creak on every roof, all pointing the same way."};
const std::vector<const char*> kWildLines = {
    "Tall grass whispers against your legs as the wind moves through it.",
    "Twisted trees lean over the path, their roots knotted like old hands.",
    "A cold stream chatters somewhere nearby, hidden by the brush.",
    "Crows watch from a dead branch and do not bother to fly away.",
    "The track is churned to mud by hooves and heavier things.",
    "Far off, a thin column of smoke rises against the sky."};
const std::vector<const char*> kDeepLines = {
    "Water drips from the ceiling and gathers in black, still pools.",
    "The walls are slick with something that glistens in your light.",
    "Old bones lie heaped in a corner, gnawed clean long ago.",
    "Your footsteps echo back to you a moment too late.",
    "The air is stale and tastes faintly of rust.",
    "Scratches cover the stone here, as if something tried to dig its way out."};

// The step that each direction makes on the grid. Indexes 0 to 3 are the main ways, 4 to 7 the
// diagonals, 8 goes up a level and 9 down; growMap's odds rely on this grouping.
constexpr int kDx[DirectionCount] = {0, 0, 1, -1, 1, -1, 1, -1, 0, 0};
constexpr int kDy[DirectionCount] = {-1, 1, 0, 0, -1, -1, 1, 1, 0, 0};
constexpr int kDz[DirectionCount] = {0, 0, 0, 0, 0, 0, 0, 0, 1, -1};

// Rooms are grown on a box of cells from the middle outwards: mostly along
// the last corridor, sometimes anywhere on the edge of what exists.
struct Grid {
    int width, height, levels;
    // Sized once in growMap and not resized while rooms are added, since growMap holds a reference
    // into it.
    std::vector<int> room; // 0 or the room on that cell

    // Cells run along x, then y, then z. With width 14 and height 11, cell (3, 2, 1) is (1 * 11 +
    // 2) * 14 + 3 = 185.
    int cell(int x, int y, int z) const { return (z * height + y) * width + x; }
    // Gives 0 both for an empty cell and for one outside the box, so callers need no bounds test
    // of their own.
    int neighbour(const DemoRoom& at, int d) const
    {
        const int x = at.x + kDx[d], y = at.y + kDy[d], z = at.z + kDz[d];
        // Must come before the lookup: with width 14, cell (-1, 2, 0) would be index 27, which is
        // really (13, 1, 0) at the end of the row before.
        if (x < 0 || y < 0 || z < 0 || x >= width || y >= height || z >= levels)
            return 0;
        return room[static_cast<std::size_t>(cell(x, y, z))];
    }
};

// A free cell waiting for a room. The same cell can wait several times, once for each room that
// borders it; the first entry drawn gets it.
struct Frontier {
    int x, y, z;
    // 0 for the very first room, which has nothing to be linked to.
    int from;      // room that grows into the cell
    int direction; // from that room
};

// Joins both sides at once, which keeps passages two-way. Only the room numbers are set, so the
// exits keep the type and paras they had.
void link(DemoMap& map, int a, int d, int b)
{
    map.rooms[static_cast<std::size_t>(a - 1)].exits[static_cast<std::size_t>(d)].room = b;
    map.rooms[static_cast<std::size_t>(b - 1)].exits[static_cast<std::size_t>(oppositeDirection(d))].room = a;
}

// The reference lasts only until a room is added to the map, as that may move the list.
DemoRoom& roomOf(DemoMap& map, int n)
{
    return map.rooms[static_cast<std::size_t>(n - 1)];
}

// Takes a waiting cell, makes it a room, links it to the room it came from and queues its free
// neighbours, until count rooms exist. Because each room after the first hangs on an earlier one,
// the whole map is connected.
Grid growMap(DemoMap& map, int count, int levels, DemoRandom& r)
{
    // About 2.6 cells for each room, in a box wider than it is deep. For 100 rooms on 2 levels:
    // 130 cells a level, width ceil(sqrt(195)) = 14, height ceil(130 / 14) + 1 = 11, so 308 cells
    // in all.
    const double perLevel = 2.6 * count / levels;
    Grid g;
    g.width = static_cast<int>(std::ceil(std::sqrt(perLevel * 1.5)));
    g.height = static_cast<int>(std::ceil(perLevel / g.width)) + 1;
    g.levels = levels;
    g.room.assign(static_cast<std::size_t>(g.width * g.height * g.levels), 0);

    // Growth starts in the middle of the lowest level; this first cell becomes room 1.
    std::vector<Frontier> frontier{{g.width / 2, g.height / 2, 0, 0, 0}};
    bool upstairs = false;
    while (static_cast<int>(map.rooms.size()) < count && !frontier.empty()) {
        // The end of the list is usually the newest entry, so taking it lengthens the current
        // corridor; a random entry starts a branch elsewhere.
        std::size_t at = r.chance(60) ? frontier.size() - 1 : r.index(frontier.size());
        // Halfway through, a map still on one level gets a stair up.
        if (!upstairs && levels > 1 && static_cast<int>(map.rooms.size()) >= count / 2) {
            // While upstairs is false all rooms are on level 0, so the level above is inside the
            // box whenever levels is more than 1.
            const DemoRoom& last = map.rooms.back();
            if (g.room[static_cast<std::size_t>(g.cell(last.x, last.y, last.z + 1))] == 0) {
                frontier.push_back(
                    {last.x, last.y, last.z + 1, static_cast<int>(map.rooms.size()), direction::Up});
                at = frontier.size() - 1;
            }
        }
        const Frontier f = frontier[at];
        // Removes the entry by moving the last one into its place. The order of the list changes,
        // which is harmless as it only steers the shape.
        frontier[at] = frontier.back();
        frontier.pop_back();
        // Stays valid across the push_back below, because that grows map.rooms and not the grid.
        int& slot = g.room[static_cast<std::size_t>(g.cell(f.x, f.y, f.z))];
        // Another entry has already put a room on this cell. Going on would give two rooms the
        // same place.
        if (slot != 0)
            continue;
        DemoRoom room;
        room.x = f.x;
        room.y = f.y;
        room.z = f.z;
        map.rooms.push_back(room);
        // The number is the list's new size, so it can only be taken after the room was added.
        slot = static_cast<int>(map.rooms.size());
        upstairs = upstairs || f.z > 0;
        if (f.from != 0)
            link(map, f.from, f.direction, slot);
        // Diagonals and stairs are rarer than the four main ways.
        for (int d = 0; d < DirectionCount; ++d) {
            const int x = f.x + kDx[d], y = f.y + kDy[d], z = f.z + kDz[d];
            if (x < 0 || y < 0 || z < 0 || x >= g.width || y >= g.height || z >= g.levels)
                continue;
            // The four main ways are queued without a draw, so a level once entered can be filled
            // to its last cell even if the rarer ways never come up.
            if ((d >= 4 && d < 8 && !r.chance(20)) || (d >= 8 && !r.chance(10)))
                continue;
            if (g.room[static_cast<std::size_t>(g.cell(x, y, z))] == 0)
                frontier.push_back({x, y, z, slot, d});
        }
    }
    // Reached with too few rooms only when no cell was left waiting. Later steps count on the
    // requested number, so this stops the build.
    if (static_cast<int>(map.rooms.size()) < count)
        throw DemoError("Could not lay out map " + std::to_string(map.number) + ".");
    return g;
}

// Neighbouring rooms not yet joined get a way through now and then, so the
// maps have loops rather than being trees.
void addLoops(DemoMap& map, const Grid& g, DemoRandom& r)
{
    // One direction of each opposite pair, so that two neighbours are considered once and not from
    // both sides. Up and down are left out: loops stay on one level.
    static constexpr int ways[] = {direction::South, direction::East, direction::SouthEast,
                                   direction::SouthWest};
    for (int n = 1; n <= static_cast<int>(map.rooms.size()); ++n)
        for (int d : ways) {
            // Neighbours come from the grid rather than from the exits, which is how two rooms
            // that touch but were never linked are found.
            const int other = g.neighbour(roomOf(map, n), d);
            if (other == 0 || roomOf(map, n).exits[static_cast<std::size_t>(d)].room != 0)
                continue;
            // 35 in 100 for the main ways and 6 in 100 for diagonals.
            if (r.chance(d <= direction::West ? 35 : 6))
                link(map, n, d, other);
        }
}

// Special exit types on two-way passages. Guards, tolls and traps sit on one
// side only; doors, gates, locks and spoken passages on both.
void dressExits(DemoMap& map, const DemoWorld& w, DemoRandom& r)
{
    // This list can be empty. r.pick needs at least one entry, so each use below tests for that
    // first.
    const std::vector<int>& keys = w.itemsOfType[7];
    const std::vector<int> abilityPool = demoAbilitiesOf(AbilityFamily::Stat);
    auto message = [&] { return w.message(MessageUse::Exit, r); };
    auto spell = [&] { return r.range(1, w.spells); };
    auto item = [&] { return r.range(1, w.items); };
    bool first = true;
    for (int n = 1; n <= static_cast<int>(map.rooms.size()); ++n)
        for (int d = 0; d < DirectionCount; ++d) {
            DemoExit& e = roomOf(map, n).exits[static_cast<std::size_t>(d)];
            // Each passage once, from its lower-numbered room.
            if (e.room == 0 || e.room < n || e.type != exittype::Normal || !r.chance(12))
                continue;
            // The other side of the same passage. Exits hold only rooms of this map at this point,
            // as linkMaps has not run yet.
            DemoExit& back = roomOf(map, e.room).exits[static_cast<std::size_t>(oppositeDirection(d))];
            // Repeats are weights: of the 30 entries 5 are doors, 3 hidden, 2 gates and 2 keys,
            // and the other kinds have one each.
            static constexpr int kinds[] = {
                exittype::Door,       exittype::Door,      exittype::Door,         exittype::Door,
                exittype::Door,       exittype::Gate,      exittype::Gate,         exittype::Key,
                exittype::Key,        exittype::Hidden,    exittype::Hidden,       exittype::Hidden,
                exittype::Text,       exittype::Spell,     exittype::Item,         exittype::Ticket,
                exittype::Toll,       exittype::Action,    exittype::Level,        exittype::Class,
                exittype::Race,       exittype::Timed,     exittype::RemoteAction, exittype::UserCount,
                exittype::BlockGuard, exittype::Alignment, exittype::Delay,        exittype::Cast,
                exittype::Ability,    exittype::SpellTrap,
            };
            // Every map has at least one door, its first special passage.
            const int kind = first ? exittype::Door : r.pick(kinds);
            first = false;
            e.type = kind;
            // For kinds that leave this false the far side stays a normal exit, so the obstacle is
            // met from the lower-numbered room only.
            bool bothSides = false;
            switch (kind) {
            case exittype::Door:
            case exittype::Gate:
                e.para1 = r.range(0, 1);
                e.para2 = r.range(1, 9) * 10;
                e.para3 = r.range(1, 6);
                // A door gets a key from the list in 40 of 100 cases; 0 means none.
                e.para4 = !keys.empty() && r.chance(40) ? r.pick(keys) : 0;
                bothSides = true;
                break;
            case exittype::Key:
                // Without any listed keys, any item number serves as the key.
                e.para1 = keys.empty() ? item() : r.pick(keys);
                e.para2 = 1;
                e.para3 = r.range(0, 20) * 5;
                e.para4 = r.range(1, 6);
                bothSides = true;
                break;
            case exittype::Hidden:
                e.para1 = r.range(0, 14);
                e.para2 = message();
                e.para3 = message();
                break;
            case exittype::Text:
                e.para1 = message();
                e.para2 = message();
                e.para3 = message();
                bothSides = true;
                break;
            case exittype::Spell:
                e.para1 = spell();
                e.para2 = r.range(0, 4);
                e.para3 = message();
                e.para4 = spell();
                bothSides = true;
                break;
            case exittype::Item:
            case exittype::Ticket:
                e.para1 = item();
                e.para2 = message();
                e.para3 = message();
                break;
            case exittype::Toll:
                e.para1 = r.range(1, 100) * 5;
                break;
            case exittype::Action:
                e.para1 = message();
                break;
            case exittype::Level:
                e.para1 = r.range(1, 30);
                // Either 255 or a bound above para1, so the range is never empty: para1 = 12 gives
                // 17 to 32.
                e.para2 = r.chance(50) ? 255 : e.para1 + r.range(5, 20);
                e.para3 = message();
                break;
            case exittype::Class:
                e.para1 = r.range(1, w.classes);
                e.para3 = message();
                break;
            case exittype::Race:
                e.para2 = r.range(1, w.races);
                e.para3 = message();
                break;
            case exittype::Timed:
                e.para1 = message();
                e.para2 = r.range(1, 12);
                e.para3 = r.range(0, 1);
                break;
            case exittype::RemoteAction:
                e.para1 = message();
                e.para2 = d;
                e.para3 = message();
                e.para4 = r.chance(50) ? item() : 0;
                break;
            case exittype::UserCount:
                e.para1 = r.range(1, 6);
                break;
            case exittype::BlockGuard:
                // One bound is at most 0 and the other at least 0, so the pair is in order.
                e.para1 = r.range(-50, 0);
                e.para2 = r.range(0, 50);
                break;
            case exittype::Cast:
                e.para1 = spell();
                e.para2 = spell();
                e.para3 = message();
                e.para4 = r.range(0, 1);
                break;
            case exittype::Ability:
                e.para1 = r.pick(abilityPool);
                e.para2 = r.range(10, 40);
                // Built on para2 so that the upper bound is always at least 10 higher.
                e.para3 = e.para2 + r.range(10, 60);
                e.para4 = message();
                break;
            case exittype::SpellTrap:
                e.para1 = spell();
                e.para2 = r.range(0, 4);
                e.para3 = message();
                e.para4 = message();
                break;
            default:
                break;
            }
            if (bothSides) {
                // The copy also overwrites where the far side leads, so its own room number is
                // kept and put back.
                const int room = back.room;
                back = e;
                back.room = room;
                if (kind == exittype::RemoteAction)
                    back.para2 = oppositeDirection(d);
            }
        }
}

// One-way drops: a trapdoor to the room below with no way back up.
void addTrapdoors(DemoMap& map, const Grid& g, const DemoWorld& w, DemoRandom& r)
{
    // The first room where a trapdoor would fit, kept in case the draws place none.
    int candidate = 0;
    bool placed = false;
    for (int n = 1; n <= static_cast<int>(map.rooms.size()); ++n) {
        DemoRoom& room = roomOf(map, n);
        // A trapdoor needs a room directly below and no stair between the two. Testing the lower
        // room's way up as well keeps the drop one-way.
        const int below = g.neighbour(room, direction::Down);
        if (below == 0 || room.exits[direction::Down].room != 0 ||
            roomOf(map, below).exits[direction::Up].room != 0)
            continue;
        candidate = candidate == 0 ? n : candidate;
        if (!r.chance(4))
            continue;
        // Only this side is written, unlike link. Braces evaluate from left to right, so the four
        // draws come in a fixed order.
        room.exits[direction::Down] = {below,
                                       exittype::Trap,
                                       r.range(1, 10) * 5,
                                       r.range(0, 4),
                                       w.message(MessageUse::Exit, r),
                                       w.message(MessageUse::Exit, r)};
        placed = true;
    }
    // Thus a map with at least one fitting place always has a trapdoor.
    if (!placed && candidate != 0)
        roomOf(map, candidate).exits[direction::Down] = {g.neighbour(roomOf(map, candidate), direction::Down),
                                                         exittype::Trap,
                                                         20,
                                                         0,
                                                         w.message(MessageUse::Exit, r),
                                                         w.message(MessageUse::Exit, r)};
}

// Picks a room with direction d free, starting at a random room.
int freeRoom(DemoMap& map, int d, DemoRandom& r)
{
    const int count = static_cast<int>(map.rooms.size());
    // A random start spreads the links over the map, and the walk still visits every room once.
    const int start = r.range(1, count);
    for (int i = 0; i < count; ++i) {
        // Wraps from the last room to the first: with 5 rooms and start 4 the order is 4, 5, 1, 2,
        // 3.
        const int n = (start - 1 + i) % count + 1;
        if (roomOf(map, n).exits[static_cast<std::size_t>(d)].room == 0)
            return n;
    }
    return 0;
}

// A two-way passage between two maps.
void linkMaps(DemoMap& a, DemoMap& b, DemoRandom& r)
{
    static constexpr int ways[] = {direction::Up,    direction::Down, direction::North,
                                   direction::South, direction::East, direction::West};
    // The six ways are tried in turn from a random one. If none is free on both sides, the maps
    // stay without this link.
    const int first = r.range(0, 5);
    for (int i = 0; i < 6; ++i) {
        const int d = ways[(first + i) % 6];
        const int from = freeRoom(a, d, r);
        const int to = freeRoom(b, oppositeDirection(d), r);
        if (from == 0 || to == 0)
            continue;
        // For a MapChange exit, room is a number in the other map and para1 names that map. Code
        // that follows exits within a map must leave this type out.
        roomOf(a, from).exits[static_cast<std::size_t>(d)] = {to, exittype::MapChange, b.number, 0, 0, 0};
        roomOf(b, to).exits[static_cast<std::size_t>(oppositeDirection(d))] = {
            from, exittype::MapChange, a.number, 0, 0, 0};
        return;
    }
}

// The one-way exit planted on purpose (see demoworld.h): drawn after
// everything else, so no other room, exit or random draw changes.
void plantOneWayExit(DemoWorld& w)
{
    // A world too small to have the map simply goes without the planted exit.
    if (w.maps.size() < static_cast<std::size_t>(oneway::Map))
        return;
    DemoMap& map = w.maps[static_cast<std::size_t>(oneway::Map - 1)];
    const int count = static_cast<int>(map.rooms.size());
    DemoRoom& target = roomOf(map, oneway::Target);
    for (int n = oneway::FirstSource; n <= count; ++n) {
        DemoRoom& room = roomOf(map, n);
        // MapChange exits do not count, since the same room number there means a room of another
        // map.
        auto leadsTo = [](const DemoRoom& r, int to) {
            return std::any_of(r.exits.begin(), r.exits.end(), [&](const DemoExit& e) {
                return e.room == to && e.type != exittype::MapChange;
            });
        };
        // The source must have no passage to or from the target, or the new exit would not be
        // one-way.
        if (leadsTo(room, oneway::Target) || leadsTo(target, n))
            continue;
        for (int d = 0; d < DirectionCount; ++d)
            if (room.exits[static_cast<std::size_t>(d)].room == 0) {
                // Takes the first free direction and leaves the target room untouched. Where the
                // room lies on the grid plays no part.
                room.exits[static_cast<std::size_t>(d)] = {oneway::Target, exittype::Normal, 0, 0, 0, 0};
                return;
            }
    }
}

} // namespace

// Needs the room counts, item lists, message ranges and shop count in w beforehand, and appends to
// w.maps.
void layOutDemoMaps(DemoWorld& w)
{
    DemoRandom r = w.random(DemoStream::Rooms);
    const int mapCount = static_cast<int>(w.roomsPerMap.size());
    std::vector<Grid> grids;
    for (int m = 0; m < mapCount; ++m) {
        DemoMap map;
        map.number = m + 1;
        map.theme = m % static_cast<int>(std::size(kThemes));
        // Never one level only, so that growMap adds a stair and addTrapdoors can find rooms above
        // each other.
        const int levels = w.roomsPerMap[static_cast<std::size_t>(m)] > 200 ? 3 : 2;
        grids.push_back(growMap(map, w.roomsPerMap[static_cast<std::size_t>(m)], levels, r));
        addLoops(map, grids.back(), r);
        // Runs before addTrapdoors and linkMaps, so trapdoors and map changes are not redressed,
        // and before linkMaps above all because it looks up each far room in the same map.
        dressExits(map, w, r);
        addTrapdoors(map, grids.back(), w, r);
        w.maps.push_back(std::move(map));
    }
    // Map 1 to 2, 2 to 3 and so on, a chain that makes all maps reachable from each other as long
    // as each link finds a place.
    for (int m = 0; m + 1 < mapCount; ++m)
        linkMaps(w.maps[static_cast<std::size_t>(m)], w.maps[static_cast<std::size_t>(m + 1)], r);
    // A second way round: back from the last map to the first, and a few more.
    if (mapCount > 1)
        linkMaps(w.maps.back(), w.maps.front(), r);
    // 20 maps give 5 tries; a try that draws the same map twice is dropped.
    for (int i = 0; i < mapCount / 4; ++i) {
        const int a = r.range(0, mapCount - 1), b = r.range(0, mapCount - 1);
        if (a != b)
            linkMaps(w.maps[static_cast<std::size_t>(a)], w.maps[static_cast<std::size_t>(b)], r);
    }
    // Every shop stands in a room of its own, spread over the maps.
    for (int s = 1; s <= w.shops; ++s) {
        // Shops are dealt out in turn: with 20 maps, shops 1 and 21 both go to map 1.
        DemoMap& map = w.maps[static_cast<std::size_t>((s - 1) % mapCount)];
        const int count = static_cast<int>(map.rooms.size());
        // The draw leaves out room 1, but the search after it wraps and can end there. It relies
        // on the map still having a room without a shop.
        int n = r.range(2, count);
        while (roomOf(map, n).shop != 0)
            n = n % count + 1;
        roomOf(map, n).shop = s;
    }
    plantOneWayExit(w);
}

// Reads w.maps as layOutDemoMaps left it and writes one record a room, in map and room order.
void writeDemoRooms(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Rooms);
    r.next(); // apart from the stream that laid out the maps
    WorkingRecord rec(layoutOf(RecordKind::Room));
    std::vector<int> groups;
    // Only groups with at least one monster, so the index draws further down have a range that
    // starts at 1 and is not empty.
    for (int g = 0; g < 40; ++g)
        if (w.groupSize[static_cast<std::size_t>(g)] > 0 && g != 2)
            groups.push_back(g);
    // In the same order as values below; the direction is added to the name, giving for example
    // "Para1 3".
    static constexpr const char* exitFields[] = {"Exit ", "Type ", "Para1 ", "Para2 ", "Para3 ", "Para4 "};
    for (const DemoMap& map : w.maps) {
        const Theme& theme = kThemes[map.theme];
        const char* const* places = theme.land == Land::Town   ? kTownPlaces
                                    : theme.land == Land::Wild ? kWildPlaces
                                                               : kDeepPlaces;
        const std::vector<const char*>& lines = theme.land == Land::Town   ? kTownLines
                                                : theme.land == Land::Wild ? kWildLines
                                                                           : kDeepLines;
        // The map's own monster groups.
        std::vector<int> roaming;
        // Three draws that may repeat a group, which then comes up more often in this map.
        for (int i = 0; i < 3 && !groups.empty(); ++i)
            roaming.push_back(r.pick(groups));
        for (int n = 1; n <= static_cast<int>(map.rooms.size()); ++n) {
            const DemoRoom& room = map.rooms[static_cast<std::size_t>(n - 1)];
            // The same record is used for every room. Without clearing, fields that are set only
            // now and then would keep the last room's values.
            rec.bytes().assign(rec.bytes().size(), 0);
            rec.setInteger("Map Number", map.number);
            rec.setInteger("Room Number", n);
            const bool edited = n % 9 == 0;
            const std::string name =
                room.shop != 0 ? w.shopNames[static_cast<std::size_t>(room.shop - 1)]
                               : std::string(theme.name) + ", " + places[r.index(std::size(kTownPlaces))];
            demoSetText(rec, "Name", name, edited);
            std::string prose;
            for (const char* line : demoPickDistinct(r, lines, static_cast<std::size_t>(r.range(2, 4))))
                prose += std::string(prose.empty() ? "" : " ") + line;
            const auto desc = demoWrap(prose, 70, 7);
            for (std::size_t i = 0; i < desc.size(); ++i)
                demoSetText(rec, "Desc " + std::to_string(i), desc[i], edited);
            if (n == 1)
                demoSetText(rec, "AnsiMap",
                            "MAP" + std::string(map.number < 10 ? "0" : "") + std::to_string(map.number) +
                                ".ANS");
            for (int d = 0; d < DirectionCount; ++d) {
                const DemoExit& e = room.exits[static_cast<std::size_t>(d)];
                const int values[] = {e.room, e.type, e.para1, e.para2, e.para3, e.para4};
                // Unused directions are not written and stay 0 from the clearing.
                if (e.room != 0)
                    for (int f = 0; f < 6; ++f)
                        rec.setInteger(exitFields[f] + std::to_string(d), values[f]);
            }
            // A shop room is always type 1. Otherwise 3 in 100 town rooms get one of four types,
            // and 6 in 100 rooms elsewhere get type 3.
            int type = 0;
            if (room.shop != 0) {
                type = 1;
                rec.setInteger("Shop Number", room.shop);
            } else if (theme.land == Land::Town && r.chance(3)) {
                type = r.pick({2, 4, 6, 7});
            } else if (theme.land != Land::Town && r.chance(6)) {
                type = 3;
            }
            rec.setInteger("Type", type);
            // Type 3 rooms always get monsters when the map has groups; other rooms outside towns
            // do in 35 of 100 cases, other town rooms never.
            const bool regen = !roaming.empty() && (type == 3 || (theme.land != Land::Town && r.chance(35)));
            if (regen) {
                const int group = r.pick(roaming);
                const int size = w.groupSize[static_cast<std::size_t>(group)];
                // The upper index is drawn from low upwards, so the two cannot cross: size 8 and
                // low 5 give 5 to 8.
                const int low = r.range(1, size);
                rec.setInteger("Mon Type", group);
                rec.setInteger("Min Index", low);
                rec.setInteger("Max Index", r.range(low, size));
                rec.setInteger("Max Regen", type == 3 ? r.range(2, 5) : r.range(1, 2));
                rec.setInteger("Delay", r.range(0, 30));
            }
            rec.setInteger("Light", theme.light + r.range(-10, 10));
            if (r.chance(5))
                for (int k = 0, count = r.range(1, 3); k < count; ++k) {
                    rec.setInteger("Room Item " + std::to_string(k), r.range(1, w.items));
                    rec.setInteger("Room Item " + std::to_string(k) + " QTY", r.range(0, 4));
                }
            if (r.chance(3)) {
                rec.setInteger("Hidden Item 0", r.range(1, w.items));
                rec.setInteger("Hidden Item 0 QTY", 0);
            }
            if (r.chance(3))
                rec.setInteger("Placed Item 0", r.range(1, w.items));
            if (r.chance(3)) {
                rec.setInteger("Copper", r.range(1, 300));
                rec.setInteger("Silver", r.range(0, 40));
            }
            rec.setInteger("Attributes", theme.land == Land::Town ? r.range(1, 2) : r.chance(10) ? 1 : 0);
            rec.setInteger("Death Room", 1);
            rec.setInteger("Exit Room", 1);
            if (r.chance(3))
                rec.setInteger("Command Text", w.text(TextUse::RoomCommand, r));
            // Rooms share a control room in blocks of 25: rooms 1 to 25 use room 1, 26 to 50 use
            // 26, and room 60 uses 59 / 25 * 25 + 1 = 51. The area limit is set on the control
            // room alone.
            const int control = (n - 1) / 25 * 25 + 1;
            rec.setInteger("Control Room", control);
            if (n == control)
                rec.setInteger("Max Area", r.range(3, 12));
            if (!w.npcMonsters.empty() && room.shop == 0 && r.chance(theme.land == Land::Town ? 8 : 1))
                rec.setInteger("Perm NPC", r.pick(w.npcMonsters));
            // Comes after the random choice so that it wins over it, and makes no draw, which
            // leaves the other rooms as they are.
            if (map.number == dangling::RoomNpcMap && n == dangling::RoomNpcRoom)
                rec.setInteger("Perm NPC", dangling::RoomNpc);
            if (r.chance(1))
                rec.setInteger("Spell", r.range(1, w.spells));
            out.insert(rec.bytes());
        }
    }
}

} // namespace gvt
