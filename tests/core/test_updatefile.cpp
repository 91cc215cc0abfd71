/*
 * Runs the tool that copies a game's data files into one update file and checks the outcome. A
 * test fills the game, queues the prompter's answers before calling compile(), because the run
 * asks at once, and then reads the result with SQLite directly. Each stored row is a sequence
 * number, a file kind and the source row padded with zeros. The failure tests put plain text under
 * the update file's name and check that it survives and that the folder gains no files. Some tests
 * act in the middle of a run through prompter.onEvents.
 */
#include "core/game/game.h"
#include "core/game/gamefilekeys.h"
#include "core/records/workingrecord.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "toolfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string StartQuestion =
    "This will close all open forms and compile a wccupda2.dat, are you sure?\r\n\r\n"
    "NOTE: This will also take anywhere from 1-10 minutes.";

// The rows of a stored file in the order they were written.
std::vector<Bytes> storedRows(const std::string& db, const char* sql = "SELECT data FROM data_t ORDER BY id")
{
    sqlite3* h = nullptr;
    std::vector<Bytes> rows;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
            // SQLite's blob pointer is good only until the next step, so the bytes are copied
            // here.
            rows.emplace_back(p, p + sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
    }
    // sqlite3_open_v2 normally hands back a handle even when it fails, so it is closed on both
    // paths.
    sqlite3_close_v2(h);
    return rows;
}

// Low byte first whatever the machine: 01 01 00 00 gives 257. The bytes are widened to unsigned
// before the shift because a top byte of 0x80 or more, moved up by 24, does not fit a signed int.
std::int32_t le32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

class UpdateFileTest : public test::ToolFixture {
  protected:
    std::string updateDb() const { return dir.folder() + "WCCUPDA2.DB"; }

    // The fill byte goes into the rest of the row, which lets a test tell by content which source
    // row it is looking at.
    void addNumbered(FileId id, std::int32_t number, std::uint8_t fill)
    {
        insert(
            id, [&](WorkingRecord& r) { r.setInteger("Number", number); }, fill);
    }
    // One or more records in every file; the races file stays empty.
    void fillGame()
    {
        // Twelve of these rows are to be copied: two messages, items and rooms, and one each of
        // textblock, class, spell, shop, monster and action. The user and bank rows must be left
        // out.
        addNumbered(FileId::Message, 1, 0x11);
        addNumbered(FileId::Message, 2, 0x12);
        insert(
            FileId::Textblock,
            [](WorkingRecord& r) {
                r.setInteger("Number", 1);
                r.setInteger("Part", 0);
            },
            0x21);
        addNumbered(FileId::Class, 1, 0x31);
        addNumbered(FileId::Spell, 1, 0x41);
        addNumbered(FileId::Item, 1, 0x51);
        addNumbered(FileId::Item, 2, 0x52);
        addNumbered(FileId::Shop, 1, 0x61);
        addNumbered(FileId::Monster, 1, 0x71);
        // Room 2 goes in before room 1, so copying in insertion order and copying in key order
        // give different results.
        insert(
            FileId::Room,
            [](WorkingRecord& r) {
                r.setInteger("Map Number", 1);
                r.setInteger("Room Number", 2);
            },
            0x81);
        insert(
            FileId::Room,
            [](WorkingRecord& r) {
                r.setInteger("Map Number", 1);
                r.setInteger("Room Number", 1);
            },
            0x82);
        insert(
            FileId::Action, [](WorkingRecord& r) { r.setText(0, "smile"); }, 0x91);
        insert(
            FileId::User, [](WorkingRecord& r) { r.setText(0, "Sysop"); }, 0xA1);
        insert(
            FileId::Bank, [](WorkingRecord& r) { r.setText(0, "Sysop"); }, 0xB1);
    }
    // A source file's rows in key order, as a fresh reader sees them.
    std::vector<Bytes> sourceRows(FileId id)
    {
        RecordManager rm;
        PositionBlock pos;
        std::string path = this->path(id);
        std::vector<char> key(path.begin(), path.end());
        key.resize(256, 0);
        Bytes buf(4096);
        std::uint32_t len = 0;
        EXPECT_EQ(rm.call(op::Open, pos, buf.data(), len, key.data(), 256, 0), status::Ok);
        std::vector<Bytes> rows;
        // len goes in as the room in buf and comes back as the row's length, so it has to be set
        // again before every read; the loop's step does that ahead of GetNext. Any status but Ok
        // ends the loop, an error as well as the end of the file.
        len = static_cast<std::uint32_t>(buf.size());
        for (int st = rm.call(op::GetFirst, pos, buf.data(), len, key.data(), 256, 0); st == status::Ok;
             len = static_cast<std::uint32_t>(buf.size()),
                 st = rm.call(op::GetNext, pos, buf.data(), len, key.data(), 256, 0))
            rows.emplace_back(buf.begin(), buf.begin() + len);
        return rows;
    }
    bool compile() { return compileUpdateFile(*game, prompter, hooks); }
    // Leaves an update file the run must not lose.
    void writeOldUpdateFile(const std::string& name = "WCCUPDA2.DB")
    {
        test::writeFile(dir.path() / name, "the old update file");
    }
    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST_F(UpdateFileTest, TheCreateLayoutIsOneAutoincrementKeyOnSequence)
{
    // Low bytes come first: F0 07 is 2032, the record length, and 00 10 is 4096, the page length.
    // In the key part 04 00 is its length and 15 its data type, the values a reader reports for a
    // compiled file in a later test.
    const Bytes expected = {
        0xF0, 0x07, 0x00, 0x10, 0x01, 0x60, 0, 0, 0, 0, 0x00, 0x12, 0, 0, 0, 0, // file
        0x01, 0x00, 0x04, 0x00, 0x00, 0x01, 0, 0, 0, 0, 15,   0,    0, 0, 0, 0, // key 0
    };
    EXPECT_EQ(updateFileDefinition(), expected);
}

TEST_F(UpdateFileTest, CopiesTenFilesInOrderWithRunningSequenceNumbers)
{
    fillGame();
    writeOldUpdateFile();
    prompter.answerYes();
    ASSERT_TRUE(compile());
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question), std::vector<std::string>{StartQuestion});
    EXPECT_EQ(prompter.shown.front().title, "Compile an update file?");
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Update file compiled successfully."});
    EXPECT_EQ(prompter.shown.back().icon, MessageIcon::Information);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"unload none", "off", "on"}));
    EXPECT_EQ(prompter.progress.caption, "Compiling Update File");
    EXPECT_EQ(prompter.progress.label, "Compiling Update File...");
    EXPECT_EQ(prompter.progress.value, 100);
    EXPECT_EQ(prompter.progress.closeCount, 1);

    struct Expected {
        FileId file;
        std::int32_t kind;
    };
    // Races are empty; users and bankbooks are never copied.
    const Expected order[] = {{FileId::Message, 8}, {FileId::Textblock, 9}, {FileId::Class, 2},
                              {FileId::Spell, 6},   {FileId::Item, 5},      {FileId::Shop, 4},
                              {FileId::Monster, 7}, {FileId::Room, 3},      {FileId::Action, 10}};
    std::vector<std::pair<std::int32_t, Bytes>> expected;
    for (const Expected& e : order)
        for (Bytes row : sourceRows(e.file)) {
            // Rows of every file are brought to one length, so a shorter one ends in zeros. The
            // expected rows follow the file order above, and key order within a file.
            row.resize(UpdateDataLength, 0);
            expected.emplace_back(e.kind, row);
        }
    ASSERT_EQ(expected.size(), 12u);

    const auto rows = storedRows(updateDb());
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].size(), UpdateRecordLength);
        // The sequence runs on across the files and does not start again for each: the two
        // messages are 1 and 2, and the textblock is 3.
        EXPECT_EQ(le32(rows[i].data()), static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(le32(rows[i].data() + 4), expected[i].first);
        EXPECT_EQ(Bytes(rows[i].begin() + 8, rows[i].end()), expected[i].second);
    }
    // A message row is its 242 bytes, then zeros.
    EXPECT_EQ(rows[0][8 + 241], 0x11);
    EXPECT_EQ(rows[0][8 + 242], 0x00);
    // Rooms in key order: map 1 room 1 before room 2.
    EXPECT_EQ(rows[9][8 + 8], 0x82);

    EXPECT_EQ(filesInFolder().size(), 13u) << "no file beside the game's own and the update file";
}

TEST_F(UpdateFileTest, TheFileIsAGameFileTheHostCanRead)
{
    addNumbered(FileId::Message, 7, 0x33);
    prompter.answerYes();
    ASSERT_TRUE(compile());
    RecordManager rm;
    PositionBlock pos;
    // Read through a fresh record manager and by the .dat name in lower case; the manager finds
    // the stored .DB file from it.
    std::string path = dir.folder() + "wccupda2.dat";
    path.resize(256, '\0');
    Bytes buf(UpdateRecordLength);
    std::uint32_t len = 0;
    ASSERT_EQ(rm.call(op::Open, pos, buf.data(), len, path.data(), 256, 0), status::Ok);
    FileInfo info;
    ASSERT_EQ(rm.fileInfo(pos, info), status::Ok);
    // 2032 is 8 bytes of sequence and kind plus 2024 of data.
    EXPECT_EQ(info.recordLength, 2032);
    EXPECT_EQ(info.pageLength, 4096);
    EXPECT_EQ(info.recordCount, 1);
    ASSERT_EQ(info.segments.size(), 1u);
    EXPECT_EQ(info.segments[0].offset, 0);
    EXPECT_EQ(info.segments[0].length, 4);
    EXPECT_EQ(info.segments[0].dataType, 15);
}

TEST_F(UpdateFileTest, TheFileIsWrittenInTheHostsSchemaWithPagesItsRowsFill)
{
    // Enough rows that the file's few fixed pages weigh little beside them.
    DatFile& messages = game->file(FileId::Message);
    ASSERT_EQ(game->recordManager().beginBatch(messages.pos), status::Ok);
    constexpr int Rows = 2500;
    for (std::int32_t n = 1; n <= Rows; ++n)
        addNumbered(FileId::Message, n, 0x5A);
    ASSERT_EQ(game->recordManager().commitBatch(messages.pos), status::Ok);
    prompter.answerYes();
    ASSERT_TRUE(compile());

    const double payload = double{Rows} * UpdateRecordLength;
    // Eight rows of 2032 bytes take 16256 of a 16384-byte page, about 1.008 bytes on disk for each
    // byte stored. With only seven to a page the figure would be 1.15 and the check would fail.
    EXPECT_LE(static_cast<double>(fs::file_size(updateDb())) / payload, 1.05);

    // Read as the host reads it: its tables, key column and index, at any page size.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(updateDb().c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns the first column of each result row as text, which is why the queries below join
    // several values into one string.
    auto column = [&](const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(column("PRAGMA page_size"), std::vector<std::string>{"16384"});
    EXPECT_EQ(
        column("SELECT sql FROM sqlite_master WHERE name IN ('data_t', 'key_0_index') ORDER BY name"),
        (std::vector<std::string>{
            "CREATE TABLE data_t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, key_0 INTEGER NOT NULL UNIQUE)",
            "CREATE UNIQUE INDEX key_0_index on data_t(key_0)"}));
    // The 4096 is the page length of the game's own record format, kept as data; it is independent
    // of the SQLite page size of 16384 above.
    EXPECT_EQ(column("SELECT page_length || ' ' || record_length || ' ' || version FROM metadata_t"),
              std::vector<std::string>{"4096 2032 2"});
    // Keys are unique, so 2500 of them between 1 and 2500 leave no gap.
    EXPECT_EQ(column("SELECT COUNT(*) || ' ' || MIN(key_0) || ' ' || MAX(key_0) FROM data_t "
                     "WHERE length(data) = 2032 AND key_0 = id"),
              std::vector<std::string>{"2500 1 2500"});
    EXPECT_EQ(column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    sqlite3_close_v2(h);
}

TEST_F(UpdateFileTest, AnEmptyGameGivesAnEmptyUpdateFile)
{
    prompter.answerYes();
    ASSERT_TRUE(compile());
    // storedRows returns an empty list for a file it cannot open as well, so the file's existence
    // is checked on its own.
    EXPECT_TRUE(fs::exists(updateDb()));
    EXPECT_TRUE(storedRows(updateDb()).empty());
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Update file compiled successfully."});
}

TEST_F(UpdateFileTest, AnOldFileOfOtherCaseIsReplacedInPlace)
{
    addNumbered(FileId::Message, 1, 0x11);
    writeOldUpdateFile("wccupda2.db");
    prompter.answerYes();
    ASSERT_TRUE(compile());
    const auto names = filesInFolder();
    // Where file names are case-sensitive, a second file in capitals would make this two.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](std::string n) {
                                std::transform(n.begin(), n.end(), n.begin(), ::tolower);
                                return n == "wccupda2.db";
                            }),
              1);
    EXPECT_EQ(storedRows(dir.folder() + "wccupda2.db").size(), 1u);
}

TEST_F(UpdateFileTest, AnsweringNoLeavesEverythingAsItWas)
{
    fillGame();
    writeOldUpdateFile();
    const auto before = filesInFolder();
    prompter.answerNo();
    EXPECT_FALSE(compile());
    EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
    EXPECT_EQ(filesInFolder(), before);
    // The question comes before everything else: on a no, no window has been asked to close and no
    // progress has been shown.
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(UpdateFileTest, AWindowThatKeepsUnsavedEditsStopsTheRun)
{
    fillGame();
    writeOldUpdateFile();
    const auto before = filesInFolder();
    prompter.answerYes();
    // The hook that closes the windows now refuses. The run ends there, before "off", so no "on"
    // is owed either.
    windowsClose = false;
    EXPECT_FALSE(compile());
    EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
    EXPECT_EQ(filesInFolder(), before);
    EXPECT_EQ(hookCalls, std::vector<std::string>{"unload none"});
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(UpdateFileTest, AFileThatCannotBeReadToItsEndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        const char* sql;     // run on the messages file
        const char* message; // shown after the prefix
    };
    // A row grown by 4096 zero bytes cannot be read. On key 1 the first read fails; on key 2 one
    // record has been read before the failure. The cast is needed because || yields text in
    // SQLite.
    const Case cases[] = {
        {"first record", "UPDATE data_t SET data = CAST(data || zeroblob(4096) AS BLOB) WHERE key_0 = 1",
         "Update file, BGETFIRST, wccmsg2.dat, Error: Disk I/O Error (2)"},
        {"a later record", "UPDATE data_t SET data = CAST(data || zeroblob(4096) AS BLOB) WHERE key_0 = 2",
         "Update file, BGETNEXT, wccmsg2.dat, Error: Disk I/O Error (2)"},
    };
    fillGame();
    writeOldUpdateFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->closeAll();
        sqlite3* h = nullptr;
        sqlite3_open_v2(RecordManager::storagePath(dir.folder() + "wccmsg2.dat").c_str(), &h,
                        SQLITE_OPEN_READWRITE, nullptr);
        // Cuts every row back to a message's 242 bytes, so the row spoiled by the case before is
        // whole again and only this case's row is bad.
        ASSERT_EQ(sqlite3_exec(h, "UPDATE data_t SET data = substr(data, 1, 242)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(h);
        game->openAll();
        prompter.clear();
        hookCalls.clear();
        const auto before = filesInFolder();
        prompter.answerYes();
        EXPECT_FALSE(compile());
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
        EXPECT_EQ(filesInFolder(), before);
        // The final "on" and the closing of the progress window must come on the failing path too.
        EXPECT_EQ(hookCalls.back(), "on");
        EXPECT_EQ(prompter.progress.closeCount, 1);
    }
}

TEST_F(UpdateFileTest, AFailedInsertAsksWhetherToStop)
{
    // The record manager is stopped under the run, so every call after it fails.
    struct Case {
        bool stop;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {true, {"Update Insert Error: File Not Open (3)", "BCLOSE, Update file Error: File Not Open (3)"}},
        {false,
         {"Update Insert Error: File Not Open (3)",
          "Update file, BGETNEXT, wccmsg2.dat, Error: File Not Open (3)",
          "BCLOSE, Update file Error: File Not Open (3)"}},
    };
    fillGame();
    writeOldUpdateFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        // The previous case stopped the record manager under the game, so its files are opened
        // afresh.
        game->closeAll();
        game->openAll();
        prompter.clear();
        const auto before = filesInFolder();
        // Called from inside the run. Once the counter panel shows 2, Stop closes everything the
        // record manager holds, so the insert that follows fails and later calls answer File Not
        // Open.
        prompter.onEvents = [&] {
            if (prompter.progress.panels[2] == "2") {
                PositionBlock none;
                std::uint32_t zero = 0;
                game->recordManager().call(op::Stop, none, nullptr, zero, nullptr, 0, 0);
            }
        };
        prompter.answerYes();
        // The second answer goes to the question about stopping. On yes the run goes straight to
        // closing; on no it goes on to the next read, which fails and ends the run without a third
        // question.
        if (c.stop)
            prompter.answerYes();
        else
            prompter.answerNo();
        EXPECT_FALSE(compile());
        prompter.onEvents = nullptr;
        EXPECT_EQ(prompter.messages(), c.messages);
        const auto stop = std::find_if(prompter.shown.begin(), prompter.shown.end(), [](const auto& s) {
            return s.kind == ScriptedPrompter::Kind::Question && s.text == "Do you want to stop the process?";
        });
        ASSERT_NE(stop, prompter.shown.end());
        EXPECT_EQ(stop->title, "Stop update file creation?");
        EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question).size(), 2u);
        EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
        EXPECT_EQ(filesInFolder(), before);
    }
}

TEST_F(UpdateFileTest, AFailedCreateKeepsTheOldFile)
{
    fillGame();
    writeOldUpdateFile();
    // Something in the way of the file being built.
    fs::create_directories(dir.path() / "WCCUPDA2-NEW.DB" / "in-the-way");
    prompter.answerYes();
    // The directory put in the way is not empty, so it can be neither opened as a file nor removed
    // by a plain delete, and the build under that name fails.
    EXPECT_FALSE(compile());
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Create update file, Error: Create I/O Error (25)"});
    EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
    // The create fails before the progress window is opened, but after "off", so "on" is still
    // due.
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"unload none", "off", "on"}));
}

TEST_F(UpdateFileTest, TheOldFileStaysWholeUntilTheNewOneIsComplete)
{
    fillGame();
    writeOldUpdateFile();
    int looked = 0;
    prompter.onEvents = [&] {
        ++looked;
        EXPECT_TRUE(test::readFile(updateDb()) == "the old update file");
    };
    prompter.answerYes();
    ASSERT_TRUE(compile());
    // Without this the check inside the callback could pass by never being run.
    EXPECT_GT(looked, 10);
    EXPECT_EQ(storedRows(updateDb()).size(), 12u);
}

TEST_F(UpdateFileTest, TheCallLettersNameTheFile)
{
    game->closeAll();
    settings->write("Settings", "DatCallLetters", "ab");
    RecordManager rm;
    // The game finds its files by the call letters, so a full set named wab has to exist before
    // openAll.
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        ASSERT_EQ(createGameFile(rm, dir.folder() + "wab" + fileDef(id).suffix, id), status::Ok);
    }
    game->openAll();
    prompter.clear();
    addNumbered(FileId::Message, 1, 0x11);
    prompter.answerYes();
    ASSERT_TRUE(compile());
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question).front(),
              "This will close all open forms and compile a wabupda2.dat, are you sure?\r\n\r\n"
              "NOTE: This will also take anywhere from 1-10 minutes.");
    EXPECT_EQ(storedRows(dir.folder() + "WABUPDA2.DB").size(), 1u);
    EXPECT_FALSE(fs::exists(updateDb()));
}

TEST_F(UpdateFileTest, EachFileIsCopiedFromOneSnapshotWhileAnotherProgramWrites)
{
    for (std::int32_t n = 1; n <= 300; ++n)
        addNumbered(FileId::Item, n, 0x51);
    // Halfway through the items, another program rewrites every item.
    int writerResult = -1;
    prompter.onEvents = [&] {
        // Acts once, in the middle of the copy: writerResult is -1 only until the writer has run,
        // and the panels show the file and the count reached.
        if (writerResult != -1 || prompter.progress.panels[1] != "wccitem2.dat" ||
            prompter.progress.panels[2] != "150")
            return;
        sqlite3* h = nullptr;
        sqlite3_open_v2(RecordManager::storagePath(path(FileId::Item)).c_str(), &h, SQLITE_OPEN_READWRITE,
                        nullptr);
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // All rows are read into memory first, so the updates do not run against an open query on
        // the same table.
        std::vector<std::pair<std::int64_t, Bytes>> rows;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT id, data FROM data_t", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 1));
            rows.emplace_back(sqlite3_column_int64(s, 0), Bytes(p, p + sqlite3_column_bytes(s, 1)));
        }
        sqlite3_finalize(s);
        sqlite3_prepare_v2(h, "UPDATE data_t SET data = ? WHERE id = ?", -1, &s, nullptr);
        for (auto& [id, data] : rows) {
            data[100] = 0x99;
            // SQLITE_STATIC makes SQLite use the vector's bytes in place; they stay in rows until
            // the statement has stepped.
            sqlite3_bind_blob(s, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, id);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        // The commit may go through or be refused; either is accepted, as the test checks only
        // that the writer ran. The ROLLBACK lets go of the file after a refusal and has nothing to
        // end after a commit.
        writerResult = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(h);
    };
    prompter.answerYes();
    ASSERT_TRUE(compile());
    ASSERT_NE(writerResult, -1) << "the writer ran";
    const auto rows = storedRows(updateDb());
    ASSERT_EQ(rows.size(), 300u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Byte 100 of the data is 0x51 in the old version and 0x99 in the new one. Either will do,
        // as long as all 300 rows agree with the first.
        EXPECT_EQ(rows[i][8 + 100], rows[0][8 + 100]) << "items from two versions of the file";
    }
}

TEST_F(UpdateFileTest, TheFileGoesIntoTheOpenGamesFolderWhateverTheSettingsSayNow)
{
    // The settings now name another game (recreated, or saved while the
    // re-open was refused); the files open are still this folder's.
    test::TempDir other;
    fillGame();
    settings->write("Settings", "WGPath", other.folder());
    settings->write("Settings", "DatCallLetters", "zz");
    prompter.answerYes();
    ASSERT_TRUE(compile());
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Update file compiled successfully."});
    EXPECT_EQ(storedRows(updateDb()).size(), 12u);
    EXPECT_TRUE(fs::is_empty(other.path()));
}

TEST_F(UpdateFileTest, ALongFolderTakesTheFileAndOneTheSystemCannotNameIsAnInvalidLocation)
{
    // A game in a real folder of 252 characters: the update file's path passes 255 bytes.
    fs::path folder = dir.path();
    // Each round adds a separator and at most 60 characters. From 20 characters the lengths go 81,
    // 142, 203, and the last name is cut to 48 so that the path ends at exactly 252. A separator
    // and the 11 characters of the update file's name then take it to 264.
    while (folder.string().size() < 252)
        folder /= std::string(std::min<std::size_t>(60, 252 - folder.string().size() - 1), 'f');
    fs::create_directories(folder);
    game->closeAll();
    RecordManager rm;
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        ASSERT_EQ(createGameFile(rm, folder.string() + "/wcc" + fileDef(id).suffix, id), status::Ok);
    }
    settings->write("Settings", "WGPath", folder.string() + "/");
    ASSERT_TRUE(game->openAll());
    addNumbered(FileId::Message, 1, 0x11);
    prompter.answerYes();
    ASSERT_TRUE(compile());
    EXPECT_EQ(storedRows((folder / "WCCUPDA2.DB").string()).size(), 1u);

    // A folder name longer than any file name can be (given on the command
    // line: the settings file holds no value that long) is refused, not cut.
    game->closeAll();
    settings->overrideValue("Settings", "WGPath", dir.folder() + std::string(300, 'x') + "/");
    // The failing open may ask questions; the standing yes answers them, and it is switched off
    // again before the compile asks its own.
    prompter.setDefaultYesNo(true);
    game->openAll();
    prompter.setDefaultYesNo(false);
    prompter.clear();
    prompter.answerYes();
    EXPECT_FALSE(compile());
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Create update file, Error: " + statusText(status::InvalidLocation)});
    EXPECT_EQ(prompter.progress.openCount, 0);
}
