#pragma once

#include "core/base/outcome.h"
#include "core/game/datfile.h"

#include <string>

namespace gvt {

class Prompter;

// Run before a game file opens: a game file that exists only as a legacy
// ".DAT" is converted beside it (with progress on a large file), and a
// legacy file newer than the game file is warned about. The outcome holds
// the warnings and a conversion that failed, for the open to show; the open
// that follows then reports the file as it finds it. The progress window
// goes to `progressTo`, which is told nothing else.
// The value is what is wrong with a game file just converted, for the open
// to keep as the file's problem ("converted from WCCMSG2.DAT, but its header
// counts 6000 records, and 5986 were found"); empty when nothing is.
// A legacy file whose records or key 0 are not those of a game file of kind
// `file` is not converted: the open would refuse the game file made of it.
Result<std::string> prepareLegacyGameFile(const std::string& path, FileId file, Prompter& progressTo);

} // namespace gvt
