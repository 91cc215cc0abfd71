#pragma once

#include <string>

namespace gvt::docs {

// The manual pages, in roff (man macros), from the same tables as the
// programs' own --help. `date` is the page's date, e.g. "2026-12-18".
std::string cliManPage(const std::string& date);
std::string editorManPage(const std::string& date);
// The bash completion of gvt-cli: commands, kinds, options and their
// values, files and folders.
std::string cliBashCompletion();

} // namespace gvt::docs
