// The User editor on the full-size world: opening it on every user, and
// showing users with all their look-ups (inventory, keys, spellbook, worn
// items, effects) against raw SQLite doing the same keyed reads, for users
// as the world made them and for fully equipped ones (about 380 look-ups).
#include "benchwindow.h"
#include "core/base/codecs.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "gui/people/usereditor.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace gvt;

namespace {

// A character's account name as its list entry carries it.
std::string account(const gvt::ListEntry& e)
{
    return gvt::cutAtNul(e.key);
}

using OpenWorld = bench::OpenWindowWorld;

int indexOf(UserEditor& editor, std::string_view bbs)
{
    const auto& entries = editor.session().entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (account(entries[i]) == bbs)
            return static_cast<int>(i);
    return -1;
}

// Numbers of the first `count` records of a numbered file, in key order.
std::vector<std::int32_t> firstNumbers(Game& g, FileId id, std::size_t count)
{
    std::vector<std::int32_t> numbers;
    DatFile& f = g.file(id);
    for (int st = f.call(g.recordManager(), op::GetFirst); st == status::Ok && numbers.size() < count;
         st = f.call(g.recordManager(), op::GetNext)) {
        g.rowToRecord(id);
        numbers.push_back(static_cast<std::int32_t>(g.record(fileDef(id).record).integer("Number")));
    }
    return numbers;
}

// Fills every look-up slot of the user (items, keys, worn items, the
// weapon hand, spellbook, spells cast on it) with records that exist, as a
// long-played character has them: the show then makes about 380 look-ups.
// Written through the write path, so every window reads the same rows.
void equipFully(Game& g, std::string_view bbs)
{
    const std::vector<std::int32_t> items = firstNumbers(g, FileId::Item, 100);
    const std::vector<std::int32_t> spells = firstNumbers(g, FileId::Spell, 100);
    if (items.empty() || spells.empty())
        return;
    DatFile& f = g.file(FileId::User);
    const std::string key = userKey(bbs);
    if (f.call(g.recordManager(), op::GetEqual, key.data(), static_cast<int>(key.size())) != status::Ok)
        return;
    g.rowToRecord(FileId::User);
    WorkingRecord& r = g.record(RecordKind::User);
    const auto item = [&](std::size_t i) { return items[i % items.size()]; };
    const auto spell = [&](std::size_t i) { return spells[i % spells.size()]; };
    const auto fill = [&](const char* field, std::size_t count, const auto& value) {
        for (std::size_t i = 0; i < count; ++i)
            r.setInteger(std::string(field) + " " + std::to_string(i), value(i));
    };
    fill("Item", 100, item);
    fill("Key", 50, item);
    fill("Worn Item", 20, item);
    r.setInteger("Weapon Hand", item(0));
    fill("Spellbook", 100, spell);
    fill("Spell Casted", 10, spell);
    g.recordToRow(FileId::User);
    g.writes().write(f, op::Update);
}

// The two characters each pass shows in turn (showing one user after another
// is what a sysop does, and each box then takes a new value): with the
// argument 0 Sysop and the account whose name sorts first, as the world
// made them; with 1 the next two, fully equipped first. Made once per run.
const std::array<std::string, 2>& shownAccounts(std::int64_t fullyEquipped)
{
    static const std::array<std::array<std::string, 2>, 2> pairs = [] {
        OpenWorld w;
        std::vector<std::string> names;
        {
            UserEditor editor(w.game, w.window);
            for (const ListEntry& e : editor.session().entries())
                if (account(e) != "Sysop")
                    names.push_back(account(e));
        }
        std::sort(names.begin(), names.end());
        names.resize(3);
        equipFully(w.game, names[1]);
        equipFully(w.game, names[2]);
        return std::array<std::array<std::string, 2>, 2>{{{"Sysop", names[0]}, {names[1], names[2]}}};
    }();
    return pairs[fullyEquipped ? 1 : 0];
}

void BM_UserEditorOpen(benchmark::State& state)
{
    OpenWorld w;
    std::size_t users = 0;
    for (auto _ : state) {
        auto* editor = new UserEditor(w.game, w.window);
        users = editor->session().entries().size();
        benchmark::DoNotOptimize(editor);
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
    state.counters["users"] = static_cast<double>(users);
    if (!w.prompter.shown.empty())
        state.SkipWithError(w.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_UserEditorOpen)->Unit(benchmark::kMillisecond);

// A user read and shown, nothing saved (Discard on the selected entry),
// two users in turn.
void BM_UserShow(benchmark::State& state)
{
    OpenWorld w;
    UserEditor editor(w.game, w.window);
    const auto& accounts = shownAccounts(state.range(0));
    const int shown[2] = {indexOf(editor, accounts[0]), indexOf(editor, accounts[1])};
    if (shown[0] < 0 || shown[1] < 0)
        state.SkipWithError("a shown account is missing from the user file");
    std::size_t pass = 0;
    for (auto _ : state) {
        editor.setSelectedIndex(shown[pass++ % 2]);
        editor.session().discard();
    }
    if (!w.prompter.shown.empty())
        state.SkipWithError(w.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_UserShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same reads straight from SQLite, each file read in one read
// transaction: the user by its key, then one keyed read per item, key, worn
// item, spellbook slot and effect.
void BM_UserShow_RawSqlite(benchmark::State& state)
{
    sqlite3* users = nullptr;
    sqlite3* items = nullptr;
    sqlite3* spells = nullptr;
    sqlite3_open_v2(bench::storedFile("user2.dat").c_str(), &users, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(bench::storedFile("item2.dat").c_str(), &items, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(bench::storedFile("spel2.dat").c_str(), &spells, SQLITE_OPEN_READWRITE, nullptr);
    // The users' stored keys, found once; each pass reads a row by one.
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(users, "SELECT key_0 FROM data_t", -1, &find, nullptr);
    sqlite3_value* keys[2] = {nullptr, nullptr};
    const auto& accounts = shownAccounts(state.range(0));
    while (sqlite3_step(find) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(find, 0));
        const std::string_view stored(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(find, 0)));
        const std::string_view name = stored.substr(0, stored.find('\0'));
        for (std::size_t k = 0; k < 2; ++k)
            if (!keys[k] && name == accounts[k])
                keys[k] = sqlite3_value_dup(sqlite3_column_value(find, 0));
    }
    sqlite3_finalize(find);
    if (!keys[0] || !keys[1])
        state.SkipWithError("a shown account is missing from the user file");
    sqlite3_stmt* user = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* spell = nullptr;
    sqlite3_prepare_v2(users, "SELECT data FROM data_t WHERE key_0 = ?", -1, &user, nullptr);
    sqlite3_prepare_v2(items, "SELECT data FROM data_t WHERE key_0 = ?", -1, &item, nullptr);
    sqlite3_prepare_v2(spells, "SELECT data FROM data_t WHERE key_0 = ?", -1, &spell, nullptr);
    std::vector<std::uint8_t> row(2028);
    std::vector<std::uint8_t> other(2048);
    WorkingRecord rec(layoutOf(RecordKind::User));
    auto read = [&](sqlite3_stmt* q, std::int64_t number) {
        sqlite3_bind_int64(q, 1, number);
        if (sqlite3_step(q) == SQLITE_ROW)
            std::memcpy(
                other.data(), sqlite3_column_blob(q, 0),
                std::min<std::size_t>(other.size(), static_cast<std::size_t>(sqlite3_column_bytes(q, 0))));
        sqlite3_reset(q);
    };
    // The fields looked up, by index; an empty slot (0) needs no read.
    const RecordLayout& layout = rec.layout();
    std::vector<int> itemFields, spellFields, bookFields;
    for (int i = 0; i < 100; ++i)
        itemFields.push_back(layout.at("Item " + std::to_string(i)));
    for (int i = 0; i < 50; ++i)
        itemFields.push_back(layout.at("Key " + std::to_string(i)));
    for (int i = 0; i < 20; ++i)
        itemFields.push_back(layout.at("Worn Item " + std::to_string(i)));
    itemFields.push_back(layout.at("Weapon Hand"));
    for (int i = 0; i < 100; ++i)
        bookFields.push_back(layout.at("Spellbook " + std::to_string(i)));
    for (int i = 0; i < 10; ++i)
        spellFields.push_back(layout.at("Spell Casted " + std::to_string(i)));
    std::size_t reads = 0;
    std::size_t pass = 0;
    for (auto _ : state) {
        if (!keys[0] || !keys[1])
            break;
        // One read transaction per file for the whole show.
        for (sqlite3* db : {users, items, spells})
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_value(user, 1, keys[pass++ % 2]);
        if (sqlite3_step(user) == SQLITE_ROW)
            std::memcpy(
                row.data(), sqlite3_column_blob(user, 0),
                std::min<std::size_t>(row.size(), static_cast<std::size_t>(sqlite3_column_bytes(user, 0))));
        sqlite3_reset(user);
        rec.fromRow(row.data());
        ++reads;
        auto lookUp = [&](sqlite3_stmt* q, int field, int times) {
            if (const std::int32_t n = rec.integer(field); n != 0)
                for (int t = 0; t < times; ++t, ++reads)
                    read(q, n);
        };
        for (int f : itemFields)
            lookUp(item, f, 1);
        // The short name and the name come from one row: one read.
        for (int f : bookFields)
            lookUp(spell, f, 1);
        for (int f : spellFields)
            lookUp(spell, f, 1);
        benchmark::DoNotOptimize(other.data());
        for (sqlite3* db : {users, items, spells})
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["reads"] =
        benchmark::Counter(static_cast<double>(reads), benchmark::Counter::kAvgIterations);
    for (sqlite3_value* key : keys)
        sqlite3_value_free(key);
    for (sqlite3_stmt* q : {user, item, spell})
        sqlite3_finalize(q);
    for (sqlite3* db : {users, items, spells})
        sqlite3_close(db);
}
BENCHMARK(BM_UserShow_RawSqlite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
