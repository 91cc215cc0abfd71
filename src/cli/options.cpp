/*
 * Turns argv into a command, positional words and named options in one pass, and answers lookups
 * on the result. The caller supplies the accepted names, split into those with a value and plain
 * flags. Parsing stops at the first error, which leaves the result half filled, so it should be
 * used only after a return of true. Lookups made during the parse also find repeated options, so
 * the result must start out empty.
 */
#include "cli/options.h"

#include <algorithm>

namespace gvt::cli {

namespace {
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

bool Options::flag(const std::string& name) const
{
    return contains(flags, name);
}

std::optional<std::string> Options::value(const std::string& name) const
{
    auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool parseOptions(int argc, char** argv, const OptionNames& known, Options& out, std::string& error)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" counts as a plain word. The first plain word is the command, the later ones
        // are positional.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            if (out.command.empty())
                out.command = a;
            else
                out.positional.push_back(a);
            continue;
        }
        // Single-dash words are refused, negative numbers included, so those go after "--", as in
        // "map --json -- 1 -5".
        if (a[1] != '-') {
            error = "unknown option '" + a + "'";
            return false;
        }
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        // Only the first '=' splits: "--a=b=c" gives the value "b=c".
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (out.flag(name) || out.values.count(name)) {
            error = "option --" + name + " is given twice";
            return false;
        }
        if (contains(known.withValue, name)) {
            // The next word is not taken when it starts with "--", so "--png --json" reports a
            // missing value. Such a value can still be given after '='.
            std::string value;
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                value = argv[++i];
            }
            if (value.empty()) {
                error = "option --" + name + " needs a value";
                return false;
            }
            out.values[name] = value;
        } else if (contains(known.flags, name)) {
            if (inlineValue) {
                error = "option --" + name + " takes no value";
                return false;
            }
            out.flags.push_back(name);
        } else {
            error = "unknown option '--" + name + "'";
            return false;
        }
    }
    return true;
}

std::optional<unsigned long long> wholeNumber(const std::string& text, unsigned long long min,
                                              unsigned long long max)
{
    // The largest 64-bit value has 20 digits. Leading zeros count towards this length.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    unsigned long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<unsigned long long>(c - '0');
        // Tests whether n * 10 + digit would pass max without computing it, so nothing overflows.
        // With max 42, "43" fails because 4 > (42 - 3) / 10 = 3. The first test keeps max - digit
        // from wrapping below zero.
        if (digit > max || n > (max - digit) / 10)
            return std::nullopt;
        n = n * 10 + digit;
    }
    if (n < min)
        return std::nullopt;
    return n;
}

} // namespace gvt::cli
