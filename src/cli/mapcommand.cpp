// map: the map of the rooms around a room, as JSON or as the picture the
// map window draws.
#include "cli/commands.h"

#include "core/game/game.h"
#include "core/rooms/mapgrid.h"
#include "core/rooms/mappicture.h"
#include "core/settings/settings.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace gvt::cli {

namespace {

// Takes a decimal 32-bit integer with an optional minus, and nothing around it. For "12a" parsing
// stops before the end, and 2147483648 is out of range, so both give no value.
std::optional<std::int32_t> roomNumber(const std::string& text)
{
    std::int32_t n = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return n;
}

std::string quoted(const std::string& utf8)
{
    std::string out = "\"";
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

// Lists the cells that are not white, then the lines between points. Because white cells are left
// out, a reader must go by the "cell" number and not by the position in the array.
std::string mapJson(const MapGrid& grid, std::int32_t map, std::int32_t room)
{
    // The small map has its own height and last cell, so this choice sets both the reported size
    // and how far the loop below runs.
    const bool small = grid.options().smallMap;
    std::string out = "{\n  \"map\": " + std::to_string(map) + ", \"room\": " + std::to_string(room) +
                      ", \"small\": " + (small ? "true" : "false") +
                      ", \"startCell\": " + std::to_string(grid.startCell()) +
                      ", \"width\": " + std::to_string(mapgeo::Width) +
                      ", \"height\": " + std::to_string(mapgeo::height(small)) + ",\n  \"cells\": [";
    bool first = true;
    for (int c = 0; c <= mapgeo::lastCell(small); ++c) {
        const MapCell& cell = grid.cell(c);
        if (cell.colour == MapColour::White)
            continue;
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"cell\": " + std::to_string(c) + ", \"colour\": \"" + colourName(cell.colour) +
               "\", \"label\": " + quoted(cell.label) + ", \"map\": " + std::to_string(cell.map) +
               ", \"room\": " + std::to_string(cell.room) + "}";
    }
    // An empty list closes on the same line as its opening bracket, a filled one on a new line.
    // The flag is then reset for the second list.
    out += first ? "],\n  \"lines\": [" : "\n  ],\n  \"lines\": [";
    first = true;
    for (const MapLine& l : grid.lines()) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += "{\"from\": [" + std::to_string(l.from.x) + ", " + std::to_string(l.from.y) + "], \"to\": [" +
               std::to_string(l.to.x) + ", " + std::to_string(l.to.y) + "], \"rgb\": [" +
               std::to_string(l.rgb.r) + ", " + std::to_string(l.rgb.g) + ", " + std::to_string(l.rgb.b) +
               "]}";
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

} // namespace

// Checks the arguments, opens the game, builds the grid from its rooms, closes the game and only
// then writes the result. Wrong arguments return 2 before any file is opened.
int cmdMap(const Options& opts, CliPrompter& prompter)
{
    const auto map = roomNumber(opts.positional[0]);
    const auto room = roomNumber(opts.positional[1]);
    if (!map || !room) {
        std::cerr << "gvt-cli: MAP and ROOM are whole numbers from -2147483648 to 2147483647\n";
        return 2;
    }
    const auto png = opts.value("png");
    // Equal means both were given or neither was; either way there is no single output to choose.
    if (opts.flag("json") == png.has_value()) {
        std::cerr << "gvt-cli: map takes one of --json and --png FILE\n";
        return 2;
    }
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
    Game game(*settings, prompter);
    prompter.assumeYes = true;
    game.openAll();
    if (!game.isOpen(FileId::Room)) {
        std::cerr << "gvt-cli: " << game.file(FileId::Room).path << " could not be opened; no map is drawn\n";
        game.closeAll();
        return 1;
    }
    // Reading the name also proves that the starting room exists, and the name is then handed to
    // the grid.
    std::string name;
    if (!readRoomName(game, *map, *room, name)) {
        std::cerr << "gvt-cli: there is no room " << *room << " on map " << *map << "\n";
        game.closeAll();
        return 1;
    }
    MapOptions options;
    options.smallMap = opts.flag("small");
    options.noColors = opts.flag("no-colors");
    options.followMapChanges = opts.flag("follow-map-changes");
    MapGrid grid;
    // The grid reads rooms through the open game, so it must be built before closeAll. Afterwards
    // both outputs work from the grid alone.
    grid.build(gameRoomReader(game), *map, *room, name, mapgeo::openingCell(options.smallMap), options);
    game.closeAll();
    // A picture goes to its file and leaves standard output empty.
    if (png) {
        std::string error;
        if (!writePng(drawMap(grid), *png, error)) {
            std::cerr << "gvt-cli: " << error << "\n";
            return 1;
        }
        return 0;
    }
    std::cout << mapJson(grid, *map, *room);
    return 0;
}

} // namespace gvt::cli
