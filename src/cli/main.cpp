#include "cli/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    int status = gvt::cli::run(argc, argv);
    // A result that did not reach standard output (a full disk, a closed
    // pipe) fails the run.
    errno = 0;
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    const int error = errno;
    if (failed || std::fclose(stdout) != 0) {
        // The reason is known when the last write failed; earlier ones leave only the fact.
        const int reason = failed ? error : errno;
        std::fprintf(stderr, "gvt-cli: the output could not be written%s%s\n", reason ? ": " : "",
                     reason ? std::strerror(reason) : "");
        if (status == 0)
            status = 1;
    }
    return status;
}
