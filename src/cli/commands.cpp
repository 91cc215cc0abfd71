#include "cli/commands.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace gvt::cli {

namespace {
std::vector<Command>& registry()
{
    static std::vector<Command> commands;
    return commands;
}
} // namespace

const std::vector<std::string>& valueOptions()
{
    static const std::vector<std::string> names = {"settings", "game", "call-letters", "scale",
                                                   "seed",     "by",   "cap"};
    return names;
}

void registerCommand(Command command)
{
    registry().push_back(std::move(command));
}

const Command* findCommand(const std::string& name)
{
    const auto& all = registry();
    auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    return it == all.end() ? nullptr : &*it;
}

std::unique_ptr<Settings> settingsFor(const Options& opts)
{
    std::filesystem::path file = opts.value("settings") ? std::filesystem::path(*opts.value("settings"))
                                                        : defaultConfigFolder() / "settings.ini";
    std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto settings =
        std::make_unique<Settings>(file, withTrailingSlash(folder), withTrailingSlash(folder / "demo"));
    if (auto game = opts.value("game"))
        settings->overrideValue("Settings", "WGPath", withTrailingSlash(*game));
    if (auto letters = opts.value("call-letters"))
        settings->overrideValue("Settings", "DatCallLetters", *letters);
    return settings;
}

} // namespace gvt::cli
