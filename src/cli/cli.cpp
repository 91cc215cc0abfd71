/*
 * Takes one gvt-cli call from its arguments to an exit status. The line is parsed against the
 * options of all commands, help and version are answered, and only then is the command looked up,
 * checked against its own options and run with a terminal prompter. A wrong line ends with status
 * 2 and a message on standard error; otherwise the status is the command's own.
 */
#include "cli/cli.h"

#include "cli/cliprompter.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"

#include <cstdio>
#include <iostream>

namespace gvt::cli {

namespace {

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
    // The command may already be known when parsing fails; its usage line is then shown with the
    // error.
    if (!parseOptions(argc, argv, allOptionNames(), opts, error))
        return usageError(error, findCommand(opts.command));
    // "gvt-cli [COMMAND] --help" and "gvt-cli help [COMMAND]".
    const bool helpWord = opts.command == "help";
    if (helpWord || opts.flag("help")) {
        if (helpWord && opts.positional.size() > 1)
            return usageError("unexpected argument '" + opts.positional[1] + "'", nullptr);
        // Both "map --help" and "help map" give the topic "map"; a plain --help gives an empty one
        // and so the overview.
        const std::string topic = !helpWord                 ? opts.command
                                  : opts.positional.empty() ? ""
                                                            : opts.positional[0];
        if (topic.empty()) {
            std::fputs(overviewHelp().c_str(), stdout);
            return 0;
        }
        const Command* about = findCommand(topic);
        if (!about)
            return usageError("unknown command '" + topic + "'", nullptr);
        std::fputs(commandHelp(*about).c_str(), stdout);
        return 0;
    }
    if (opts.flag("version")) {
        std::fputs(versionText().c_str(), stdout);
        return 0;
    }
    // A line without a command is an error, so the overview goes to standard error and standard
    // output stays empty.
    if (opts.command.empty()) {
        std::fputs(overviewHelp().c_str(), stderr);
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
