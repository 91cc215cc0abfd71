/*
 * Lays rooms out on a 41 x 41 grid by following exits from a starting room, and reads those rooms
 * from the room file while reporting progress. build clears the grid, explores the start, then
 * keeps taking the lowest waiting cell; explore reads a room and passes its exits to place, which
 * draws the line and returns the neighbour cell to fill in, or -1. Within a build a cell's state
 * goes from free to waiting to explored and never back, which is what ends the walk. Visits are
 * tracked by cell, not by room, so one room can stand in several cells.
 */
#include "core/rooms/mapgrid.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/rooms/mapdirections.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>

namespace gvt {

MapRgb rgbOf(MapColour colour)
{
    switch (colour) {
    case MapColour::White:
        return {255, 255, 255};
    case MapColour::Black:
        return {0, 0, 0};
    case MapColour::Green:
        return {0, 255, 0};
    case MapColour::Yellow:
        return {255, 255, 0};
    case MapColour::Cyan:
        return {0, 255, 255};
    case MapColour::Red:
        return {255, 0, 0};
    }
    return {};
}

const char* colourName(MapColour colour)
{
    switch (colour) {
    case MapColour::White:
        return "white";
    case MapColour::Black:
        return "black";
    case MapColour::Green:
        return "green";
    case MapColour::Yellow:
        return "yellow";
    case MapColour::Cyan:
        return "cyan";
    case MapColour::Red:
        return "red";
    }
    return "";
}

int mapgeo::cellAt(int x, int y, bool small)
{
    const int dx = x - Left, dy = y - Top;
    // The negative test must come first: -3 % 16 is -3 and -3 / 16 is 0 in C++, so a point left of
    // the grid would otherwise count as column 0. The remainder test rejects the 7-pixel gaps
    // between cells.
    if (dx < 0 || dy < 0 || dx % Pitch >= CellSize || dy % Pitch >= CellSize)
        return -1;
    const int col = dx / Pitch, row = dy / Pitch;
    // 778 / 41 is 18, so the smaller map accepts rows 0 to 18.
    if (col >= Side || row > lastCell(small) / Side)
        return -1;
    return row * Side + col;
}

int linePaletteIndex(int exitType)
{
    switch (exitType) {
    case 2:
    case 3:
    case 4:
        return 10;
    case 5:
    case 12:
        return 11;
    case 6:
        return 5;
    case 7:
    case 11:
        return 9;
    case 8:
        return 13;
    case 9:
    case 24:
        return 12;
    case 10:
        return 14;
    case 13:
    case 14:
    case 15:
    case 20:
    case 23:
        return 4;
    case 16:
        return 8;
    default:
        return 0;
    }
}

MapRgb paletteRgb(int index)
{
    static constexpr MapRgb palette[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                           {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                           {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                           {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    // An index outside 0 to 15 gives black instead of reading past the table.
    return index < 0 || index > 15 ? palette[0] : palette[index];
}

namespace {

// Neighbour offsets by direction code.
constexpr int kOffset[8] = {-41, 41, 1, -1, -40, -42, 42, 40};
// These four tables tell which grid edges a direction moves towards; a diagonal is in two of them.
// Without the edge test in place, an east exit from column 40 would wrap to column 0 of the next
// row.
constexpr bool kNorth[8] = {true, false, false, false, true, true, false, false};
constexpr bool kSouth[8] = {false, true, false, false, false, false, true, true};
constexpr bool kEast[8] = {false, false, true, false, true, false, true, false};
constexpr bool kWest[8] = {false, false, false, true, false, true, false, true};

std::string roomLabel(std::int32_t map, std::int32_t room)
{
    return "Map " + std::to_string(map) + " Room " + std::to_string(room);
}

} // namespace

MapGrid::MapGrid() = default;

void MapGrid::setWhiteCellsHidden(bool hidden)
{
    // Visibility is worked out afresh from the colour, so false shows all cells again. build
    // resets the cells to visible, so hiding has to be applied again after it.
    for (MapCell& c : m_cells)
        c.visible = !(hidden && c.colour == MapColour::White);
}

// Returns the cell the caller should fill with the neighbour room, or -1 when there is nothing to
// place. An up or down exit only recolours the room's own cell; the other directions can add a
// line even when -1 is returned.
int MapGrid::place(int cell, int direction, int exitType)
{
    MapCell& here = at(cell);
    if (direction == mapdir::Up || direction == mapdir::Down) {
        if (m_options.noColors)
            return -1;
        const bool up = direction == mapdir::Up;
        // White occurs here for the starting cell, which build colours only at the end. A second
        // vertical exit of the other kind turns green or yellow into cyan.
        if (here.colour == MapColour::Black || here.colour == MapColour::White)
            here.colour = up ? MapColour::Green : MapColour::Yellow;
        else if (here.colour == (up ? MapColour::Yellow : MapColour::Green))
            here.colour = MapColour::Cyan;
        return -1;
    }
    if (direction < 0 || direction > 7)
        return -1;
    const auto d = static_cast<std::size_t>(direction);
    const int row = cell / mapgeo::Side, col = cell % mapgeo::Side;
    // First cell of the bottom row: 1680 - 40 = 1640 on the big map, 778 - 40 = 738 on the smaller
    // one.
    const int lastRowStart = mapgeo::lastCell(m_options.smallMap) - (mapgeo::Side - 1);
    if ((kNorth[d] && row == 0) || (kSouth[d] && cell >= lastRowStart) ||
        (kEast[d] && col == mapgeo::Side - 1) || (kWest[d] && col == 0))
        return -1;
    const int target = cell + kOffset[d];

    // Adding 4 gives the middle pixel of a 9-pixel cell.
    const int cx = mapgeo::cellX(cell) + 4, cy = mapgeo::cellY(cell) + 4;
    const int tx = mapgeo::cellX(target) + 4, ty = mapgeo::cellY(target) + 4;
    MapPoint to;
    // Each room draws only its half, so a connection can show a different colour on either side.
    // From cell 0, centre (8, 20), the south half ends at y = 28 + 1 = 29, and the north half from
    // cell 41 ends at 28, so the two meet.
    if (direction == 0)
        to = {tx, (cy + ty) / 2};
    else if (direction == 1)
        to = {tx, (cy + ty) / 2 + 1};
    else if (direction == 2 || direction == 3)
        to = {(cx + tx) / 2, ty};
    else
        to = {(cx + tx) / 2, (cy + ty) / 2};
    const int index = m_options.noColors ? 0 : linePaletteIndex(exitType);
    m_lines.push_back({{cx, cy}, to, index, paletteRgb(index)});

    MapCell& there = at(target);
    // The line is already stored by now, so an exit into an explored cell or an unfollowed map
    // change still shows. An explored cell keeps its room; one that is still waiting may be given
    // another.
    if (there.state == 2 || exitType == mapdir::RemoteAction ||
        (exitType == mapdir::MapChange && !m_options.followMapChanges))
        return -1;
    there.colour = MapColour::Black;
    return target;
}

void MapGrid::explore(const MapRoomReader& read, int cell, std::int32_t map, std::int32_t room)
{
    MapRoomExits exits;
    ++m_explored;
    // A room that cannot be read leads nowhere, and is never tried again.
    if (read(map, room, exits)) {
        for (int d = 0; d < mapdir::Count; ++d) {
            const auto k = static_cast<std::size_t>(d);
            if (exits.exit[k] == 0)
                continue;
            const int target = place(cell, d, exits.type[k]);
            if (target < 0)
                continue;
            MapCell& t = at(target);
            // A map change carries its destination map in para1; other exits stay on the current
            // map.
            t.map = exits.type[k] == mapdir::MapChange ? exits.para1[k] : map;
            t.room = exits.exit[k];
            t.label = roomLabel(t.map, t.room);
            // A replaced room leaves the cell waiting, so it is the newest room that gets read
            // there.
            if (t.state == 0)
                t.state = 1;
        }
    }
    // Set even when the read failed; a cell left at 1 would be picked by build again and again. It
    // also keeps later rooms from replacing the starting room.
    at(cell).state = 2;
}

void MapGrid::build(const MapRoomReader& read, std::int32_t map, std::int32_t room, const std::string& name,
                    int startCell, const MapOptions& options,
                    const std::function<void(int cell, const std::string& label)>& events)
{
    // Stored before exploring, because place takes the map size and colour choices from m_options.
    m_options = options;
    const int last = mapgeo::lastCell(options.smallMap);
    if (startCell < 0 || startCell > last)
        startCell = mapgeo::openingCell(options.smallMap);
    m_start = startCell;
    m_cells.fill(MapCell{});
    m_lines.clear();
    m_explored = 0;

    MapCell& start = at(startCell);
    start.label = name + " - " + roomLabel(map, room);
    start.map = map;
    start.room = room;
    explore(read, startCell, map, room);

    // The lowest waiting cell is explored next; cells below the one just
    // explored can have become waiting, so the search starts at 0 each time.
    for (;;) {
        int next = -1;
        for (int c = 0; c < mapgeo::Cells; ++c) {
            if (m_cells[static_cast<std::size_t>(c)].state == 1) {
                next = c;
                break;
            }
        }
        // Each pass turns one waiting cell into an explored one, so the loop ends after at most
        // one pass per cell, even when exits form a circle.
        if (next < 0)
            break;
        const MapCell& n = at(next);
        explore(read, next, n.map, n.room);
        if (events)
            events(next, n.label);
    }
    // Done last so that up and down exits do not recolour it: red replaces any green, yellow or
    // cyan the start was given.
    at(startCell).colour = options.noColors ? MapColour::Black : MapColour::Red;
}

// The returned function keeps a reference to `game`, which must outlive it. On failure it returns
// false before writing to `out`.
MapRoomReader gameRoomReader(Game& game)
{
    struct Fields {
        std::array<int, 10> exit{}, type{}, para1{};
    };
    // Field positions are looked up by name once, on the first call, and shared by later readers;
    // a build may read over a thousand rooms.
    static const Fields fields = [] {
        const RecordLayout& l = layoutOf(RecordKind::Room);
        Fields f;
        for (std::size_t k = 0; k < 10; ++k) {
            const std::string n = " " + std::to_string(k);
            f.exit[k] = l.at("Exit" + n);
            f.type[k] = l.at("Type" + n);
            f.para1[k] = l.at("Para1" + n);
        }
        return f;
    }();
    return [&game](std::int32_t map, std::int32_t room, MapRoomExits& out) {
        int st = status::Ok;
        DatFile& f = game.lookupFile(FileId::Room, &st);
        if (st != status::Ok)
            return false;
        // The key is the map number followed by the room number, four bytes each in the machine's
        // own byte order.
        std::uint8_t key[8];
        std::memcpy(key, &map, 4);
        std::memcpy(key + 4, &room, 4);
        if (f.call(game.recordManager(), op::GetEqual, key, static_cast<int>(sizeof key)) != status::Ok)
            return false;
        const WorkingRecord& rec = game.lookupRecord(FileId::Room);
        for (std::size_t k = 0; k < 10; ++k) {
            out.exit[k] = rec.integer(fields.exit[k]);
            out.type[k] = rec.integer(fields.type[k]);
            out.para1[k] = rec.integer(fields.para1[k]);
        }
        return true;
    };
}

// `name` is left as it was when the room cannot be read.
bool readRoomName(Game& game, std::int32_t map, std::int32_t room, std::string& name)
{
    int st = status::Ok;
    DatFile& f = game.lookupFile(FileId::Room, &st);
    if (st != status::Ok)
        return false;
    std::uint8_t key[8];
    std::memcpy(key, &map, 4);
    std::memcpy(key + 4, &room, 4);
    if (f.call(game.recordManager(), op::GetEqual, key, static_cast<int>(sizeof key)) != status::Ok)
        return false;
    name = bytesToUtf8(cutAtNul(game.lookupRecord(FileId::Room).text("Name")));
    return true;
}

void buildMapWithProgress(MapGrid& grid, Game& game, Prompter& prompter, std::int32_t map, std::int32_t room,
                          const std::string& name, int startCell, const MapOptions& options,
                          std::chrono::milliseconds showAfter)
{
    const int last = mapgeo::lastCell(options.smallMap);
    const auto started = std::chrono::steady_clock::now();
    bool opened = false;
    int shown = 0;
    grid.build(gameRoomReader(game), map, room, name, startCell, options,
               [&](int cell, const std::string& label) {
                   // Checked after each explored cell except the start, which build does not
                   // report. With `showAfter` at zero the window opens at the first report.
                   if (!opened) {
                       if (std::chrono::steady_clock::now() - started < showAfter)
                           return;
                       prompter.progressOpen("Map Builder", "Please wait, \r\nCreating Map...");
                       prompter.progressPanel(1, "Status:");
                       opened = true;
                   }
                   // The walk often jumps back to lower cells, so only a new highest cell moves
                   // the bar, which therefore never runs backwards. Cell 840 of 1680 gives 50
                   // percent.
                   if (cell > shown) {
                       shown = cell;
                       prompter.progressValue(static_cast<int>(static_cast<long>(cell) * 100 / last));
                   }
                   prompter.progressPanel(2, label);
                   // The grid is only partly filled while these events run.
                   prompter.processEvents();
               });
    if (opened)
        prompter.progressClose();
}

} // namespace gvt
