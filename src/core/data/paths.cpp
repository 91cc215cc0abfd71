/*
 * Builds the settings folder's path from the environment, and folder strings ending in a slash;
 * nothing is created on disk.
 */
#include "core/data/paths.h"

#include <cstdlib>

namespace gvt {

std::filesystem::path defaultConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return std::filesystem::path(xdg) / "gloomvane-vorth";
    // An empty HOME counts as unset, giving ./.config/gloomvane-vorth.
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "gloomvane-vorth";
}

std::string withTrailingSlash(const std::filesystem::path& folder)
{
    std::string s = folder.string();
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

} // namespace gvt
