// The Room editor showing one room with every name beside its numbers (42
// items, the permanent NPC and the room itself: 44 keyed reads), against raw
// SQLite making the same keyed reads.
#include "benchworld.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/rooms/roomrecord.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "gui/rooms/roomeditor.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Times the Room editor from three sides: opening it on a fresh game, showing one prepared room
// again, and plain SQLite fetching the same rows as a baseline. The prepared room is written once
// into a private copy of the world, and both the editor and the SQLite benchmark read that copy,
// so their times can be compared. Game setup, and the checks that no message was raised, stay
// outside the timed work.
constexpr std::int32_t ShownMap = 1;
constexpr std::int32_t ShownRoom = 2;
constexpr std::int32_t Npc = 5;

// The item numbers laid into the shown room: every slot holds an item.
std::int32_t itemAt(int slot)
{
    // Slot 0 gives 100, slot 1 gives 137 and the last of the 42 slots, 41, gives 1617. No number
    // repeats, so each slot costs a lookup of a different row.
    return 100 + 37 * slot;
}

// A copy of the full-size world whose shown room names an item in every
// slot and a permanent NPC.
const std::string& roomWorld()
{
    // Built on the first call only; later callers get the same folder, with the room already
    // filled in.
    static const std::string folder = [] {
        const std::string copy = bench::copyOfWorld("roomeditor-game");
        const std::string path = copy + "wccmp002.dat";
        RecordManager rm;
        PositionBlock pos;
        std::vector<std::uint8_t> buf(1512);
        std::uint32_t len = static_cast<std::uint32_t>(buf.size());
        std::vector<char> name(255, 0);
        // Open takes the file's path through the key buffer. The buffer is zeroed beforehand, so
        // the path stays terminated as long as it is shorter than 255 bytes.
        std::memcpy(name.data(), path.c_str(), path.size());
        rm.call(op::Open, pos, buf.data(), len, name.data(), 255, 0);
        KeyBuffer key = roomKey(ShownMap, ShownRoom);
        // The length is passed by reference and a call may change it, so it is set back to the
        // full buffer size before each read or write.
        len = static_cast<std::uint32_t>(buf.size());
        rm.call(op::GetEqual, pos, buf.data(), len, key.data(), 255, 0);
        WorkingRecord r(layoutOf(RecordKind::Room));
        // Starting from the stored row keeps every field not set below as it was.
        r.fromRow(buf.data());
        // One counter runs through all three groups, so numbering carries on from room items to
        // hidden items to placed items instead of restarting.
        int slot = 0;
        for (int i = 0; i < roomrecord::RoomItems; ++i)
            r.setInteger("Room Item " + std::to_string(i), itemAt(slot++));
        for (int i = 0; i < roomrecord::HiddenItems; ++i)
            r.setInteger("Hidden Item " + std::to_string(i), itemAt(slot++));
        for (int i = 0; i < roomrecord::PlacedItems; ++i)
            r.setInteger("Placed Item " + std::to_string(i), itemAt(slot++));
        r.setInteger("Perm NPC", Npc);
        r.setInteger("Command Text", 0);
        r.toRow(buf.data());
        len = static_cast<std::uint32_t>(buf.size());
        rm.call(op::Update, pos, buf.data(), len, key.data(), 255, 0);
        rm.call(op::Close, pos, buf.data(), len, name.data(), 255, 0);
        return copy;
    }();
    return folder;
}

// Member order matters: the game and window hold on to members declared before them, and
// destruction runs in reverse, so the window goes before the game and the game before its settings
// and prompter.
struct OpenGame {
    Settings settings{bench::benchFolder() / "roomeditor-settings.ini", bench::benchFolder().string() + "/",
                      roomWorld()};
    ScriptedPrompter prompter;
    AbilityDatabase abilities;
    Game game{settings, prompter};
    MainWindow window{game, prompter};
    OpenGame()
    {
        settings.createDefaults();
        attachAbilityDatabase(game, abilities);
        game.openAll();
    }
    ~OpenGame() { game.closeAll(); }
};

// A game opened on the full world (argument 0) or the one ten times its
// rooms (1), as the editor opens it.
struct OpenScaledGame {
    Settings settings;
    ScriptedPrompter prompter;
    AbilityDatabase abilities;
    Game game{settings, prompter};
    MainWindow window{game, prompter};
    // Each world has its own settings file, so a run on one never picks up what the other wrote.
    explicit OpenScaledGame(std::int64_t arg)
        : settings(bench::benchFolder() / (arg == 0 ? "roomopen-full.ini" : "roomopen-huge.ini"),
                   bench::benchFolder().string() + "/",
                   arg == 0 ? bench::worldFolder() : bench::hugeWorldFolder())
    {
        settings.createDefaults();
        attachAbilityDatabase(game, abilities);
        game.openAll();
    }
    ~OpenScaledGame() { game.closeAll(); }
};

// The Room editor opened on a freshly opened game: its list of the first
// room, with the room file's key order made ready on the way.
void BM_RoomEditorOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto g = std::make_unique<OpenScaledGame>(state.range(0));
        state.ResumeTiming();
        {
            RoomEditor editor(g->game, g->window);
            editor.load();
            benchmark::DoNotOptimize(editor.shownRoom());
            // Paused inside the block so that the editor's destructor, which runs at the closing
            // brace, is not timed.
            state.PauseTiming();
        }
        // Kept in a variable because the prompter is gone after the reset, while the loop still
        // has to know whether to stop.
        const bool quiet = g->prompter.messages().empty();
        if (!quiet)
            state.SkipWithError(g->prompter.messages().front().c_str());
        g.reset();
        // The timer must be running again before the iteration ends, also on the way to the break.
        // SkipWithError does not leave the loop by itself.
        state.ResumeTiming();
        if (!quiet)
            break;
    }
}
BENCHMARK(BM_RoomEditorOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomEditorShowRoom(benchmark::State& state)
{
    OpenGame g;
    RoomEditor editor(g.game, g.window);
    editor.load();
    editor.gotoRoom(ShownMap, ShownRoom);
    // Discard reads the shown room by its key and shows it with its names.
    for (auto _ : state)
        editor.session().base().discard();
    if (editor.shownRoom() != ShownRoom || !g.prompter.messages().empty())
        state.SkipWithError("the room was not shown");
}
BENCHMARK(BM_RoomEditorShowRoom)->Unit(benchmark::kMicrosecond);

// Runs a statement whose key is already bound and returns its first column, or an empty vector
// when no row matches. The blob is copied before the reset because SQLite's pointer is only valid
// until then, and the reset lets the next key be bound.
std::vector<std::uint8_t> readByKey(sqlite3_stmt* q)
{
    std::vector<std::uint8_t> out;
    if (sqlite3_step(q) == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
        out.assign(p, p + sqlite3_column_bytes(q, 0));
    }
    sqlite3_reset(q);
    return out;
}

void BM_RoomEditorShowRoom_RawSqlite(benchmark::State& state)
{
    // Makes sure the copy exists before its files are opened read-only.
    roomWorld();
    auto open = [](const char* suffix) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(RecordManager::storagePath(roomWorld() + "wcc" + suffix).c_str(), &db,
                        SQLITE_OPEN_READONLY, nullptr);
        return db;
    };
    sqlite3* rooms = open("mp002.dat");
    sqlite3* items = open("item2.dat");
    sqlite3* monsters = open("knms2.dat");
    sqlite3_stmt* room = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* monster = nullptr;
    sqlite3_prepare_v2(rooms, "SELECT data FROM data_t WHERE key_0 = ?", -1, &room, nullptr);
    sqlite3_prepare_v2(items, "SELECT data FROM data_t WHERE key_0 = ?", -1, &item, nullptr);
    sqlite3_prepare_v2(monsters, "SELECT data FROM data_t WHERE key_0 = ?", -1, &monster, nullptr);
    std::size_t names = 0;
    for (auto _ : state) {
        std::uint8_t key[8];
        // The room key is 8 bytes: the map number in the first four, the room number in the last
        // four.
        std::memcpy(key, &ShownMap, 4);
        std::memcpy(key + 4, &ShownRoom, 4);
        // SQLITE_STATIC makes no copy, so the key array must outlive the step. It does, as
        // readByKey runs within the same iteration.
        sqlite3_bind_blob(room, 1, key, 8, SQLITE_STATIC);
        const std::vector<std::uint8_t> row = readByKey(room);
        WorkingRecord r(layoutOf(RecordKind::Room));
        r.fromRow(row.data());
        std::vector<std::string> shown;
        auto itemName = [&](const std::string& field) {
            sqlite3_bind_int64(item, 1, r.integer(field));
            const auto data = readByKey(item);
            // The name is the 29 bytes from offset 173 up to 202. A missing or shorter row gives
            // an empty name but still adds an entry.
            shown.emplace_back(data.size() > 173 + 29 ? std::string(data.begin() + 173, data.begin() + 202)
                                                      : "");
        };
        for (int i = 0; i < roomrecord::RoomItems; ++i)
            itemName("Room Item " + std::to_string(i));
        for (int i = 0; i < roomrecord::HiddenItems; ++i)
            itemName("Hidden Item " + std::to_string(i));
        for (int i = 0; i < roomrecord::PlacedItems; ++i)
            itemName("Placed Item " + std::to_string(i));
        sqlite3_bind_int64(monster, 1, r.integer("Perm NPC"));
        // The monster's row size is kept in place of a name, so the count comes to 43: 42 items
        // and the NPC.
        shown.emplace_back(std::to_string(readByKey(monster).size()));
        names = shown.size();
        benchmark::DoNotOptimize(shown.data());
    }
    // Statements go first, since sqlite3_close refuses a connection that still has unfinalized
    // ones.
    sqlite3_finalize(room);
    sqlite3_finalize(item);
    sqlite3_finalize(monster);
    for (sqlite3* db : {rooms, items, monsters})
        sqlite3_close(db);
    state.counters["names"] = static_cast<double>(names);
}
BENCHMARK(BM_RoomEditorShowRoom_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
