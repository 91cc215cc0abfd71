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
                    "  dump KIND             every record of a kind as JSON (races, classes, spells,\n"
                    "                        monsters, items, shops, rooms, messages, textblocks,\n"
                    "                        users, actions, bankbooks)\n"
                    "  stat FILE [--json]    record length, page size, record count and keys of a file\n"
                    "  no-limited-items      remove the game limits from all items\n"
                    "  no-level-restrictions remove the level restrictions from all items\n"
                    "  divide-exp --by N     divide every monster's experience by N (2-20)\n"
                    "  multiply-exp --by N [--cap C]\n"
                    "                        multiply every monster's experience by N (2-20), capped\n"
                    "  reset-kill-times      reset the monsters' last killed dates and times\n"
                    "  compile-update        compile the update file from the game files\n"
                    "\n"
                    "options of commands that open the game:\n"
                    "  --settings FILE       settings file (default: the editor's own)\n"
                    "  --game DIR            game folder for this run only\n"
                    "  --call-letters XX     call letters for this run only\n"
                    "  --yes                 answer Yes to every question\n";

} // namespace

int run(int argc, char** argv)
{
    Options opts;
    std::string error;
    if (!parseOptions(argc, argv, valueOptions(), opts, error)) {
        std::fprintf(stderr, "gvt-cli: %s\n", error.c_str());
        return 2;
    }
    if (opts.command.empty() || opts.command == "help" || opts.flag("help")) {
        std::fputs(Usage, opts.command.empty() ? stderr : stdout);
        return opts.command.empty() ? 2 : 0;
    }
    CliPrompter prompter;
    prompter.assumeYes = opts.flag("yes");
    const Command* cmd = findCommand(opts.command);
    if (!cmd) {
        std::fprintf(stderr, "gvt-cli: unknown command '%s'\n\n%s", opts.command.c_str(), Usage);
        return 2;
    }
    return cmd->run(opts, prompter);
}

} // namespace gvt::cli
