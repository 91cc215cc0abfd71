#pragma once

#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

// Key 0 of each game file as the game defines it.
std::vector<KeySegment> gameFileKey(FileId id);
// The packed row length, which is each game file's record length.
int gameFileRecordLength(FileId id);
// What is wrong with a game file of this record length and record kind
// (fixed or variable length); empty when it can be used. A game file holds
// fixed-length records of at least its kind's packed row: a file that says
// otherwise would have its rows padded, or its fields cut off, by a write.
// Nor may it hold records longer than the kind's record buffer (every read
// would fail).
std::string gameFileLayoutProblem(FileId id, std::int64_t recordLength, bool variableLength);
// The same, and key 0 must be the kind's: segments at the same offsets and
// of the same lengths, ordering as text or as numbers alike.
std::string gameFileLayoutProblem(FileId id, std::int64_t recordLength, bool variableLength,
                                  const std::vector<KeySegment>& segments);
// Creates an empty game file at `path` (a game file path such as
// ".../wccitem2.dat"); returns the record manager's status.
int createGameFile(RecordManager& rm, const std::string& path, FileId id);

} // namespace gvt
