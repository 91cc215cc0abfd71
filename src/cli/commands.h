#pragma once

#include "cli/cliprompter.h"
#include "cli/options.h"

#include <memory>
#include <string>
#include <vector>

namespace gvt {
class Game;
class Settings;
} // namespace gvt

namespace gvt::cli {

using RunCommand = int (*)(const Options&, CliPrompter&);

// One option of a command: "--name ARG" (no ARG for a flag) and what it does.
struct OptionHelp {
    std::string name;
    std::string arg;
    std::string text;
};

// One exit status of a command and when it is given.
struct ExitHelp {
    int code = 0;
    std::string text;
};

// The groups of the overview, in the order it shows them.
enum class CommandGroup { Game, Tools, Exchange, MapsAndText, LegacyFiles };

// The word completion offers for a command's positional words.
enum class PositionalKind { None, Folder, File, FileOrFolder, DumpKind, Number };

// A command of gvt-cli: how it runs, what it takes and its help. The command
// table (commandtable.cpp) is the one list of them; the overview, each
// command's help, the manual page and the shell completion are made from it.
struct Command {
    std::string name;
    RunCommand run = nullptr;
    CommandGroup group = CommandGroup::Game;
    // One line for the overview.
    std::string summary;
    // The command's line after "gvt-cli ", for its usage message.
    std::string usage;
    // What it does, a paragraph or two (blank lines between paragraphs).
    std::string description;
    // The positional words it takes; `morePositionals`: that many or more.
    std::size_t positionals = 0;
    bool morePositionals = false;
    PositionalKind positionalKind = PositionalKind::None;
    // Its own options; a command that opens the game takes the game options
    // (gameOptions()) too.
    std::vector<OptionHelp> options;
    bool opensGame = false;
    std::vector<ExitHelp> exits;
    // One command line that runs it, after "gvt-cli ".
    std::string example;

    // Derived from `options` (and the game options): the names that take a
    // value and those that do not.
    std::vector<std::string> values;
    std::vector<std::string> flags;
};

// --settings, --game, --call-letters and --yes.
const std::vector<OptionHelp>& gameOptions();
// The caption of a group in the overview ("Game", "Tools", ...).
const char* groupCaption(CommandGroup group);

// Every command, in the overview's order.
const std::vector<Command>& allCommands();
// Every option any command knows, for parsing before the command is known.
OptionNames allOptionNames();
const Command* findCommand(const std::string& name);
// Whether the parsed line fits the command; otherwise a message for it.
bool fitsCommand(const Options& opts, const Command& command, std::string& error);

// The settings of a run: --settings FILE or the editor's own file, with the
// --game and --call-letters overrides applied. Null, with a message on
// standard error, when an explicit settings file's folder does not exist.
// A settings path that is not a regular file is reported there too, and the
// run goes on with the defaults.
std::unique_ptr<Settings> settingsFor(const Options& opts);

// The commands' runs, each in the file of its subject.
int cmdDemo(const Options&, CliPrompter&);
int cmdCheck(const Options&, CliPrompter&);
int cmdDump(const Options&, CliPrompter&);
int cmdStat(const Options&, CliPrompter&);
int cmdNoLimitedItems(const Options&, CliPrompter&);
int cmdNoLevelRestrictions(const Options&, CliPrompter&);
int cmdDivideExp(const Options&, CliPrompter&);
int cmdMultiplyExp(const Options&, CliPrompter&);
int cmdResetKillTimes(const Options&, CliPrompter&);
int cmdCompileUpdate(const Options&, CliPrompter&);
int cmdExport(const Options&, CliPrompter&);
int cmdImport(const Options&, CliPrompter&);
int cmdDelete(const Options&, CliPrompter&);
int cmdMap(const Options&, CliPrompter&);
int cmdRenderText(const Options&, CliPrompter&);
int cmdConvert(const Options&, CliPrompter&);
int cmdDiff(const Options&, CliPrompter&);

} // namespace gvt::cli
