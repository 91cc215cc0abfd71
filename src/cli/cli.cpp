#include "cli/cli.h"

#include <cstdio>

namespace gvt::cli {
int run(int, char**)
{
    std::fputs("usage: gvt-cli COMMAND\n", stderr);
    return 2;
}
} // namespace gvt::cli
