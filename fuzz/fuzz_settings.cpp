// A settings file made of arbitrary bytes: read as the program reads it, then
// written and read back. A value written is the value read afterwards, and
// the rest of the file survives the write unchanged in meaning.
#include "fuzzfolder.h"

#include "core/settings/inifile.h"
#include "core/settings/settings.h"

#include <string>

namespace {

[[noreturn]] void fail()
{
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::filesystem::path file = gvt::fuzz::scratchFolder() / "settings.ini";
    gvt::fuzz::writeBytes(file, bytes, size);

    gvt::IniFile ini(file);
    const auto before = ini.read("Windows", "ItemTop");
    for (const char* key : {"WGPath", "DatCallLetters", "AutoCompile"}) {
        const auto value = ini.read("Settings", key);
        if (value && value->size() > gvt::IniFile::MaxValueLength)
            fail();
    }

    // Writing one key changes that key only.
    if (!ini.write("Settings", "WGPath", "/srv/mud/"))
        fail();
    if (ini.read("Settings", "WGPath") != std::optional<std::string>("/srv/mud/"))
        fail();
    if (ini.read("Windows", "ItemTop") != before)
        fail();

    // The settings layer on top: defaults fill what is missing or empty.
    gvt::Settings settings(file, "/srv/gvt/", "/srv/gvt/demo/");
    if (settings.read("Settings", "WGPath") != "/srv/mud/")
        fail();
    if (settings.read("Options", "ExportItemsAll").empty())
        fail();
    return 0;
}
