// The bulk tools and the update file compiler from a terminal.
#include "cli/commands.h"

#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/tools/bulktools.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"

#include <iostream>

namespace gvt::cli {

namespace {

using Tool = bool (*)(Game&, Prompter&, const ToolHooks&);

// Opens the game as the editor does, runs the tool and closes the game. The
// tool's input boxes take `answers` in order.
int runTool(const Options& opts, CliPrompter& prompter, Tool tool, std::deque<std::string> answers)
{
    if (!opts.positional.empty()) {
        std::cerr << "gvt-cli " << opts.command << ": unexpected argument '" << opts.positional[0] << "'\n";
        return 2;
    }
    auto settings = settingsFor(opts);
    if (!settings->fileExists())
        settings->createDefaults();
    Game game(*settings, prompter);
    // Every game file is tried, as "Continue Loading?" answered Yes does; the
    // tool's own questions get the answers the command line asked for.
    const bool yes = prompter.assumeYes;
    prompter.assumeYes = true;
    game.openAll();
    prompter.assumeYes = yes;
    prompter.inputAnswers = std::move(answers);
    const bool completed = tool(game, prompter, ToolHooks{});
    game.closeAll();
    return completed ? 0 : 1;
}

// The answer of a prompt that has no default on the command line.
bool required(const Options& opts, const std::string& name, const char* usage)
{
    if (opts.value(name))
        return true;
    std::cerr << "usage: gvt-cli " << usage << "\n";
    return false;
}

int noLimitedItems(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runNoLimitedItems, {});
}

int noLevelRestrictions(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runNoLevelRestrictions, {});
}

int divideExp(const Options& opts, CliPrompter& prompter)
{
    if (!required(opts, "by", "divide-exp --by N"))
        return 2;
    return runTool(opts, prompter, runDivideAllExp, {*opts.value("by")});
}

int multiplyExp(const Options& opts, CliPrompter& prompter)
{
    if (!required(opts, "by", "multiply-exp --by N [--cap C]"))
        return 2;
    // Without --cap the cap prompt takes its default, 0: no cap.
    return runTool(opts, prompter, runMultiplyAllExp, {*opts.value("by"), opts.value("cap").value_or("0")});
}

int resetKillTimes(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runResetLastKilledTimes, {});
}

int compileUpdate(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, compileUpdateFile, {});
}

const bool registered = [] {
    registerCommand({"no-limited-items", noLimitedItems});
    registerCommand({"no-level-restrictions", noLevelRestrictions});
    registerCommand({"divide-exp", divideExp});
    registerCommand({"multiply-exp", multiplyExp});
    registerCommand({"reset-kill-times", resetKillTimes});
    registerCommand({"compile-update", compileUpdate});
    return true;
}();

} // namespace

} // namespace gvt::cli
