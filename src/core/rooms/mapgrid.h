#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gvt {

class Game;
class Prompter;

struct MapRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const MapRgb&) const = default;
};

// What a grid cell shows: no room, a room, a room with an up exit, with a
// down exit, with both, the starting room.
enum class MapColour : std::uint8_t { White, Black, Green, Yellow, Cyan, Red };
MapRgb rgbOf(MapColour colour);
// "white", "black", ... as the command line prints them.
const char* colourName(MapColour colour);

// The pixel geometry of the map picture, origin at the top left of the
// window's drawing area: the grid's 41 x 41 cells, 9 pixels square with a
// black border, every 16 pixels from (4, 16).
namespace mapgeo {
constexpr int Side = 41;
constexpr int Cells = Side * Side;
constexpr int CellSize = 9;
constexpr int Pitch = 16;
constexpr int Left = 4;
constexpr int Top = 16;
constexpr int Width = 657;
constexpr int LineWidth = 4;
// The last cell in use: 1680 on the big map, 778 on the smaller one (19 rows).
constexpr int lastCell(bool small)
{
    return small ? 778 : Cells - 1;
}
// The starting cell when the window opens: row 21 or 9, column 20.
constexpr int openingCell(bool small)
{
    return small ? 389 : 881;
}
// Height of the drawing area: 675 or 323 pixels.
constexpr int height(bool small)
{
    return small ? 323 : 675;
}
// The frame drawn round the grid: 657 wide, 655 or 303 high, at (0, 14).
constexpr int FrameTop = 14;
constexpr int frameHeight(bool small)
{
    return small ? 303 : 655;
}
constexpr int cellX(int cell)
{
    return Left + Pitch * (cell % Side);
}
constexpr int cellY(int cell)
{
    return Top + Pitch * (cell / Side);
}
// The cell under a point, or -1 (between cells, outside the grid).
int cellAt(int x, int y, bool small);
} // namespace mapgeo

struct MapPoint {
    int x = 0, y = 0;
    bool operator==(const MapPoint&) const = default;
};

// Half of a connection: from a room's cell centre towards its neighbour.
struct MapLine {
    MapPoint from, to;
    int paletteIndex = 0;
    MapRgb rgb;
};

struct MapCell {
    MapColour colour = MapColour::White;
    // Empty while no room was placed; the hover text otherwise.
    std::string label;
    std::int32_t map = 0, room = 0;
    // 0 free, 1 holds a room waiting to be explored, 2 explored.
    std::uint8_t state = 0;
    bool visible = true;
    bool holdsRoom() const { return !label.empty(); }
};

struct MapOptions {
    bool smallMap = false;
    bool noColors = false;
    bool followMapChanges = false;
};

// The exits of one room as the build reads them.
struct MapRoomExits {
    std::array<std::int32_t, 10> exit{};
    std::array<std::int32_t, 10> type{};
    std::array<std::int32_t, 10> para1{};
};

// Reads the room (map, room) into `out`; false when it cannot be read.
using MapRoomReader = std::function<bool(std::int32_t map, std::int32_t room, MapRoomExits& out)>;

// The palette entry and colour of an exit type's line.
int linePaletteIndex(int exitType);
MapRgb paletteRgb(int index);

// The map of the rooms around a room, found by following exits outward:
// the waiting cell with the lowest number is explored next, and a room that
// reaches a waiting cell replaces the room placed there before.
class MapGrid {
  public:
    MapGrid();

    // Builds the grid around room (map, room) named `name`, placed at
    // `startCell` (moved to the smaller map's opening cell when it lies
    // beyond its last cell). `events`, when given, runs after each explored
    // cell with that cell's number and label.
    void build(const MapRoomReader& read, std::int32_t map, std::int32_t room, const std::string& name,
               int startCell, const MapOptions& options,
               const std::function<void(int cell, const std::string& label)>& events = {});

    const MapOptions& options() const { return m_options; }
    int startCell() const { return m_start; }
    const std::array<MapCell, mapgeo::Cells>& cells() const { return m_cells; }
    const MapCell& cell(int c) const { return m_cells[static_cast<std::size_t>(c)]; }
    const std::vector<MapLine>& lines() const { return m_lines; }
    // How many cells were explored (rooms read).
    int explored() const { return m_explored; }

    // Hide Unused Blocks: every white cell hidden, or every cell shown again.
    void setWhiteCellsHidden(bool hidden);

  private:
    void explore(const MapRoomReader& read, int cell, std::int32_t map, std::int32_t room);
    int place(int cell, int direction, int exitType);
    MapCell& at(int c) { return m_cells[static_cast<std::size_t>(c)]; }

    std::array<MapCell, mapgeo::Cells> m_cells;
    std::vector<MapLine> m_lines;
    MapOptions m_options;
    int m_start = mapgeo::openingCell(false);
    int m_explored = 0;
};

// Reads rooms through the room file's look-up position, so the editors'
// position and working record stay as they were.
MapRoomReader gameRoomReader(Game& game);
// The stored name of a room up to its first NUL, or nullopt-like false.
bool readRoomName(Game& game, std::int32_t map, std::int32_t room, std::string& name);

// A build run as the windows run it: the progress window ("Map Builder")
// over the prompter, pending events let through between cells. The window
// opens once the build has run `showAfter`: a build that ends sooner shows
// none.
void buildMapWithProgress(MapGrid& grid, Game& game, Prompter& prompter, std::int32_t map, std::int32_t room,
                          const std::string& name, int startCell, const MapOptions& options,
                          std::chrono::milliseconds showAfter = {});

} // namespace gvt
