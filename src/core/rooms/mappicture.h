#pragma once

#include "core/rooms/mapgrid.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gvt {

// The map as the window draws it: a white drawing area of 657 x 675 pixels
// (323 on the smaller map), the frame round the grid, the exit lines under
// the cells, every visible cell a 9 x 9 box with a black border.
struct MapPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes, row by row

    MapRgb pixel(int x, int y) const;
};

MapPicture drawMap(const MapGrid& grid);

// The picture as a PNG file's bytes.
std::string encodePng(const MapPicture& picture);
// Writes the PNG; false (with `error` set) when the file cannot be written.
bool writePng(const MapPicture& picture, const std::filesystem::path& path, std::string& error);

} // namespace gvt
