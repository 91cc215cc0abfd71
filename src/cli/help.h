#pragma once

#include "cli/commands.h"

#include <string>
#include <vector>

namespace gvt::cli {

// "--name ARG", or "--name" for a flag.
std::string optionWords(const OptionHelp& option);
// Every option a command takes, its own first, then the game options.
std::vector<OptionHelp> commandOptions(const Command& command);

// `gvt-cli --help`: every command in its group, and the options they share.
std::string overviewHelp();
// `gvt-cli COMMAND --help`: synopsis, what it does, options, exit status
// and an example.
std::string commandHelp(const Command& command);
// `gvt-cli --version`.
std::string versionText();

// `text` broken into lines of at most `width` columns, each starting with
// `indent` spaces. Words stay whole; a word longer than a line gets a line
// of its own.
std::string wrapText(const std::string& text, std::size_t indent, std::size_t width = 79);
// A command line broken the same way, keeping bracketed groups together;
// lines after the first start with `indent` spaces.
std::string wrapSynopsis(const std::string& line, std::size_t indent, std::size_t width = 79);
// A command line's words, a bracketed or parenthesised group being one word.
std::vector<std::string> synopsisWords(const std::string& line);

} // namespace gvt::cli
