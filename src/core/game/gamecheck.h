#pragma once

#include <string>
#include <vector>

namespace gvt {

class Settings;

// A deep check of the twelve game files of the game the settings name,
// reading only: one line per problem, "file: what" or "file: record at
// position N: what". Empty when nothing is wrong.
std::vector<std::string> deepCheckGame(Settings& settings);
std::vector<std::string> deepCheckGame(const std::string& gamePath, const std::string& callLetters);

} // namespace gvt
