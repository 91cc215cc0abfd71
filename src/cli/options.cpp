#include "cli/options.h"

#include <algorithm>

namespace gvt::cli {

bool Options::flag(const std::string& name) const
{
    return std::find(flags.begin(), flags.end(), name) != flags.end();
}

std::optional<std::string> Options::value(const std::string& name) const
{
    auto it = values.find(name);
    if (it == values.end())
        return std::nullopt;
    return it->second;
}

bool parseOptions(int argc, char** argv, const std::vector<std::string>& withValue, Options& out,
                  std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            std::string name = a.substr(2), val;
            bool hasInline = false;
            if (auto eq = name.find('='); eq != std::string::npos) {
                val = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasInline = true;
            }
            if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
                if (!hasInline) {
                    if (i + 1 >= argc) {
                        error = "option --" + name + " needs a value";
                        return false;
                    }
                    val = argv[++i];
                }
                out.values[name] = val;
            } else {
                out.flags.push_back(name);
            }
        } else if (out.command.empty()) {
            out.command = a;
        } else {
            out.positional.push_back(a);
        }
    }
    return true;
}

} // namespace gvt::cli
