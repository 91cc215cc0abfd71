// The command table against itself: each command's synopsis names exactly
// the options it takes, its example is a command line it accepts, and its
// help fits a terminal.
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace gvt::cli {
namespace {

// Splits at white space only and knows no quoting, so an example in the table cannot hold an
// argument with a space in it.
std::vector<std::string> split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST(CommandTable, EachSynopsisNamesExactlyTheOptionsTheCommandTakes)
{
    for (const Command& c : allCommands()) {
        std::set<std::string> named;
        // The group captures the name without its dashes, the form in which `values` and `flags`
        // list it.
        const std::regex option("--([a-z][a-z-]*)");
        for (std::sregex_iterator it(c.usage.begin(), c.usage.end(), option), end; it != end; ++it)
            named.insert((*it)[1]);
        std::set<std::string> taken(c.values.begin(), c.values.end());
        taken.insert(c.flags.begin(), c.flags.end());
        // Comparing sets catches both an option missing from the synopsis and one named there but
        // not taken.
        EXPECT_EQ(named, taken) << c.name << ": " << c.usage;
        // The space is required when more follows, so that a longer word that merely begins with
        // the command's name does not pass.
        EXPECT_EQ(c.usage.rfind(c.name + (c.usage.size() > c.name.size() ? " " : ""), 0), 0u) << c.usage;
    }
}

TEST(CommandTable, EachExampleIsACommandLineItsCommandAccepts)
{
    for (const Command& c : allCommands()) {
        std::vector<std::string> words = split("gvt-cli " + c.example);
        // The pointers lead into `words`, which must not change from here until parsing is done.
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        Options opts;
        std::string error;
        // Parsing allows the options of all commands; whether they suit this one is left to
        // fitsCommand below.
        ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), allOptionNames(), opts, error))
            << c.example << ": " << error;
        EXPECT_EQ(opts.command, c.name) << c.example;
        EXPECT_TRUE(fitsCommand(opts, c, error)) << c.example << ": " << error;
    }
}

TEST(CommandTable, EveryCommandHasAGroupSummaryExitStatusesAndARun)
{
    std::set<std::string> names;
    for (const Command& c : allCommands()) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " is listed twice";
        EXPECT_NE(c.run, nullptr) << c.name;
        EXPECT_FALSE(c.summary.empty()) << c.name;
        EXPECT_FALSE(c.description.empty()) << c.name;
        std::set<int> codes;
        for (const ExitHelp& e : c.exits)
            codes.insert(e.code);
        // Each command must document all three statuses and no other.
        EXPECT_EQ(codes, (std::set<int>{0, 1, 2})) << c.name;
    }
}

TEST(CommandHelp, EveryLineFitsEightyColumns)
{
    std::vector<std::pair<std::string, std::string>> texts = {{"--help", overviewHelp()}};
    for (const Command& c : allCommands())
        texts.emplace_back(c.name + " --help", commandHelp(c));
    for (const auto& [what, text] : texts) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // An example is a command line to copy whole; nothing else is wider.
            if (line.rfind("  gvt-cli ", 0) == 0)
                continue;
            // One column short of eighty.
            EXPECT_LE(line.size(), 79u) << what << ": " << line;
        }
    }
}

TEST(CommandHelp, SynopsisBreaksBetweenGroupsOnly)
{
    struct Case {
        std::string line;
        std::size_t width;
        std::string wrapped;
    };
    // At width 30 the first 22 characters fit, but the last group would bring the line to 44, so
    // it moves down. A group wider than the limit stays whole, as at width 8, and an unclosed
    // bracket takes in the rest of the line.
    const Case cases[] = {
        {"map MAP ROOM [--small] (--json | --png FILE)", 79, "map MAP ROOM [--small] (--json | --png FILE)"},
        {"map MAP ROOM [--small] (--json | --png FILE)", 30,
         "map MAP ROOM [--small]\n    (--json | --png FILE)"},
        {"a [--b [--c D]] e", 8, "a\n    [--b [--c D]]\n    e"},
        {"unclosed [--b c", 6, "unclosed\n    [--b c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapSynopsis(c.line, 4, c.width), c.wrapped) << c.line;
}

} // namespace
} // namespace gvt::cli
