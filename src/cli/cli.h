#pragma once

namespace gvt::cli {
// The command line: gvt-cli COMMAND [options]. Returns the exit status.
int run(int argc, char** argv);
} // namespace gvt::cli
