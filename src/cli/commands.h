#pragma once

#include "cli/cliprompter.h"
#include "cli/options.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gvt {
class Game;
class Settings;
} // namespace gvt

namespace gvt::cli {

struct Command {
    std::string name;
    std::function<int(const Options&, CliPrompter&)> run;
};

// Options that take a value, for every command.
const std::vector<std::string>& valueOptions();
const Command* findCommand(const std::string& name);
// Registers a command; used by each command's file through a static object.
void registerCommand(Command command);

// The settings of a run: --settings FILE or the editor's own file, with the
// --game and --call-letters overrides applied.
std::unique_ptr<Settings> settingsFor(const Options& opts);

} // namespace gvt::cli
