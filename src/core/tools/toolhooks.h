#pragma once

#include <functional>
#include <string>

namespace gvt {

// What a long run asks of the program around it. Each hook may be empty (the
// command line has no windows).
struct ToolHooks {
    // Closes the window of that form ("frmItem"), running its closing steps
    // (an editor saves the record it shows). False when the window stays open
    // because it keeps edits it could not save: the run must not start, or
    // the window's next save would undo what the run wrote.
    std::function<bool(const std::string& formName)> closeWindow;
    // Closes every window but the one named; "none" closes them all. False
    // when one of them stays open, as above.
    std::function<bool(const std::string& formName)> unloadAllExcept;
    // Switches the main window off while a run works on the files, and on
    // again when it ends.
    std::function<void(bool enabled)> enableMainWindow;
};

} // namespace gvt
