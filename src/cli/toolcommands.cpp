// The bulk tools and the update file compiler from a terminal.
#include "cli/commands.h"

#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/tools/bulktools.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"

#include <iostream>
#include <optional>

namespace gvt::cli {

namespace {

using Tool = bool (*)(Game&, Prompter&, const ToolHooks&);

// Opens the game as the editor does, runs the tool and closes the game. The
// tool's input boxes take `answers` in order.
int runTool(const Options& opts, CliPrompter& prompter, Tool tool, std::deque<std::string> answers)
{
    auto settings = settingsFor(opts);
    if (!settings)
        return 1;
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

// A whole number the tool takes as it stands; anything else is refused
// before the game is opened, with the range in the message.
std::optional<std::string> numberOption(const Options& opts, const std::string& name, unsigned long long min,
                                        unsigned long long max, const std::string& range)
{
    const auto text = opts.value(name);
    if (text && wholeNumber(*text, min, max))
        return std::to_string(*wholeNumber(*text, min, max));
    std::cerr << "gvt-cli " << opts.command << ": --" << name << " takes a whole number " << range
              << (text ? ", not '" + *text + "'" : std::string()) << "\n";
    return std::nullopt;
}

} // namespace

int cmdNoLimitedItems(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runNoLimitedItems, {});
}

int cmdNoLevelRestrictions(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runNoLevelRestrictions, {});
}

const char* const TimesRange = "from 2 to 20";

int cmdDivideExp(const Options& opts, CliPrompter& prompter)
{
    const auto by = numberOption(opts, "by", 2, 20, TimesRange);
    if (!by)
        return 2;
    return runTool(opts, prompter, runDivideAllExp, {*by});
}

int cmdMultiplyExp(const Options& opts, CliPrompter& prompter)
{
    const auto by = numberOption(opts, "by", 2, 20, TimesRange);
    if (!by)
        return 2;
    // Without --cap the cap prompt takes its default, 0: no cap.
    std::string cap = "0";
    if (opts.value("cap")) {
        const auto c = numberOption(opts, "cap", 0, 4294967295ULL, "from 1 to 4294967295, or 0 for no cap");
        if (!c)
            return 2;
        cap = *c;
    }
    return runTool(opts, prompter, runMultiplyAllExp, {*by, cap});
}

int cmdResetKillTimes(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, runResetLastKilledTimes, {});
}

int cmdCompileUpdate(const Options& opts, CliPrompter& prompter)
{
    return runTool(opts, prompter, compileUpdateFile, {});
}

} // namespace gvt::cli
