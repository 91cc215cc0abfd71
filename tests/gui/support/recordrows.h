#pragma once

#include "core/game/datfile.h"
#include "core/records/recordlayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gvt {
class Game;
class WorkingRecord;
} // namespace gvt

namespace gvt::test {

using Row = std::vector<std::uint8_t>;

// A record's stored row, read through the game's own file by its number;
// empty when it cannot be read.
Row storedRow(Game& game, FileId file, std::int32_t number);
// Changes a record in the file, as another program would; false on failure.
bool changeRecord(Game& game, FileId file, std::int32_t number,
                  const std::function<void(WorkingRecord&)>& change);
// Inserts a copy of the file's first record changed by `change`.
bool insertRecord(Game& game, FileId file, const std::function<void(WorkingRecord&)>& change);
bool deleteRecord(Game& game, FileId file, std::int32_t number);
// Every record number of the file in key order.
std::vector<std::int32_t> recordNumbers(Game& game, FileId file);

std::int32_t fieldOf(RecordKind kind, const Row& row, const std::string& field);
std::string textOf(RecordKind kind, const Row& row, const std::string& field);
// The row as an editor writes it back when nothing was typed: each text
// field as shown (up to its first NUL), then one NUL and spaces; the
// `trimmed` fields lose their trailing spaces first, `typed` ones keep them.
Row normalized(RecordKind kind, const Row& row, const std::vector<std::string>& trimmed,
               const std::vector<std::string>& typed = {});

} // namespace gvt::test
