#pragma once

#include "core/game/datfile.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gvt {

class Game;
class Prompter;
struct ToolHooks;

// A game file copied into the update file, in copying order.
struct UpdateSource {
    FileId file;
    std::int32_t kind;        // the update record's Kind
    std::uint32_t dataLength; // the data length of its fetches
    int progressAfter;        // added to the bar after the file; -1 sets it to 100
};
std::span<const UpdateSource> updateSources();

// The update record: Sequence (4), Kind (4), Data (2024).
constexpr std::uint32_t UpdateRecordLength = 2032;
constexpr std::uint32_t UpdateDataLength = 2024;

// The create layout of the update file: one autoincrement key on
// Sequence.
std::vector<std::uint8_t> updateFileDefinition();

// Builds "w" + call letters + "upda2.dat" in the open game's folder (not the
// one the settings may name since) from the ten
// game files (users and bankbooks are not copied) after the Yes/No question.
// It is built under a temporary name and replaces the old update file only
// when every file was copied to its end; a stop, a failed create or any
// failure keeps the old file. True when the new file is in place.
bool compileUpdateFile(Game& game, Prompter& prompter, const ToolHooks& hooks);

} // namespace gvt
