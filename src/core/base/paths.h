#pragma once

#include <filesystem>
#include <string>

namespace gvt {

// The user's configuration folder of the program:
// $XDG_CONFIG_HOME/gloomvane-vorth, else ~/.config/gloomvane-vorth.
std::filesystem::path defaultConfigFolder();

// The folder with a trailing '/'.
std::string withTrailingSlash(const std::filesystem::path& folder);

} // namespace gvt
