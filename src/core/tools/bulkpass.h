#pragma once

#include "core/game/datfile.h"

#include <functional>
#include <string>

namespace gvt {

class Game;
class Prompter;
class WorkingRecord;
struct ToolHooks;

// One pass of a bulk tool over every record of a game file, in key order.
struct BulkPass {
    FileId file = FileId::Item;
    // The editor of that kind, closed before the pass.
    std::string editorForm;
    std::string caption; // progress window title
    std::string label;   // progress window caption label
    // Message prefixes, each followed by the status text. A read after the
    // first shows `firstFailure` with "BGETNEXT" in place of "BGETFIRST".
    std::string firstFailure;
    std::string updateFailure;
    std::string endMessage;
    // Changes the working record; false passes the record over unwritten.
    std::function<bool(WorkingRecord&)> change;
};

// Runs the pass after the tool's questions were answered Yes: closes the
// editor, shows the progress window with the main window off, rewrites every
// record and ends with the end message. The whole pass is one transaction:
// any failure shows its message and leaves the file as it was. The progress
// window closes and the main window is switched on again however the pass
// ends. True when every record was written.
bool runBulkPass(Game& game, Prompter& prompter, const ToolHooks& hooks, const BulkPass& pass);

} // namespace gvt
