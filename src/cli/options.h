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

// The options a parse knows: those that take a value and those that do not.
struct OptionNames {
    std::vector<std::string> withValue;
    std::vector<std::string> flags;
};

// Parses argv[1..]. A value follows its option as the next word or after '=';
// a word after "--" is positional. Returns false with a message on an
// unknown option, a missing or empty value, a value given to a flag and an
// option given twice.
bool parseOptions(int argc, char** argv, const OptionNames& known, Options& out, std::string& error);

// A whole decimal number from `min` to `max`, digits only.
std::optional<unsigned long long> wholeNumber(const std::string& text, unsigned long long min,
                                              unsigned long long max);

} // namespace gvt::cli
