#pragma once

#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gvt {

class Game;

// Every stored row of one game file, as stored (bytes past the kind's packed
// row included), in the order they were read.
struct FileRows {
    bool read = false;   // false: the file was not asked for, or could not be read
    std::string problem; // why it could not be read
    std::string path;    // the file the rows came from
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> starts; // row i is bytes[starts[i] .. starts[i + 1])

    std::size_t count() const { return starts.size(); }
    std::span<const std::uint8_t> row(std::size_t i) const
    {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
        return {bytes.data() + starts[i], end - starts[i]};
    }
    void add(const std::uint8_t* data, std::size_t length)
    {
        starts.push_back(bytes.size());
        bytes.insert(bytes.end(), data, data + length);
    }
};

// The rows of a whole game, read once, for whole-world checks and
// comparisons. Read-only: nothing here writes a game file.
struct WorldRows {
    std::array<FileRows, FileCount> files;
    // The ability numbers of the ability database; none when there is none.
    std::optional<std::vector<std::int64_t>> abilities;

    const FileRows& of(FileId id) const { return files[static_cast<std::size_t>(id)]; }
    FileRows& of(FileId id) { return files[static_cast<std::size_t>(id)]; }
};

// Reads every row of an open file in key order through `pos`, inside one
// read snapshot; returns the record manager's status (Ok at the end).
int readAllRows(RecordManager& rm, PositionBlock& pos, FileRows& out);

// Reads the files in `which` of the open game through their look-up
// positions (an editor's position and record stay as they were), and the
// game's ability numbers.
WorldRows readGameRows(Game& game, const std::vector<FileId>& which);

// Reads the files in `which` of the game with these call letters in
// `folder`: each from its game file (".DB"), or from its legacy Btrieve
// ".DAT" when no game file is there. A file found in neither form stays
// unread with its problem. Nothing in the folder is written.
WorldRows readFolderRows(const std::filesystem::path& folder, const std::string& callLetters,
                         const std::vector<FileId>& which);

// The call letters of the one game in `folder` (from its file names, game
// or legacy); empty with a problem when there is none, or more than one.
std::string findCallLetters(const std::filesystem::path& folder, std::string& problem);

// All twelve files.
std::vector<FileId> allFiles();

} // namespace gvt
