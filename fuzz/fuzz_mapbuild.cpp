// A map built over rooms of arbitrary exits (numbers, exit types, map
// changes from a damaged or hand-edited room file) and, now and then, drawn
// and encoded as PNG: the build ends, reads each room a bounded number of
// times, keeps every cell and line inside the picture, and the picture has
// the size of its map.
#include "core/rooms/mapgrid.h"
#include "core/rooms/mappicture.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

namespace {

[[noreturn]] void fail()
{
    __builtin_trap();
}

// Reads the input front to back; past its end every value is 0.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_at >= m_size; }
    std::uint8_t u8() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::int16_t i16()
    {
        const auto lo = u8();
        return static_cast<std::int16_t>(lo | (u8() << 8));
    }
    // Mostly small numbers, so exits meet the rooms the input holds; a
    // marker byte brings in any 32-bit value.
    std::int32_t number()
    {
        const std::uint8_t first = u8();
        if (first != 0xFF)
            return static_cast<std::int8_t>(first);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

bool inside(const gvt::MapPoint& p, int width, int height)
{
    return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    const std::uint8_t flags = in.u8();
    gvt::MapOptions options;
    options.smallMap = flags & 1;
    options.noColors = flags & 2;
    options.followMapChanges = flags & 4;
    // Drawing and encoding a whole picture is by far the slow part: only
    // one input in four is drawn, and half of those encoded.
    const bool draw = (flags & 0x18) == 0x18;
    const bool encode = draw && (flags & 0x20);
    const int startCell = static_cast<std::uint16_t>(in.i16()) % gvt::mapgeo::Cells;

    std::map<std::pair<std::int32_t, std::int32_t>, gvt::MapRoomExits> rooms;
    std::pair<std::int32_t, std::int32_t> first{1, 1};
    while (!in.done() && rooms.size() < 512) {
        const std::int32_t map = in.number();
        const std::int32_t room = in.number();
        gvt::MapRoomExits exits;
        for (std::size_t d = 0; d < exits.exit.size(); ++d) {
            exits.exit[d] = in.number();
            exits.type[d] = in.number();
            exits.para1[d] = in.number();
        }
        if (rooms.empty())
            first = {map, room};
        rooms[{map, room}] = exits;
    }

    std::map<std::pair<std::int32_t, std::int32_t>, int> reads;
    const gvt::MapRoomReader reader = [&](std::int32_t map, std::int32_t room, gvt::MapRoomExits& out) {
        // A cell is explored once: no room can be read more often than there are cells.
        if (++reads[{map, room}] > gvt::mapgeo::Cells)
            fail();
        const auto it = rooms.find({map, room});
        if (it == rooms.end())
            return false;
        out = it->second;
        return true;
    };

    gvt::MapGrid grid;
    grid.build(reader, first.first, first.second, "Start", startCell, options);
    if (grid.explored() < 0 || grid.explored() > gvt::mapgeo::Cells)
        fail();
    const int last = gvt::mapgeo::lastCell(options.smallMap);
    for (int c = last + 1; c < gvt::mapgeo::Cells; ++c)
        if (grid.cell(c).holdsRoom())
            fail(); // a room placed beyond the map in use

    const int height = gvt::mapgeo::height(options.smallMap);
    for (const gvt::MapLine& line : grid.lines())
        if (!inside(line.from, gvt::mapgeo::Width, height) || !inside(line.to, gvt::mapgeo::Width, height))
            fail();
    if (!draw)
        return 0;
    const gvt::MapPicture picture = gvt::drawMap(grid);
    if (picture.width != gvt::mapgeo::Width || picture.height != height ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(height) * 3)
        fail();
    if (!encode)
        return 0;
    const std::string png = gvt::encodePng(picture);
    if (png.size() < 8 || std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        fail();
    return 0;
}
