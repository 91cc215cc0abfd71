#pragma once

#include "core/game/datfile.h"

#include <filesystem>
#include <map>
#include <string>

namespace gvt {
class Game;
} // namespace gvt

namespace gvt::test {

// Gives every record of every open game file the bytes real game files
// hold where no field names them: after each text's terminator NULs, the
// tail of an older and longer text, or bytes of no meaning; a date killed
// of month 13 or 0 and a time killed of 60 or 62 seconds. Key bytes stay as
// they are. Written through the record manager alone: no notice, no undo.
void roughenGameFiles(Game& game);

// Every byte of every game file of the open game, by file.
std::map<FileId, std::string> gameFileBytes(Game& game);
// PRAGMA data_version of each game file, as one other connection sees it.
class DataVersions {
  public:
    explicit DataVersions(Game& game);
    ~DataVersions();
    DataVersions(const DataVersions&) = delete;
    DataVersions& operator=(const DataVersions&) = delete;
    // The files whose version moved since this was made, by kind word.
    std::string moved();

  private:
    struct Files;
    Files* m_files;
};

} // namespace gvt::test
