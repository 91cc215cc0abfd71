#include "cli/cli.h"

int main(int argc, char** argv)
{
    return gvt::cli::run(argc, argv);
}
