#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gvt::cli {

// Parsed command line: the command, its positional words and its --options.
struct Options {
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> values; // --name value
    std::vector<std::string> flags;            // --name without a value

    bool flag(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
};

// Options that take a value are named in `withValue`. Returns false with a
// message on a malformed line.
bool parseOptions(int argc, char** argv, const std::vector<std::string>& withValue, Options& out,
                  std::string& error);

} // namespace gvt::cli
