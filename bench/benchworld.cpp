/*
 * Writes the demo worlds below one temporary folder per process and hands out paths into it. The
 * first call that needs a path builds that folder with the full-size world, the ability database
 * and a settings file. Copies and the huge world are added beneath it on request and go with it at
 * program end. OpenGame runs a game on such a folder, while the raw deletion goes to a stored file
 * through SQLite alone.
 */
#include "benchworld.h"

#include "core/demo/demoworld.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace gvt::bench {

namespace {
// The world's folder, removed when the program ends.
struct World {
    std::filesystem::path path;
    World()
    {
        // The process id keeps runs going on at the same time apart; leftovers under a reused id
        // are cleared first.
        path = std::filesystem::temp_directory_path() / ("gvt-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "game");
        DemoOptions o;
        o.scale = DemoScale::Full;
        std::string error;
        if (!writeDemoWorld(path / "game", o, &error) ||
            !writeDefaultAbilities(path / "ability.sqlite", &error)) {
            std::fprintf(stderr, "demo world: %s\n", error.c_str());
            std::exit(1);
        }
        Settings s(path / "settings.ini", path.string() + "/", (path / "game").string() + "/");
        s.createDefaults();
    }
    ~World()
    {
        std::error_code ec;
        // The error_code form reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& root()
{
    static const World world;
    return world.path;
}
} // namespace

const std::string& worldFolder()
{
    static const std::string f = (root() / "game").string() + "/";
    return f;
}

std::filesystem::path settingsFile()
{
    return root() / "settings.ini";
}

std::string storedFile(const std::string& suffix)
{
    // For "item2.dat" the record manager is asked about "wccitem2.dat" in the world folder; the
    // folder's closing "/" makes the plain joining work.
    return RecordManager::storagePath(worldFolder() + "wcc" + suffix);
}

OpenGame::OpenGame(const std::string& settingsName, const std::string& folder)
    : settings(root() / settingsName, "", folder)
{
    settings.createDefaults();
    game = std::make_unique<Game>(settings, prompter);
    game->openAll();
}

OpenGame::~OpenGame()
{
    game->closeAll();
}

const std::string& hugeWorldFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path = root() / "huge";
        std::filesystem::remove_all(path);
        DemoOptions o;
        o.scale = DemoScale::Huge;
        std::string error;
        if (!writeDemoWorld(path, o, &error)) {
            std::fprintf(stderr, "huge demo world: %s\n", error.c_str());
            std::exit(1);
        }
        return path.string() + "/";
    }();
    return folder;
}

std::filesystem::path benchFolder()
{
    return root();
}

std::string copyOfWorld(const std::string& name)
{
    const std::filesystem::path copy = root() / name;
    // The target is deleted first, so `name` must not be "game", and a second call with one name
    // drops what was written there.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(root() / "game", copy, std::filesystem::copy_options::recursive);
    return copy.string() + "/";
}

void rawDeleteAllInKeyOrder(const std::string& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "SELECT id, data FROM data_t ORDER BY key_0", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM data_t WHERE id = ?", -1, &del, nullptr);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(read) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_blob(read, 1));
        ids.push_back(sqlite3_column_int64(read, 0));
    }
    // Deleting starts after the SELECT has run out, so no row vanishes under a running read.
    for (std::int64_t id : ids) {
        sqlite3_bind_int64(del, 1, id);
        sqlite3_step(del);
        sqlite3_reset(del);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(read);
    sqlite3_finalize(del);
    sqlite3_close(db);
}

} // namespace gvt::bench
