#pragma once

#include "cli/options.h"

namespace gvt::cli {

// `stat` on a game file that exists only as a legacy ".DAT": prints what the
// legacy file holds and sets the exit code. False when the path is not such a
// file (the game file is read as usual).
bool statLegacyFile(const Options& opts, int& exitCode);

} // namespace gvt::cli
