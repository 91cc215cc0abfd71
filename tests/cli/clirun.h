#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gvt::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs gvt-cli with `args`, standard input empty, its output caught in files
// of `scratch`.
CliRun runCli(const std::vector<std::string>& args, const std::filesystem::path& scratch);

} // namespace gvt::test
