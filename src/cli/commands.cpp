/*
 * Works on the command table and on what a parsed line says about it: the option names the parser
 * accepts, the command a name stands for, and whether the line fits that command. Parsing accepts
 * the options of all commands together, so fitsCommand() is what refuses an option belonging to
 * another one. settingsFor() then turns the shared options into the settings of the run.
 */
#include "cli/commands.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"

#include <algorithm>
#include <iostream>

namespace gvt::cli {

namespace fs = std::filesystem;

OptionNames allOptionNames()
{
    OptionNames names;
    names.flags = {"help", "version"};
    // Commands share options such as --settings, so a name already in the list is skipped.
    const auto addOnce = [](std::vector<std::string>& to, const std::vector<std::string>& more) {
        for (const auto& n : more)
            if (std::find(to.begin(), to.end(), n) == to.end())
                to.push_back(n);
    };
    for (const auto& c : allCommands()) {
        addOnce(names.withValue, c.values);
        addOnce(names.flags, c.flags);
    }
    return names;
}

// The result points into the command table, so the caller does not own it; an unknown or empty
// name with no entry gives null.
const Command* findCommand(const std::string& name)
{
    const auto& all = allCommands();
    auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    return it == all.end() ? nullptr : &*it;
}

bool fitsCommand(const Options& opts, const Command& command, std::string& error)
{
    const auto takes = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const auto& [name, value] : opts.values) {
        if (!takes(command.values, name)) {
            error = command.name + " has no option --" + name;
            return false;
        }
    }
    for (const auto& name : opts.flags) {
        if (!takes(command.flags, name)) {
            error = command.name + " has no option --" + name;
            return false;
        }
    }
    // With one positional allowed and "a b" given, index 1 names "b", the first word too many.
    if (opts.positional.size() > command.positionals && !command.morePositionals) {
        error = "unexpected argument '" + opts.positional[command.positionals] + "'";
        return false;
    }
    if (opts.positional.size() < command.positionals) {
        error = command.name + " needs more arguments";
        return false;
    }
    return true;
}

std::unique_ptr<Settings> settingsFor(const Options& opts)
{
    // Folders go into the settings file whole, whatever the current folder.
    fs::path file =
        opts.value("settings") ? fs::path(*opts.value("settings")) : defaultConfigFolder() / "settings.ini";
    // Without this a bare file name would have an empty parent, and the folder check below would
    // fail.
    file = fs::absolute(file).lexically_normal();
    const fs::path folder = file.parent_path();
    std::error_code ec;
    // A folder named by the user must exist already; only the default one is created.
    if (opts.value("settings")) {
        if (!fs::is_directory(folder, ec)) {
            std::cerr << "gvt-cli: the folder of the settings file does not exist: " << folder.string()
                      << "\n";
            return nullptr;
        }
    } else {
        fs::create_directories(folder, ec);
    }
    auto settings =
        std::make_unique<Settings>(file, withTrailingSlash(folder), withTrailingSlash(folder / "demo"));
    if (auto problem = settings->problem())
        std::cerr << "gvt-cli: " << *problem << "\n";
    // The overrides come after loading, so they take precedence over what the file says. The game
    // folder is made absolute and gets its trailing slash here.
    if (auto game = opts.value("game"))
        settings->overrideValue("Settings", "WGPath",
                                withTrailingSlash(fs::absolute(*game).lexically_normal()));
    if (auto letters = opts.value("call-letters"))
        settings->overrideValue("Settings", "DatCallLetters", *letters);
    return settings;
}

} // namespace gvt::cli
