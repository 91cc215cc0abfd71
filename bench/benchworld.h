#pragma once

#include <filesystem>
#include <string>

namespace gvt::bench {

// The full-size demo world, written once per run into a temporary folder
// (with "/" at the end), and its settings file.
const std::string& worldFolder();
std::filesystem::path settingsFile();

// The game file of a suffix ("item2.dat") as the record manager stores it.
std::string storedFile(const std::string& suffix);

} // namespace gvt::bench
