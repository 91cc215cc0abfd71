#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace gvt {

// Removes from `folder` the temporary files a killed run of this program
// left: names `ours` accepts, regular files of this user, unchanged for
// longer than `age`, and not locked (flock) by a run still going. A run
// holds such a lock on its temporary file for as long as it works on it.
void removeStaleFiles(const std::filesystem::path& folder, const std::function<bool(const std::string&)>& ours,
                      std::chrono::seconds age);

} // namespace gvt
