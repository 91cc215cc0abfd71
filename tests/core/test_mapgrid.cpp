/*
 * Builds room maps on a grid from small worlds and checks which cell a room lands in, which lines
 * are drawn and which pixels come out. The grid tests fill a World, pass its reader to MapGrid
 * through build(), then compare cells, lines and the order of the reads. The picture tests take a
 * built grid on to drawMap and encodePng. The last group stores rooms through a game fixture and
 * builds from gameRoomReader instead. Cells are numbered row by row, 41 to a row, so cell 881 is
 * row 21, column 20, counted from zero.
 */
#include "core/records/workingrecord.h"
#include "core/rooms/mapgrid.h"
#include "core/rooms/mappicture.h"
#include "toolfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace gvt;

namespace {

// Rooms held in memory, keyed by (map, room); every read is logged.
struct World {
    std::map<std::pair<int, int>, MapRoomExits> rooms;
    // Keeps the order and the repeats, since some tests compare the exact search order. It grows
    // over successive builds of the same World, so a test that checks a second build clears it
    // first.
    std::vector<std::pair<int, int>> reads;

    // Adds exit `direction` to room (map, room), which is made when new.
    World& exit(int map, int room, int direction, int target, int type = 0, int para1 = 0)
    {
        // Indexing the map makes the room on first use and finds it again later, so chained calls
        // gather exits in one room. A repeated direction replaces the earlier exit. The direction
        // is used directly as an array index; the tests pass 0 to 9.
        MapRoomExits& r = rooms[{map, room}];
        const auto d = static_cast<std::size_t>(direction);
        r.exit[d] = target;
        r.type[d] = type;
        r.para1[d] = para1;
        return *this;
    }
    World& room(int map, int room)
    {
        // Naming the key is enough to insert a room; one that is already there keeps its exits.
        rooms[{map, room}];
        return *this;
    }
    MapRoomReader reader()
    {
        // The lambda holds a pointer to this World, so the World must outlive the reader and stay
        // where it is. A read is logged before the look-up, so asking for a room that does not
        // exist counts too, and `out` is then left untouched.
        return [this](std::int32_t map, std::int32_t room, MapRoomExits& out) {
            reads.emplace_back(map, room);
            auto it = rooms.find({map, room});
            if (it == rooms.end())
                return false;
            out = it->second;
            return true;
        };
    }
};

MapGrid build(World& w, MapOptions options = {}, int start = -1, int map = 1, int room = 1)
{
    MapGrid g;
    // A negative start stands for the opening cell of the chosen size: 881 on the full grid, 389
    // on the small one.
    g.build(w.reader(), map, room, "Square", start < 0 ? mapgeo::openingCell(options.smallMap) : start,
            options);
    return g;
}

// Holds the parts of a MapLine that the tests compare, so that expected lines can be written as
// plain braces.
struct Line {
    MapPoint from, to;
    MapRgb rgb;
};
std::vector<Line> linesOf(const MapGrid& g)
{
    // The grid's own order is kept, so comparing two vectors also checks the order in which lines
    // were drawn.
    std::vector<Line> out;
    for (const MapLine& l : g.lines())
        out.push_back({l.from, l.to, l.rgb});
    return out;
}
// Needed by the vector comparisons as well as by the single-line check; it sits beside Line so
// that argument-dependent look-up finds it.
bool operator==(const Line& a, const Line& b)
{
    return a.from == b.from && a.to == b.to && a.rgb == b.rgb;
}

constexpr MapRgb Black{0, 0, 0};

TEST(MapGrid, RoomWithoutExitsIsOneRedCellWithItsNameInTheLabel)
{
    World w;
    w.room(1, 1);
    const MapGrid g = build(w);
    EXPECT_EQ(g.cell(881).colour, MapColour::Red);
    EXPECT_EQ(g.cell(881).label, "Square - Map 1 Room 1");
    EXPECT_EQ(g.cell(881).map, 1);
    EXPECT_EQ(g.cell(881).room, 1);
    EXPECT_TRUE(g.lines().empty());
    int coloured = 0;
    // Counting the cells that are not white shows that nothing besides the start was coloured.
    for (const MapCell& c : g.cells())
        coloured += c.colour != MapColour::White;
    EXPECT_EQ(coloured, 1);
}

TEST(MapGrid, EachDirectionDrawsHalfALineAndPlacesItsNeighbour)
{
    // From cell 881, centre (328, 356); neighbours 16 pixels apart.
    struct Case {
        // `cell` is where the neighbour must land: one row is 41 cells, so north of 881 is 840 and
        // south-east is 881 + 41 + 1 = 923.
        int direction, cell;
        // Half of the 16-pixel step is 8, so east ends at 328 + 8 = 336. Straight south is the
        // exception: it ends at 365, nine pixels down, while both southern diagonals end at 364.
        MapPoint to;
    } cases[] = {
        {0, 840, {328, 348}}, {1, 922, {328, 365}}, {2, 882, {336, 356}}, {3, 880, {320, 356}},
        {4, 841, {336, 348}}, {5, 839, {320, 348}}, {6, 923, {336, 364}}, {7, 921, {320, 364}},
    };
    for (const Case& c : cases) {
        World w;
        // Room 2 has no exit back, so the single line counted below can only come from the start.
        w.exit(1, 1, c.direction, 2).room(1, 2);
        const MapGrid g = build(w);
        SCOPED_TRACE(c.direction);
        ASSERT_EQ(g.lines().size(), 1u);
        EXPECT_EQ(linesOf(g)[0], (Line{{328, 356}, c.to, Black}));
        EXPECT_EQ(g.cell(c.cell).colour, MapColour::Black);
        EXPECT_EQ(g.cell(c.cell).label, "Map 1 Room 2");
        // State 2 is what a cell holds once the search has dealt with it; the neighbour reaches it
        // although it leads nowhere.
        EXPECT_EQ(g.cell(c.cell).state, 2);
    }
}

TEST(MapGrid, TwoWayLinkDrawsBothHalvesAndOneWayOnlyOne)
{
    World both;
    both.exit(1, 1, 2, 2).exit(1, 2, 3, 1);
    const MapGrid g = build(both);
    // Each room draws from its own centre to the midpoint at x = 336: room 1 from 328, then room 2
    // from 344. The two halves meet there, so a one-way exit shows as a line that stops halfway.
    EXPECT_EQ(linesOf(g),
              (std::vector<Line>{{{328, 356}, {336, 356}, Black}, {{344, 356}, {336, 356}, Black}}));

    World oneWay;
    oneWay.exit(1, 1, 2, 2).room(1, 2);
    EXPECT_EQ(linesOf(build(oneWay)), (std::vector<Line>{{{328, 356}, {336, 356}, Black}}));
}

TEST(MapGrid, LineColoursFollowTheExitType)
{
    // Types left out of this table are expected to draw black, among them 0, 1 and 17.
    const std::map<int, MapRgb> coloured = {
        {2, {0, 255, 0}},    {3, {0, 255, 0}},      {4, {0, 255, 0}},  {5, {0, 255, 255}},
        {12, {0, 255, 255}}, {6, {128, 0, 128}},    {7, {0, 0, 255}},  {11, {0, 0, 255}},
        {8, {255, 0, 255}},  {9, {255, 0, 0}},      {24, {255, 0, 0}}, {10, {255, 255, 0}},
        {13, {128, 0, 0}},   {14, {128, 0, 0}},     {15, {128, 0, 0}}, {20, {128, 0, 0}},
        {23, {128, 0, 0}},   {16, {128, 128, 128}},
    };
    // The range runs one past each end of the types 0 to 24, so -1 and 25 check that unknown types
    // fall back to black.
    for (int type = -1; type <= 25; ++type) {
        World w;
        // The last argument is para1, which names the target map for type 8. A value of 1 keeps
        // that exit on the start's own map.
        w.exit(1, 1, 2, 2, type, 1).room(1, 2);
        const auto it = coloured.find(type);
        const MapRgb want = it == coloured.end() ? Black : it->second;
        SCOPED_TRACE(type);
        EXPECT_EQ(build(w).lines().at(0).rgb, want);
        MapOptions plain;
        plain.noColors = true;
        EXPECT_EQ(build(w, plain).lines().at(0).rgb, Black);
    }
}

TEST(MapGrid, UpAndDownColourTheCellAndTheStartIsRedWhateverItsExits)
{
    World w;
    // Directions 8 and 9 are up and down. The start has both, which would make another room cyan,
    // but red takes precedence.
    w.exit(1, 1, 8, 5).exit(1, 1, 9, 6).exit(1, 1, 2, 2).exit(1, 1, 3, 3).exit(1, 1, 0, 4);
    w.exit(1, 2, 8, 5).exit(1, 2, 9, 6); // east: both
    w.exit(1, 3, 8, 5);                  // west: up
    w.exit(1, 4, 9, 6);                  // north: down
    const MapGrid g = build(w);
    EXPECT_EQ(g.cell(881).colour, MapColour::Red);
    EXPECT_EQ(g.cell(882).colour, MapColour::Cyan);
    EXPECT_EQ(g.cell(880).colour, MapColour::Green);
    EXPECT_EQ(g.cell(840).colour, MapColour::Yellow);
    EXPECT_EQ(g.lines().size(), 3u); // up and down draw no line

    MapOptions plain;
    plain.noColors = true;
    const MapGrid p = build(w, plain);
    // With colours off even the start loses its red and is drawn like the other rooms.
    EXPECT_EQ(p.cell(881).colour, MapColour::Black);
    EXPECT_EQ(p.cell(882).colour, MapColour::Black);
    EXPECT_EQ(p.cell(880).colour, MapColour::Black);
}

TEST(MapGrid, LowestWaitingCellIsExploredNextAndTheLastRoomToReachACellWins)
{
    // The start reaches A to the south (cell 922) before B to the east (882).
    // A reaches cell 923 with X, B with Y. Explored by cell number, B comes
    // first, so X reaches 923 last and is shown there; in arrival order Y
    // would have been. B also reaches Z at cell 841, below A's cell: the
    // search starts at cell 0 again and explores Z before A.
    World w;
    w.exit(1, 1, 1, 10).exit(1, 1, 2, 20);
    w.exit(1, 10, 2, 30);                    // A: east to X
    w.exit(1, 20, 1, 40).exit(1, 20, 0, 50); // B: south to Y, north to Z
    w.room(1, 30).room(1, 40).room(1, 50);
    const MapGrid g = build(w);
    EXPECT_EQ(g.cell(923).label, "Map 1 Room 30");
    EXPECT_EQ(g.cell(923).room, 30);
    // Room 40 is missing from the log because its cell 923 was still waiting when room 30 replaced
    // it. The cell is then explored once, as room 30.
    EXPECT_EQ(w.reads, (std::vector<std::pair<int, int>>{{1, 1}, {1, 20}, {1, 50}, {1, 10}, {1, 30}}));
}

TEST(MapGrid, ARoomReachedOnTwoPathsIsDrawnAndExploredInBoth)
{
    // 1 -> east 2 -> east 3 (cell 883), and 1 -> south 4 -> east 3 again
    // (cell 923).
    World w;
    w.exit(1, 1, 2, 2).exit(1, 1, 1, 4);
    w.exit(1, 2, 2, 3);
    w.exit(1, 4, 2, 3);
    w.room(1, 3);
    const MapGrid g = build(w);
    EXPECT_EQ(g.cell(883).room, 3);
    EXPECT_EQ(g.cell(923).room, 3);
    // Two reads show that progress is kept per cell, not per room: having explored room 3 at 883
    // does not stop it from being explored again at 923.
    EXPECT_EQ(std::count(w.reads.begin(), w.reads.end(), std::make_pair(1, 3)), 2);
}

TEST(MapGrid, MapChangeIsFollowedOnlyWhenAsked)
{
    World w;
    // For exit type 8, para1 carries the target map, so this exit leads east to room 5 of map 2.
    w.exit(1, 1, 2, 5, 8, 2).room(2, 5);
    const MapGrid g = build(w);
    EXPECT_EQ(linesOf(g), (std::vector<Line>{{{328, 356}, {336, 356}, {255, 0, 255}}}));
    // Without the option the line is still drawn in its type's colour, but the cell at its end
    // stays unused.
    EXPECT_EQ(g.cell(882).colour, MapColour::White);
    EXPECT_FALSE(g.cell(882).holdsRoom());

    MapOptions follow;
    follow.followMapChanges = true;
    // Drops the read left by the first build, so the log below belongs to the second one alone.
    w.reads.clear();
    const MapGrid f = build(w, follow);
    EXPECT_EQ(f.cell(882).colour, MapColour::Black);
    EXPECT_EQ(f.cell(882).label, "Map 2 Room 5");
    EXPECT_EQ(f.cell(882).map, 2);
    EXPECT_EQ(w.reads, (std::vector<std::pair<int, int>>{{1, 1}, {2, 5}}));
}

TEST(MapGrid, RemoteActionDrawsItsLineButPlacesNoRoom)
{
    World w;
    w.exit(1, 1, 2, 2, 12).room(1, 2);
    MapOptions follow;
    follow.followMapChanges = true;
    // The option to follow map changes is on, which shows that it does not make type 12 place a
    // room either.
    const MapGrid g = build(w, follow);
    EXPECT_EQ(g.lines().size(), 1u);
    EXPECT_EQ(g.lines()[0].rgb, (MapRgb{0, 255, 255}));
    EXPECT_FALSE(g.cell(882).holdsRoom());
    EXPECT_EQ(w.reads.size(), 1u);
}

TEST(MapGrid, GridEdgesRefuseMovesOnBothSizes)
{
    struct Case {
        bool small;
        int start, direction;
        // Otherwise the cell where room 2 must land. Cell 20 is in the top row and 1660 in the
        // bottom row of the full grid; 451 and 491 are the first and last cells of row 11. Cell
        // 758 is in the small grid's last row, so south is refused there but reaches 758 + 41 =
        // 799 on the full grid.
        int placed; // -1: nothing drawn, nothing placed
    } cases[] = {
        {false, 20, 0, -1},   {false, 20, 4, -1},   {false, 20, 5, -1},  {false, 1660, 1, -1},
        {false, 1660, 6, -1}, {false, 1660, 7, -1}, {false, 451, 3, -1}, {false, 491, 2, -1},
        {false, 491, 4, -1},  {false, 451, 7, -1},  {true, 758, 1, -1},  {true, 758, 6, -1},
        {false, 758, 1, 799}, {true, 737, 1, 778},  {true, 20, 1, 61},   {false, 451, 2, 452},
    };
    for (const Case& c : cases) {
        World w;
        w.exit(1, 1, c.direction, 2).room(1, 2);
        MapOptions o;
        o.smallMap = c.small;
        const MapGrid g = build(w, o, c.start);
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.direction) + (c.small ? " small" : ""));
        if (c.placed < 0) {
            EXPECT_TRUE(g.lines().empty());
            // The one read is the start itself, so a refused move does not even look up its
            // target.
            EXPECT_EQ(w.reads.size(), 1u);
        } else {
            EXPECT_EQ(g.cell(c.placed).room, 2);
        }
    }
}

TEST(MapGrid, SmallMapMovesAStartBeyondItsLastCellToItsOpeningCell)
{
    World w;
    w.room(1, 1);
    MapOptions o;
    o.smallMap = true;
    // The small grid has 19 rows of 41, so its last cell is 19 * 41 - 1 = 778. A start of 881 lies
    // beyond it and becomes 389, while 778 itself is kept.
    EXPECT_EQ(build(w, o, 881).startCell(), 389);
    EXPECT_EQ(build(w, o, 778).startCell(), 778);
    EXPECT_EQ(build(w, {}, 1500).startCell(), 1500);
}

TEST(MapGrid, HidingUnusedBlocksLeavesOnlyTheColouredCells)
{
    World w;
    w.exit(1, 1, 2, 2).room(1, 2);
    MapGrid g = build(w);
    g.setWhiteCellsHidden(true);
    EXPECT_FALSE(g.cell(0).visible);
    EXPECT_TRUE(g.cell(881).visible);
    EXPECT_TRUE(g.cell(882).visible);
    const MapPicture hidden = drawMap(g);
    // Pixel (4, 16) is the top left corner of cell 0. Hidden, the cell leaves the white
    // background; shown again, it has its black border back.
    EXPECT_EQ(hidden.pixel(4, 16), (MapRgb{255, 255, 255}));
    g.setWhiteCellsHidden(false);
    EXPECT_TRUE(g.cell(0).visible);
    EXPECT_EQ(drawMap(g).pixel(4, 16), Black);
}

TEST(MapPicture, DrawsFrameLinesAndCellsAtTheirPixels)
{
    World w;
    // Exit type 9 draws in red, which sets the line apart from the black borders and from room 2's
    // black cell.
    w.exit(1, 1, 2, 2, 9).room(1, 2);
    const MapGrid g = build(w);
    const MapPicture p = drawMap(g);
    ASSERT_EQ(p.width, 657);
    ASSERT_EQ(p.height, 675);
    const MapRgb white{255, 255, 255}, red{255, 0, 0};
    EXPECT_EQ(p.pixel(0, 14), Black); // frame corners
    EXPECT_EQ(p.pixel(656, 668), Black);
    EXPECT_EQ(p.pixel(5, 5), white);     // strip above the frame
    EXPECT_EQ(p.pixel(324, 352), Black); // cell 881's border
    EXPECT_EQ(p.pixel(328, 356), red);   // its inside (the starting room)
    EXPECT_EQ(p.pixel(334, 356), red);   // the trap line between 881 and 882
    EXPECT_EQ(p.pixel(346, 356), Black); // cell 882's inside
    EXPECT_EQ(p.pixel(320, 356), white); // nothing to the west

    MapOptions o;
    o.smallMap = true;
    const MapPicture s = drawMap(build(w, o));
    // The small grid has 22 rows fewer at 16 pixels each, so the height falls by 352: 675 - 352 =
    // 323. The frame's bottom edge moves up by the same amount, from 668 to 316.
    EXPECT_EQ(s.height, 323);
    EXPECT_EQ(s.pixel(656, 316), Black);
    EXPECT_EQ(mapgeo::cellAt(328, 164, true), 389);
    // x = 13 falls in the gap between cell 0 and cell 1, which starts at 20; a point in a gap
    // belongs to no cell.
    EXPECT_EQ(mapgeo::cellAt(4 + 9, 16, false), -1);
    // This is the start of row 19, the first row the small grid lacks. On the full grid it is cell
    // 19 * 41 = 779.
    EXPECT_EQ(mapgeo::cellAt(4, 16 + 16 * 19, true), -1);
    EXPECT_EQ(mapgeo::cellAt(4, 16 + 16 * 19, false), 779);
}

TEST(MapPicture, PngHasItsSignatureSizeAndChunks)
{
    World w;
    w.room(1, 1);
    const std::string png = encodePng(drawMap(build(w)));
    // 33 bytes are the 8-byte signature and the whole IHDR chunk (4 length, 4 type, 13 data, 4
    // checksum). Stopping here also keeps the offsets below within the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // The closing chunk has no data, so its type stands just before the final 4-byte checksum.
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    // Mostly white: the runs must compress well.
    EXPECT_LT(png.size(), 100000u);
}

// Through the game files: the room file's look-up position.
class MapGridGame : public test::ToolFixture {
  protected:
    void room(std::int32_t map, std::int32_t number, std::vector<std::pair<int, int>> exits = {})
    {
        // Stores one room record. `exits` pairs a direction with a target room, and each pair goes
        // into the field named after its direction, such as "Exit 2" for east.
        insert(FileId::Room, [&](WorkingRecord& r) {
            r.setInteger("Map Number", map);
            r.setInteger("Room Number", number);
            r.setText("Name", "Room " + std::to_string(number));
            for (auto [d, target] : exits)
                r.setInteger("Exit " + std::to_string(d), target);
        });
    }
};

TEST_F(MapGridGame, MissingRoomGetsItsCellAndLeadsNowhere)
{
    room(1, 1, {{2, 2}, {3, 99}});
    room(1, 2, {{3, 1}});
    std::string name;
    ASSERT_TRUE(readRoomName(*game, 1, 1, name));
    EXPECT_EQ(name, "Room 1");
    EXPECT_FALSE(readRoomName(*game, 1, 99, name));
    MapGrid g;
    g.build(gameRoomReader(*game), 1, 1, name, 881, {});
    EXPECT_EQ(g.cell(880).label, "Map 1 Room 99");
    EXPECT_EQ(g.cell(880).colour, MapColour::Black);
    EXPECT_EQ(g.cell(880).state, 2);
    EXPECT_EQ(g.cell(882).label, "Map 1 Room 2");
    // The start, room 2 and the missing room 99 each count, so a failed read still uses up its
    // cell. The three lines are the start's two exits and room 2's exit back west.
    EXPECT_EQ(g.explored(), 3);
    EXPECT_EQ(g.lines().size(), 3u);
}

TEST_F(MapGridGame, StartingRoomThatCannotBeReadEndsTheBuild)
{
    MapGrid g;
    g.build(gameRoomReader(*game), 1, 7, "", 881, {});
    // Room 7 was not stored, yet its cell is counted and marked as done, so the search ends
    // instead of trying it again.
    EXPECT_EQ(g.explored(), 1);
    EXPECT_EQ(g.cell(881).state, 2);
}

TEST_F(MapGridGame, ProgressRunIsTheMapBuilder)
{
    room(1, 1, {{2, 2}});
    room(1, 2);
    MapGrid g;
    buildMapWithProgress(g, *game, prompter, 1, 1, "Room 1", 881, {});
    EXPECT_EQ(prompter.progress.caption, "Map Builder");
    EXPECT_EQ(prompter.progress.label, "Please wait, \r\nCreating Map...");
    EXPECT_EQ(prompter.progress.panels[1], "Status:");
    // The panel is left showing the label of the last room the build dealt with.
    EXPECT_EQ(prompter.progress.panels[2], "Map 1 Room 2");
    EXPECT_EQ(prompter.progress.closeCount, 1);
    EXPECT_EQ(g.cell(882).room, 2);

    // A build that ends before the progress window is due shows none.
    prompter.clear();
    // The last argument is the delay before the window is due. An hour is far longer than this
    // build takes, so it finishes without opening the window or processing events.
    buildMapWithProgress(g, *game, prompter, 1, 1, "Room 1", 881, {}, std::chrono::hours(1));
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_EQ(prompter.processEventsCount, 0);
    EXPECT_EQ(g.cell(882).room, 2);
}

} // namespace
