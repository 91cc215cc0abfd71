#pragma once

#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

#include <string>
#include <vector>

namespace gvt {

// Key 0 of each game file as the game defines it.
std::vector<KeySegment> gameFileKey(FileId id);
// The packed row length, which is each game file's record length.
int gameFileRecordLength(FileId id);
// Creates an empty game file at `path` (a game file path such as
// ".../wccitem2.dat"); returns the record manager's status.
int createGameFile(RecordManager& rm, const std::string& path, FileId id);

} // namespace gvt
