// An exchange database from outside, imported into a small game. The first
// byte picks how the rest is read: as the database file itself (damaged
// files, missing tables and columns, odd types), or as rows for a database
// this target builds with the right tables (numbers too wide for their
// field, texts where numbers belong, over-long texts, keys that match a
// record already there).
//
// Whatever the input: nothing crashes or reads out of bounds, every record
// of every game file keeps its full length afterwards, and each insert the
// import log reports as successful is a record more in the game.
#include "fuzzfolder.h"

#include "core/base/prompter.h"
#include "core/exchange/exchangecolumns.h"
#include "core/exchange/exchangedatabase.h"
#include "core/exchange/importer.h"
#include "core/game/game.h"
#include "core/game/gamefilekeys.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gvt::ExchangeKind;

[[noreturn]] void fail()
{
    __builtin_trap();
}

// Answers Yes to the one question before a run; shows nothing.
class QuietPrompter : public gvt::Prompter {
  public:
    void message(const std::string&, gvt::MessageIcon, const std::string&) override {}
    bool askYesNo(const std::string& text, const std::string&, gvt::DefaultButton) override
    {
        return text == "Are you sure you want to continue?";
    }
    std::string input(const std::string&, const std::string&, const std::string&) override { return {}; }
    void progressOpen(const std::string&, const std::string&) override {}
    void progressValue(int) override {}
    void progressPanel(int, const std::string&) override {}
    void progressClose() override {}
};

const fs::path& templateFolder()
{
    static const fs::path folder = gvt::fuzz::scratchFolder() / "template";
    return folder;
}
fs::path gameFolder()
{
    return gvt::fuzz::scratchFolder() / "game";
}
fs::path exchangeFolder()
{
    return gvt::fuzz::scratchFolder() / "exchange";
}

gvt::Settings& settingsFor(const fs::path& game)
{
    static gvt::Settings settings(gvt::fuzz::scratchFolder() / "settings.ini",
                                  gvt::fuzz::scratchFolder().string() + "/", game.string() + "/");
    settings.write("Settings", "WGPath", game.string() + "/");
    return settings;
}

// The twelve game files, each holding one record numbered 1 (an action
// "smile"), so that rows can meet a record already there.
void makeTemplate()
{
    fs::create_directories(templateFolder());
    {
        gvt::RecordManager rm;
        for (int i = 0; i < gvt::FileCount; ++i) {
            const auto id = static_cast<gvt::FileId>(i);
            const std::string path = templateFolder().string() + "/wcc" + gvt::fileDef(id).suffix;
            if (gvt::createGameFile(rm, path, id) != gvt::status::Ok)
                std::abort();
        }
    }
    QuietPrompter prompter;
    gvt::Game game(settingsFor(templateFolder()), prompter);
    if (!game.openAll())
        std::abort();
    for (ExchangeKind k : gvt::allExchangeKinds()) {
        const gvt::FileId id = gvt::exchangeInfo(k).file;
        gvt::WorkingRecord& rec = game.record(gvt::fileDef(id).record);
        std::fill(rec.bytes().begin(), rec.bytes().end(), std::uint8_t{0});
        switch (k) {
        case ExchangeKind::Actions:
            rec.setText("Action", std::string("smile") + std::string(24, ' '));
            break;
        case ExchangeKind::Rooms:
            rec.setInteger("Map Number", 1);
            rec.setInteger("Room Number", 1);
            break;
        case ExchangeKind::Textblocks:
            std::copy(game.textblockKey().begin() + 2, game.textblockKey().begin() + 16,
                      rec.bytes().begin() + 2);
            rec.setInteger("Number", 1);
            break;
        case ExchangeKind::Users:
        case ExchangeKind::Bankbooks:
            continue; // the importer has no table for them
        default:
            rec.setInteger("Number", 1);
            break;
        }
        game.recordToRow(id);
        // Laid out beside the write path: nothing listens yet.
        gvt::DatFile& f = game.file(id);
        std::uint32_t length = f.capacity();
        if (game.recordManager().call(gvt::op::Insert, f.pos, f.buffer.data(), length, f.keyArea.data(), 255, 0) !=
            gvt::status::Ok)
            std::abort();
    }
    game.closeAll();
}

// A fresh copy of the template game.
void resetGame()
{
    static const bool made = (makeTemplate(), true);
    (void)made;
    std::error_code ec;
    fs::remove_all(gameFolder(), ec);
    fs::remove_all(exchangeFolder(), ec);
    fs::create_directories(exchangeFolder());
    fs::copy(templateFolder(), gameFolder(), fs::copy_options::recursive);
}

std::string createTableSql(ExchangeKind kind)
{
    std::string sql = "CREATE TABLE " + gvt::quoteIdentifier(gvt::exchangeInfo(kind).table) + " (";
    const auto& cols = gvt::dbColumns(kind);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        sql += (i ? ", " : "") + gvt::quoteIdentifier(cols[i].name);
        sql += cols[i].size > 0 ? " VARCHAR(" + std::to_string(cols[i].size) + ")" : std::string(" INTEGER");
    }
    return sql + ")";
}

void bindCell(sqlite3_stmt* s, int p, FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        sqlite3_bind_null(s, p);
        break;
    case 1:
        sqlite3_bind_int64(s, p, in.ConsumeIntegral<std::int8_t>());
        break;
    case 2:
        sqlite3_bind_int64(s, p, in.ConsumeIntegral<std::int16_t>());
        break;
    case 3:
        sqlite3_bind_int64(s, p, in.ConsumeIntegral<std::int32_t>());
        break;
    case 4:
        sqlite3_bind_int64(s, p, in.ConsumeIntegral<std::int64_t>());
        break;
    case 5:
        sqlite3_bind_double(s, p, in.ConsumeFloatingPoint<double>());
        break;
    case 6: {
        const std::string text = in.ConsumeRandomLengthString(300);
        sqlite3_bind_text(s, p, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const std::string blob = in.ConsumeRandomLengthString(300);
        sqlite3_bind_blob(s, p, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Rows enough to meet every kind and a record twice, few enough to stay fast.
constexpr int MaxRows = 48;

void buildDatabase(const fs::path& path, FuzzedDataProvider& in)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; BEGIN", nullptr, nullptr, nullptr);
    for (ExchangeKind k : gvt::tableCreationOrder())
        if (sqlite3_exec(db, createTableSql(k).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    const auto& kinds = gvt::tableCreationOrder();
    for (int n = 0; n < MaxRows && in.remaining_bytes() > 0; ++n) {
        const ExchangeKind k = kinds[in.ConsumeIntegralInRange<std::size_t>(0, kinds.size() - 1)];
        const std::size_t columns = gvt::dbColumns(k).size();
        std::string sql = "INSERT INTO " + gvt::quoteIdentifier(gvt::exchangeInfo(k).table) + " VALUES (";
        for (std::size_t i = 0; i < columns; ++i)
            sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            std::abort();
        for (std::size_t i = 0; i < columns; ++i)
            bindCell(s, static_cast<int>(i) + 1, in);
        if (sqlite3_step(s) != SQLITE_DONE)
            std::abort();
        sqlite3_finalize(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Every record of the file, walked in key order; each must be whole.
long long checkedRecordCount(gvt::Game& game, gvt::FileId id)
{
    gvt::DatFile& f = game.file(id);
    gvt::RecordManager& rm = game.recordManager();
    gvt::FileInfo info;
    if (rm.fileInfo(f.pos, info) != gvt::status::Ok)
        fail();
    const auto whole = static_cast<std::uint32_t>(gvt::gameFileRecordLength(id));
    long long walked = 0;
    std::vector<char> key(256);
    int op = gvt::op::GetFirst;
    for (;;) {
        std::uint32_t length = f.capacity();
        const int st =
            rm.call(op, f.pos, f.buffer.data(), length, key.data(), static_cast<int>(key.size()), 0);
        if (st == gvt::status::EndOfFile)
            break;
        if (st != gvt::status::Ok || length != whole)
            fail(); // a record cut short or grown
        ++walked;
        op = gvt::op::GetNext;
    }
    if (walked != info.recordCount)
        fail();
    return walked;
}

long long countOf(const std::string& text, const std::string& what)
{
    long long n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    resetGame();
    const std::uint8_t mode = bytes[0];
    const fs::path database = exchangeFolder() / gvt::ExchangeDatabaseName;
    if (mode & 1) {
        FuzzedDataProvider in(bytes + 1, size - 1);
        buildDatabase(database, in);
    } else {
        gvt::fuzz::writeBytes(database, bytes + 1, size - 1);
    }

    QuietPrompter prompter;
    gvt::Game game(settingsFor(gameFolder()), prompter);
    if (!game.openAll())
        fail();
    std::array<long long, gvt::FileCount> before{};
    for (int i = 0; i < gvt::FileCount; ++i)
        before[static_cast<std::size_t>(i)] = checkedRecordCount(game, static_cast<gvt::FileId>(i));

    gvt::ImportOptions options;
    for (ExchangeKind k : gvt::allExchangeKinds())
        gvt::put(options.kinds, k,
                 (mode & 2) == 0 || (bytes[0] >> 4) % gvt::ExchangeKindCount == static_cast<int>(k));
    options.folder = exchangeFolder();
    options.existing = (mode & 4) ? gvt::ExistingRecords::Update : gvt::ExistingRecords::Skip;
    options.logging = gvt::ImportLogging::All;
    gvt::runImport(game, prompter, gvt::ExchangeHooks{}, options);

    long long added = 0;
    for (int i = 0; i < gvt::FileCount; ++i)
        added += checkedRecordCount(game, static_cast<gvt::FileId>(i)) - before[static_cast<std::size_t>(i)];
    std::ifstream log(exchangeFolder() / gvt::ImportLogName, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    if (countOf(text, "-- Insert Successful.\r\n") != added)
        fail(); // the log and the game disagree on what was inserted
    game.closeAll();
    return 0;
}
