#include "cli/cli.h"

#include "cli/cliprompter.h"
#include "cli/commands.h"
#include "cli/options.h"

#include <cstdio>
#include <iostream>

namespace gvt::cli {

namespace {

const char* Usage = "usage: gvt-cli COMMAND [options]\n"
                    "\n"
                    "commands:\n"
                    "  demo DIR [--scale small|full] [--seed N] [--call-letters XX] [--replace]\n"
                    "  check                 open the game as the editor does and report each file\n"
                    "  check --deep          read every game file through and report each damage,\n"
                    "                        one line each (exit 1 when any); writes nothing\n"
                    "  check --references [--kinds LIST] [--json]\n"
                    "                        every reference that names no record, one-way exits and\n"
                    "                        rooms no exit leads to (exit 1 when an error is found)\n"
                    "  diff DIR_A DIR_B [--kinds LIST] [--json]\n"
                    "                        records added, removed and changed between two games\n"
                    "                        (game or legacy .DAT files; exit 1 when they differ)\n"
                    "  dump KIND             every record of a kind as JSON (races, classes, spells,\n"
                    "                        monsters, items, shops, rooms, messages, textblocks,\n"
                    "                        users, actions, bankbooks)\n"
                    "  stat FILE [--json]    record length, page size, record count and keys of a file\n"
                    "  no-limited-items      remove the game limits from all items\n"
                    "  no-level-restrictions remove the level restrictions from all items\n"
                    "  divide-exp --by N     divide every monster's experience by N (2 to 20)\n"
                    "  multiply-exp --by N [--cap C]\n"
                    "                        multiply every monster's experience by N (2 to 20),\n"
                    "                        capped at C (1 to 4294967295; 0 or none: no cap)\n"
                    "  reset-kill-times      reset the monsters' last killed dates and times\n"
                    "  compile-update        compile the update file from the game files\n"
                    "\n"
                    "options of commands that open the game:\n"
                    "  --settings FILE       settings file (default: the editor's own)\n"
                    "  --game DIR            game folder for this run only\n"
                    "  --call-letters XX     call letters for this run only\n"
                    "  --yes                 answer Yes to every question\n"
                    "\n"
                    "  --help                show this text\n"
                    "  --version             show the program's version\n"
                    "\n"
                    "Messages and questions go to standard error. Exit status: 0 done, 1 failed or\n"
                    "declined, 2 wrong command line.\n";

int usageError(const std::string& error, const Command* command)
{
    std::cerr << "gvt-cli: " << error << "\n";
    if (command)
        std::cerr << "usage: gvt-cli " << command->usage << "\n";
    std::cerr << "Try 'gvt-cli --help' for more.\n";
    return 2;
}

} // namespace

int run(int argc, char** argv)
{
    Options opts;
    std::string error;
    if (!parseOptions(argc, argv, allOptionNames(), opts, error))
        return usageError(error, findCommand(opts.command));
    if (opts.flag("help") || opts.command == "help") {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (opts.flag("version")) {
        std::printf("gvt-cli (Gloomvane Vorth) %d.%d.%d\n", GVT_VERSION_MAJOR, GVT_VERSION_MINOR,
                    GVT_VERSION_PATCH);
        return 0;
    }
    if (opts.command.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const Command* cmd = findCommand(opts.command);
    if (!cmd)
        return usageError("unknown command '" + opts.command + "'", nullptr);
    if (!fitsCommand(opts, *cmd, error))
        return usageError(error, cmd);
    CliPrompter prompter;
    prompter.assumeYes = opts.flag("yes");
    return cmd->run(opts, prompter);
}

} // namespace gvt::cli
