#include "benchworld.h"

#include "core/data/recordmanager.h"
#include "core/data/settings.h"
#include "core/demo/demoworld.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace gvt::bench {

namespace {
std::filesystem::path root()
{
    static const std::filesystem::path r = [] {
        auto p = std::filesystem::temp_directory_path() / ("gvt-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p / "game");
        DemoOptions o;
        o.scale = DemoScale::Full;
        std::string error;
        if (!writeDemoWorld(p / "game", o, &error) || !writeDefaultAbilities(p / "ability.sqlite", &error)) {
            std::fprintf(stderr, "demo world: %s\n", error.c_str());
            std::exit(1);
        }
        Settings s(p / "settings.ini", p.string() + "/", (p / "game").string() + "/");
        s.createDefaults();
        std::atexit([] { std::filesystem::remove_all(root()); });
        return p;
    }();
    return r;
}
} // namespace

const std::string& worldFolder()
{
    static const std::string f = (root() / "game").string() + "/";
    return f;
}

std::filesystem::path settingsFile() { return root() / "settings.ini"; }

std::string storedFile(const std::string& suffix) { return RecordManager::storagePath(worldFolder() + "wcc" + suffix); }

} // namespace gvt::bench
