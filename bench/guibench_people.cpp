// The User editor on the full-size world: opening it on every user, and
// showing one user with all its look-ups (inventory, keys, spellbook, worn
// items, effects) against raw SQLite doing the same keyed reads.
#include "benchwindow.h"
#include "core/base/codecs.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/settings/settings.h"
#include "gui/people/usereditor.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

int sysopIndex(UserEditor& editor)
{
    const auto& entries = editor.session().entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (account(entries[i]) == "Sysop")
            return static_cast<int>(i);
    return 0;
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

// The user read again and shown, nothing saved (Discard).
void BM_UserShow(benchmark::State& state)
{
    OpenWorld w;
    UserEditor editor(w.game, w.window);
    editor.setSelectedIndex(sysopIndex(editor));
    for (auto _ : state)
        editor.session().discard();
    if (!w.prompter.shown.empty())
        state.SkipWithError(w.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_UserShow)->Unit(benchmark::kMillisecond);

// The same reads straight from SQLite: the user by its key, then one keyed
// read per item, key, worn item and effect, and two per spellbook slot.
void BM_UserShow_RawSqlite(benchmark::State& state)
{
    sqlite3* users = nullptr;
    sqlite3* items = nullptr;
    sqlite3* spells = nullptr;
    sqlite3_open_v2(bench::storedFile("user2.dat").c_str(), &users, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(bench::storedFile("item2.dat").c_str(), &items, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_open_v2(bench::storedFile("spel2.dat").c_str(), &spells, SQLITE_OPEN_READWRITE, nullptr);
    // The user's stored key, found once; each pass reads the row by it.
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(users, "SELECT key_0 FROM data_t", -1, &find, nullptr);
    sqlite3_value* key = nullptr;
    while (!key && sqlite3_step(find) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(find, 0));
        const std::string_view stored(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(find, 0)));
        if (stored.substr(0, stored.find('\0')) == "Sysop")
            key = sqlite3_value_dup(sqlite3_column_value(find, 0));
    }
    sqlite3_finalize(find);
    if (!key)
        state.SkipWithError("no Sysop in the user file");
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
    for (auto _ : state) {
        if (!key)
            break;
        sqlite3_bind_value(user, 1, key);
        if (sqlite3_step(user) == SQLITE_ROW)
            std::memcpy(
                row.data(), sqlite3_column_blob(user, 0),
                std::min<std::size_t>(row.size(), static_cast<std::size_t>(sqlite3_column_bytes(user, 0))));
        sqlite3_reset(user);
        rec.fromRow(row.data());
        reads = 1;
        auto lookUp = [&](sqlite3_stmt* q, int field, int times) {
            if (const std::int32_t n = rec.integer(field); n != 0)
                for (int t = 0; t < times; ++t, ++reads)
                    read(q, n);
        };
        for (int f : itemFields)
            lookUp(item, f, 1);
        // The short name and the name: two reads.
        for (int f : bookFields)
            lookUp(spell, f, 2);
        for (int f : spellFields)
            lookUp(spell, f, 1);
        benchmark::DoNotOptimize(other.data());
    }
    state.counters["reads"] = static_cast<double>(reads);
    sqlite3_value_free(key);
    for (sqlite3_stmt* q : {user, item, spell})
        sqlite3_finalize(q);
    for (sqlite3* db : {users, items, spells})
        sqlite3_close(db);
}
BENCHMARK(BM_UserShow_RawSqlite)->Unit(benchmark::kMillisecond);

} // namespace
