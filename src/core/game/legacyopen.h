#pragma once

#include <string>

namespace gvt {

class Prompter;

// Run before a game file opens: a game file that exists only as a legacy
// ".DAT" is converted beside it (with progress on a large file), and a
// legacy file newer than the game file is warned about. A conversion that
// fails is shown; the open that follows then reports the file as it finds it.
void prepareLegacyGameFile(const std::string& path, Prompter& prompter);

} // namespace gvt
