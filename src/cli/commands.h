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
    // The command's line after "gvt-cli ", for its usage message.
    std::string usage;
    // The positional words it takes, and its options with and without a value.
    std::size_t positionals = 0;
    std::vector<std::string> values;
    std::vector<std::string> flags;
    // Takes `positionals` or more positional words.
    bool morePositionals = false;
};

// The options of every command that opens the game: --settings, --game,
// --call-letters and --yes, with `more` of its own.
std::vector<std::string> gameValueOptions(std::vector<std::string> more = {});
std::vector<std::string> gameFlags();

// Every option any command knows, for parsing before the command is known.
OptionNames allOptionNames();
const Command* findCommand(const std::string& name);
// Registers a command; used by each command's file through a static object.
void registerCommand(Command command);
// Whether the parsed line fits the command; otherwise a message for it.
bool fitsCommand(const Options& opts, const Command& command, std::string& error);

// The settings of a run: --settings FILE or the editor's own file, with the
// --game and --call-letters overrides applied. Null, with a message on
// standard error, when an explicit settings file's folder does not exist.
// A settings path that is not a regular file is reported there too, and the
// run goes on with the defaults.
std::unique_ptr<Settings> settingsFor(const Options& opts);

} // namespace gvt::cli
