// The Monster, Spell and Shop editors on the full-size world: opening each
// (list filled, first record shown) beside raw SQLite reading the same rows;
// and showing one monster with every name it looks up beside raw SQLite
// doing the same keyed reads.
#include "benchwindow.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "gui/editors/mss/monstereditor.h"
#include "gui/editors/mss/shopeditor.h"
#include "gui/editors/mss/spelleditor.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <QListWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gvt;

namespace {

using OpenGame = bench::OpenWindowWorld;

// Only the constructor is timed. The editor is made with new so that its deletion can fall inside
// the paused part; a local object would be destroyed on the clock at the end of each pass.
template <class Editor> void BM_EditorOpen(benchmark::State& state)
{
    OpenGame g;
    int entries = 0;
    for (auto _ : state) {
        auto* editor = new Editor(g.game, g.window);
        benchmark::DoNotOptimize(editor);
        state.PauseTiming();
        entries = editor->template findChild<QListWidget*>(QStringLiteral("lstDatabase"))->count();
        delete editor;
        state.ResumeTiming();
    }
    state.counters["rows"] = entries;
    // Anything the prompter was asked to show means the editor met a problem, so the timing is
    // reported as an error.
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}
// The given names replace the template spelling in the results.
BENCHMARK_TEMPLATE(BM_EditorOpen, MonsterEditor)->Name("BM_MonsterEditorOpen")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EditorOpen, SpellEditor)->Name("BM_SpellEditorOpen")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EditorOpen, ShopEditor)->Name("BM_ShopEditorOpen")->Unit(benchmark::kMillisecond);

// Every row read in key order into "number   name" texts, and the first
// row read again by its key to be shown.
void rawList(benchmark::State& state, const char* suffix, int numberWidth, std::size_t nameAt,
             std::size_t nameWidth)
{
    // The number stands at the start of the row, 2 bytes wide or else 4; nameAt and nameWidth give
    // the byte range of the name. Opening and preparing are done before the timed loop.
    sqlite3* db = nullptr;
    sqlite3_open_v2(bench::storedFile(suffix).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t ORDER BY key_0", -1, &all, nullptr);
    sqlite3_stmt* one = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t WHERE key_0 = ?", -1, &one, nullptr);
    std::vector<std::uint8_t> buf(2048);
    std::vector<std::string> entries;
    for (auto _ : state) {
        // clear keeps the vector's capacity, so passes after the first do not pay for growing it
        // again.
        entries.clear();
        std::int64_t first = 0;
        while (sqlite3_step(all) == SQLITE_ROW) {
            std::memcpy(buf.data(), sqlite3_column_blob(all, 0),
                        static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
            std::int64_t number = 0;
            // The number is copied out with memcpy because a byte buffer gives no promise of
            // alignment for a wider integer.
            if (numberWidth == 2) {
                std::uint16_t n = 0;
                std::memcpy(&n, buf.data(), 2);
                number = n;
            } else {
                std::int32_t n = 0;
                std::memcpy(&n, buf.data(), 4);
                number = n;
            }
            // A 2-byte number is listed unsigned but looked up signed: the bytes of 65534 give the
            // text "65534" and the key -2. In an empty table first stays 0.
            if (entries.empty())
                first = numberWidth == 2 ? static_cast<std::int16_t>(number) : number;
            const char* name = reinterpret_cast<const char*>(buf.data() + nameAt);
            // strnlen stops at the first NUL or at the field's end, so a name filling its whole
            // field needs no terminator. Number 7 with the name Rat gives "7   Rat".
            entries.push_back(std::to_string(number) + "   " + std::string(name, strnlen(name, nameWidth)));
        }
        // Without the reset the next pass would not begin again at the first row under the
        // library's rules for a finished statement.
        sqlite3_reset(all);
        sqlite3_bind_int64(one, 1, first);
        if (sqlite3_step(one) == SQLITE_ROW)
            std::memcpy(buf.data(), sqlite3_column_blob(one, 0),
                        static_cast<std::size_t>(sqlite3_column_bytes(one, 0)));
        sqlite3_reset(one);
        benchmark::DoNotOptimize(entries.data());
        benchmark::DoNotOptimize(buf.data());
    }
    sqlite3_finalize(all);
    sqlite3_finalize(one);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(entries.size());
}

void BM_MonsterList_RawSqlite(benchmark::State& state)
{
    rawList(state, "knms2.dat", 4, 54, 29);
}
BENCHMARK(BM_MonsterList_RawSqlite)->Unit(benchmark::kMillisecond);
void BM_SpellList_RawSqlite(benchmark::State& state)
{
    rawList(state, "spel2.dat", 2, 2, 29);
}
BENCHMARK(BM_SpellList_RawSqlite)->Unit(benchmark::kMillisecond);
void BM_ShopList_RawSqlite(benchmark::State& state)
{
    rawList(state, "shop2.dat", 4, 4, 39);
}
BENCHMARK(BM_ShopList_RawSqlite)->Unit(benchmark::kMillisecond);

// The monster whose fields name the most other records.
std::int32_t busiestMonster(OpenGame& g)
{
    // Walks the whole file in key order. The comparison is strict, so the lowest place in that
    // order wins a tie, and an empty file gives 0.
    DatFile& f = g.game.file(FileId::Monster);
    WorkingRecord& rec = g.game.record(RecordKind::Monster);
    std::int32_t best = 0;
    // Starting below zero lets the first monster be taken even if none of its fields count.
    int most = -1;
    for (int st = f.call(g.game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(g.game.recordManager(), op::GetNext)) {
        // rec refers to the game's own monster record, which this call fills from the row just
        // read.
        g.game.rowToRecord(FileId::Monster);
        int refs = 0;
        // Each named field that is not text and not zero counts, whether or not it holds a record
        // number, so the result is a measure of how full the record is.
        for (const FieldDef& field : rec.layout().fields())
            if (!field.name.empty() && field.packing.kind != FieldKind::Text && rec.integer(field.name) != 0)
                ++refs;
        if (refs > most) {
            most = refs;
            best = rec.integer("Number");
        }
    }
    return best;
}

void BM_MonsterShow(benchmark::State& state)
{
    OpenGame g;
    // The choice depends only on the stored monsters, so this benchmark and the raw one below
    // settle on the same number; the counter "monster" shows it.
    const std::int32_t number = busiestMonster(g);
    MonsterEditor editor(g.game, g.window);
    editor.gotoNumber(number);
    for (auto _ : state)
        editor.session().discard(); // read again and shown, nothing saved
    state.counters["monster"] = number;
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}
BENCHMARK(BM_MonsterShow)->Unit(benchmark::kMicrosecond);

// The same keyed reads: the monster, then each item, spell, message and
// textblock it names (textblocks following their links).
void BM_MonsterShow_RawSqlite(benchmark::State& state)
{
    // The game is open here to choose the monster and to supply the textblock key; the timed reads
    // go through the SQLite connections below.
    OpenGame g;
    const std::int32_t number = busiestMonster(g);
    // A 20-byte key used as a pattern: bytes 16 and 17 are overwritten with the wanted textblock's
    // number, the rest stay as the game gave them.
    std::array<std::uint8_t, 20> textKey = g.game.textblockKey();
    // One connection with one prepared keyed read for each game file, both owned by the object and
    // set up before timing.
    struct File {
        sqlite3* db = nullptr;
        sqlite3_stmt* get = nullptr;
        explicit File(const char* suffix)
        {
            sqlite3_open_v2(bench::storedFile(suffix).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_prepare_v2(db, "SELECT data FROM data_t WHERE key_0 = ?", -1, &get, nullptr);
        }
        ~File()
        {
            // The statement goes first, since sqlite3_close refuses to close a connection that
            // still has one.
            sqlite3_finalize(get);
            sqlite3_close(db);
        }
        // The row of that key, or empty.
        std::vector<std::uint8_t> read()
        {
            // The bytes are copied out because SQLite's blob pointer is no longer valid after the
            // reset.
            std::vector<std::uint8_t> row;
            if (sqlite3_step(get) == SQLITE_ROW) {
                const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(get, 0));
                row.assign(p, p + sqlite3_column_bytes(get, 0));
            }
            sqlite3_reset(get);
            return row;
        }
        std::vector<std::uint8_t> byNumber(std::int64_t n)
        {
            sqlite3_bind_int64(get, 1, n);
            return read();
        }
    };
    File monsters("knms2.dat"), items("item2.dat"), spells("spel2.dat"), messages("msg2.dat"),
        texts("text2.dat");
    // Records of the benchmark's own, so decoding rows leaves the game's working records alone.
    WorkingRecord monster(layoutOf(RecordKind::Monster));
    WorkingRecord text(layoutOf(RecordKind::Textblock));
    // A missing row is empty and so too short for the field, which yields the "NOT IN DATABASE!"
    // text. Otherwise the full width is taken, with any NUL bytes in it.
    auto name = [](const std::vector<std::uint8_t>& row, std::size_t at, std::size_t width) {
        return row.size() < at + width ? std::string("NOT IN DATABASE!")
                                       : std::string(reinterpret_cast<const char*>(row.data() + at), width);
    };
    std::vector<std::string> names;
    for (auto _ : state) {
        names.clear();
        const std::vector<std::uint8_t> row = monsters.byNumber(number);
        monster.fromRow(row.data());
        // Zero means that the field names nothing, here and in the three helpers below, and costs
        // no read.
        auto item = [&](const std::string& field) {
            if (const std::int32_t n = monster.integer(field))
                names.push_back(name(items.byNumber(n), 173, 29));
        };
        auto spell = [&](const std::string& field) {
            // Spell keys are looked up as signed 16-bit numbers, as in the raw spell list: a field
            // value of 65534 searches for -2.
            if (const std::int32_t n = monster.integer(field))
                names.push_back(name(spells.byNumber(static_cast<std::int16_t>(n)), 2, 29));
        };
        auto message = [&](const std::string& field, std::size_t line) {
            if (const std::int32_t n = monster.integer(field))
                names.push_back(name(messages.byNumber(n), 4 + 82 * (line - 1), 74));
        };
        auto textblock = [&](const std::string& field) {
            std::int32_t n = monster.integer(field);
            // Follows LinkTo for at most ten blocks, so links in a circle come to an end. With 5
            // linking to 9 and 9 to 0, two rows are read and one name is added, from block 9; a
            // broken or longer chain adds none.
            for (int hops = 0; n != 0 && hops < 10; ++hops) {
                const auto n16 = static_cast<std::int16_t>(n);
                std::memcpy(textKey.data() + 16, &n16, 2);
                // SQLITE_STATIC makes SQLite use textKey in place without a copy, so the key must
                // stay unchanged until read() has stepped; the next hop alters it only after that.
                sqlite3_bind_blob(texts.get, 1, textKey.data(), static_cast<int>(textKey.size()),
                                  SQLITE_STATIC);
                const std::vector<std::uint8_t> t = texts.read();
                if (t.empty())
                    break;
                text.fromRow(t.data());
                n = text.integer("LinkTo");
                if (n == 0)
                    names.push_back(text.text("Data").substr(0, 60));
            }
        };
        item("Weapon Number");
        for (int i = 0; i < 10; ++i)
            item("Item Number " + std::to_string(i));
        spell("Death Spell");
        spell("Create Spell");
        // Each of the five attacks can cost six reads. Any nonzero "Attack Accu/Spell" is looked
        // up as a spell, and the hit, miss and dodge messages each use a different line.
        for (int i = 0; i < 5; ++i) {
            const std::string s = std::to_string(i);
            spell("Spell Number " + s);
            spell("Attack Accu/Spell " + s);
            spell("Attack Hit Spell " + s);
            message("Attack Hit Msg " + s, 1);
            message("Attack Miss Msg " + s, 2);
            message("Attack Dodge Msg " + s, 3);
        }
        message("Move Msg", 1);
        message("Death Msg", 3);
        textblock("Greet Txt");
        textblock("Desc Txt");
        textblock("Talk Txt");
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["monster"] = number;
    // names is cleared at the start of each pass, so this is the count for one show and not a
    // total.
    state.counters["names"] = static_cast<double>(names.size());
}
BENCHMARK(BM_MonsterShow_RawSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
