// gvt-docs OUTDIR DATE: writes the manual pages gvt.1 and gvt-cli.1 and the
// bash completion of gvt-cli into OUTDIR, from the programs' own tables.
#include "docs/manpages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "gvt-docs: " << path.string() << " could not be written\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: gvt-docs OUTDIR DATE\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string date = argv[2];
    const bool ok = write(dir / "gvt.1", gvt::docs::editorManPage(date)) &&
                    write(dir / "gvt-cli.1", gvt::docs::cliManPage(date)) &&
                    write(dir / "gvt-cli", gvt::docs::cliBashCompletion());
    return ok ? 0 : 1;
}
