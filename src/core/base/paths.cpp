#include "core/base/paths.h"

#include <cstdlib>

namespace gvt {

std::filesystem::path defaultConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG rules say.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "gloomvane-vorth";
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
