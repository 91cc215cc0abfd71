// The mass room editor setting a field in every room of a 3,000-room map,
// against raw SQLite reading and writing the same rows in one transaction.
#include "benchworld.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/rooms/massroomedit.h"
#include "core/rooms/roomrecord.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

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

// Key of the extra map. The inserts, the editor's range and the raw key lookups all use it, so the
// three have to agree on the number.
constexpr std::int32_t BigMap = 900;
constexpr std::int32_t BigMapRooms = 3000;

// A copy of the full-size world with one more map of 3,000 rooms, copies of
// its first room.
const std::string& massWorld()
{
    // The static is filled on the first call only, so both benchmarks share one copy of the world
    // and each sees the rooms as the other left them. They stay comparable because a pass changes
    // a value in each room and adds or removes none.
    static const std::string folder = [] {
        const std::string copy = bench::copyOfWorld("massroom-game");
        const std::string path = copy + "wccmp002.dat";
        RecordManager rm;
        PositionBlock pos;
        std::vector<std::uint8_t> buf(1512);
        std::uint32_t len = static_cast<std::uint32_t>(buf.size());
        std::vector<char> key(255, 0);
        // Open takes the file's path in the key buffer. The vector starts zero-filled, so a path
        // shorter than 255 bytes stays null-terminated.
        std::memcpy(key.data(), path.c_str(), path.size());
        rm.call(op::Open, pos, buf.data(), len, key.data(), 255, 0);
        len = static_cast<std::uint32_t>(buf.size());
        // The first room in key order stays in buf as the template. The loop below overwrites only
        // its first 8 bytes, map number then room number, so the copies differ from each other in
        // the room number alone.
        rm.call(op::GetFirst, pos, buf.data(), len, key.data(), 255, 0);
        // One batch around the 3,000 inserts commits them together instead of one by one.
        rm.beginBatch(pos);
        for (std::int32_t r = 1; r <= BigMapRooms; ++r) {
            std::memcpy(buf.data(), &BigMap, 4);
            std::memcpy(buf.data() + 4, &r, 4);
            len = static_cast<std::uint32_t>(buf.size());
            rm.call(op::Insert, pos, buf.data(), len, key.data(), 255, 0);
        }
        rm.commitBatch(pos);
        rm.call(op::Close, pos, buf.data(), len, key.data(), 255, 0);
        return copy;
    }();
    return folder;
}

// The game every benchmark here opens.
struct OpenGame : bench::OpenGame {
    // The base constructor's arguments are evaluated first, so the big map is already in the file
    // when the game opens it.
    OpenGame() : bench::OpenGame("massroom-settings.ini", massWorld()) {}
};

// Byte position of the field inside a raw room record, taken from the layout by name, so the raw
// pass patches the same field that the editor is told to set.
std::size_t lightOffset()
{
    const RecordLayout& l = layoutOf(RecordKind::Room);
    return l.fields()[static_cast<std::size_t>(l.at("Light"))].offset;
}

void BM_MassRoomEdit3000(benchmark::State& state)
{
    OpenGame g;
    bench::QuietPrompter prompter;
    const fs::path log = bench::benchFolder() / MassRoomLogName;
    // Raised before each pass, so a pass writes a value different from the one the pass before it
    // stored: 1, then 2, then 3.
    std::int16_t light = 0;
    for (auto _ : state) {
        MassRoomValues values;
        values.tick("Light");
        values.values.setInteger("Light", ++light);
        const MassRoomResult r =
            runMassRoomEdit(*g.game, prompter, MassRoomHooks{}, log, {BigMap, 1, BigMapRooms}, values);
        // A pass that reached fewer rooms than the map holds would give a misleadingly short time,
        // so the run ends with the prompter's last message instead.
        if (r.rooms != BigMapRooms) {
            state.SkipWithError(prompter.lastMessage.c_str());
            break;
        }
    }
    state.counters["rooms"] = BigMapRooms;
}
BENCHMARK(BM_MassRoomEdit3000)->Unit(benchmark::kMillisecond);

// The same reads by key and writes, in one transaction.
void BM_MassRoomEdit3000_RawSqlite(benchmark::State& state)
{
    massWorld();
    sqlite3* db = nullptr;
    sqlite3_open_v2(RecordManager::storagePath(massWorld() + "wccmp002.dat").c_str(), &db,
                    SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    // Both statements are prepared once, ahead of the loop, so the timing covers binding and
    // stepping but not parsing SQL.
    sqlite3_prepare_v2(db, "SELECT id, data FROM data_t WHERE key_0 = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE data_t SET data = ? WHERE id = ?", -1, &write, nullptr);
    const std::size_t at = lightOffset();
    std::vector<std::uint8_t> row;
    std::int16_t light = 0;
    std::int64_t written = 0;
    for (auto _ : state) {
        ++light;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        written = 0;
        for (std::int32_t r = 1; r <= BigMapRooms; ++r) {
            // The key is the first 8 bytes of the record: map, then room, in the machine's byte
            // order. Room 1 of map 900 is 84 03 00 00 01 00 00 00 in hex on a little-endian
            // machine.
            std::uint8_t key[8];
            std::memcpy(key, &BigMap, 4);
            std::memcpy(key + 4, &r, 4);
            sqlite3_bind_blob(read, 1, key, 8, SQLITE_STATIC);
            if (sqlite3_step(read) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(read, 0);
                const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(read, 1));
                // Copied out before the reset, because the pointer SQLite returns for a blob is
                // valid only until the statement is stepped, reset or finalized.
                row.assign(p, p + sqlite3_column_bytes(read, 1));
                sqlite3_reset(read);
                std::memcpy(row.data() + at, &light, 2);
                sqlite3_bind_blob(write, 1, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
                sqlite3_bind_int64(write, 2, id);
                sqlite3_step(write);
                sqlite3_reset(write);
                ++written;
            } else {
                // A miss needs the reset too: SQLite refuses new bindings on a statement that has
                // been stepped and not reset.
                sqlite3_reset(read);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
    // Set to 0 at the start of each pass, so this checks the last pass only.
    if (written != BigMapRooms)
        state.SkipWithError("the big map's rooms were not found");
    state.counters["rooms"] = static_cast<double>(written);
}
BENCHMARK(BM_MassRoomEdit3000_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
