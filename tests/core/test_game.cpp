/*
 * Runs the game's loading, name arrays and look-ups against real files in a temporary folder. The
 * fixture creates the files, opens them through a Game built on its settings, and adds rows by
 * filling a kind's working record, copying it to the file's row and inserting that. A scripted
 * prompter takes the place of the user: answers are queued before the files are opened, and the
 * questions and messages it collected are compared afterwards. Looking up a name must neither show
 * a message nor disturb the row and record an editor is working on, so failures are checked in the
 * returned outcome.
 */
#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/game/gamefilekeys.h"
#include "core/game/lookups.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "support/outcometexts.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "support/unannounced.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>

using namespace gvt;
using gvt::test::texts;

namespace {

// Indexed by the number of a FileId, so the order here has to follow that enumeration; the test of
// missing files pairs the two by position.
const char* const Kinds[] = {"Race", "Class",   "Spell",     "Monster", "Item",   "Shop",
                             "Room", "Message", "Textblock", "User",    "Action", "Bank"};

// The game files and the settings file live in separate folders. The game is declared last and so
// destroyed first, while the settings and the prompter it was built on still exist.
class GameTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::TempDir config;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter;
    std::unique_ptr<Game> game;

    void SetUp() override
    {
        // The defaults have to point at the game folder with the call letters "cc", since most
        // tests open files named that way without writing a setting.
        settings = std::make_unique<Settings>(config.path() / "settings.ini", config.folder(), dir.folder());
        settings->createDefaults();
    }

    // The name is "w", the letters and the kind's suffix: the default letters make the race file
    // "wccrace2.dat". The RecordManager lives only for this call and is not the one the game uses
    // later.
    void createFiles(std::initializer_list<FileId> ids, const std::string& letters = "cc")
    {
        RecordManager rm;
        for (FileId id : ids)
            ASSERT_EQ(createGameFile(rm, dir.folder() + "w" + letters + fileDef(id).suffix, id), status::Ok);
    }
    void createAll()
    {
        // Relies on the FileId values running from 0 to FileCount - 1 without a gap.
        for (int i = 0; i < FileCount; ++i)
            createFiles({static_cast<FileId>(i)});
    }
    void open()
    {
        game = std::make_unique<Game>(*settings, prompter);
        game->openAll();
        // Loading empty files leaves messages behind, such as the end of file met by the name
        // loaders. They are dropped here so that a test sees only what it causes itself.
        prompter.clear();
    }
    // Inserts the kind's working record, after `fill` set its fields.
    template <class F> void insert(FileId id, F fill)
    {
        // The record is the game's own, one per kind, not a copy. An insert therefore replaces
        // whatever a test had read into it.
        WorkingRecord& rec = game->record(fileDef(id).record);
        // Zeroing first keeps fields that `fill` does not set from carrying over the values of the
        // previous insert.
        std::fill(rec.bytes().begin(), rec.bytes().end(), 0);
        fill(rec);
        // The write sends the file's row, not the working record, so this copy has to come first
        // or the old row would be stored.
        game->recordToRow(id);
        ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), game->file(id), op::Insert), status::Ok);
    }
    // Spells out the whole question so that a test compares every word and line break. The path is
    // empty when the call letters themselves were refused.
    std::string openMessage(const char* kind, const std::string& path, const std::string& statusWords)
    {
        return std::string("Form_Load, BOPEN, ") + kind + ", Error: " + path + "\r\n\r\n" + statusWords +
               "\r\n\r\nContinue Loading?";
    }
};

} // namespace

TEST_F(GameTest, AllFilesMissingAsksTwelveTimesAndLoadsNoNames)
{
    // One Yes for each file, queued before loading starts, since every file is missing and asks
    // its own question.
    for (int i = 0; i < FileCount; ++i)
        prompter.answerYes();
    Game g(*settings, prompter);
    // Loading counts as completed although no file opened, because each question was answered with
    // Yes.
    EXPECT_TRUE(g.openAll());
    auto questions = prompter.texts(ScriptedPrompter::Kind::Question);
    ASSERT_EQ(questions.size(), 12u);
    const std::string notFound =
        "File Not Found (12)\r\n\r\nGo to File --> Settings and set your Datfile Path and Call Letters";
    for (int i = 0; i < FileCount; ++i)
        EXPECT_EQ(
            questions[static_cast<std::size_t>(i)],
            openMessage(Kinds[i], dir.folder() + "wcc" + fileDef(static_cast<FileId>(i)).suffix, notFound));
    EXPECT_TRUE(prompter.messages().empty());
    // Entry 0, "None", is there even when no name could be loaded.
    EXPECT_EQ(g.raceNames().entries.size(), 1u);
    EXPECT_EQ(g.raceNames().entries[0].name, "None");
    for (int i = 0; i < FileCount; ++i)
        EXPECT_FALSE(g.isOpen(static_cast<FileId>(i)));
}

TEST_F(GameTest, NoAtTheSpellFileLeavesTheRestClosed)
{
    createFiles({FileId::Race, FileId::Class});
    // A single No is enough: Race and Class open without a question, and the spell file is the
    // first one missing.
    prompter.answerNo();
    Game g(*settings, prompter);
    EXPECT_FALSE(g.openAll());
    // One question shows that loading stopped there and did not go on to ask about the monster
    // file.
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question).size(), 1u);
    EXPECT_TRUE(g.isOpen(FileId::Race));
    EXPECT_TRUE(g.isOpen(FileId::Class));
    for (FileId id : {FileId::Spell, FileId::Monster, FileId::Bank})
        EXPECT_FALSE(g.isOpen(id));
    // Both files are empty: their loaders report the end of file.
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{
                  "LoadRaceArray, BGETFIRST, Race, Error: " + statusText(status::EndOfFile),
                  "LoadClassArray, BGETFIRST, Class, Error: " + statusText(status::EndOfFile)}));
}

TEST_F(GameTest, CallLettersAreHeldAsTwoCharacters)
{
    struct Case {
        const char* setting;
        const char* fileStart; // empty: refused with status 11
    };
    // Three letters are cut to two, and a single one is filled up with a blank. "/e" and ".." have
    // two characters already but are refused, as they could lead out of the file name.
    for (const Case& c : {Case{"abc", "wab"}, Case{"x", "wx "}, Case{"/e", ""}, Case{"..", ""}}) {
        // A prompter for each case, so the count of one question below covers this case alone. No
        // file exists, so the first question is always about Race, and No ends the loading there.
        ScriptedPrompter p;
        p.answerNo();
        settings->write("Settings", "DatCallLetters", c.setting);
        Game g(*settings, p);
        g.openAll();
        auto q = p.texts(ScriptedPrompter::Kind::Question);
        ASSERT_EQ(q.size(), 1u) << c.setting;
        if (*c.fileStart) {
            // The path is kept although the open failed, which lets the test read how the letters
            // were used.
            EXPECT_EQ(g.file(FileId::Race).path, dir.folder() + c.fileStart + "race2.dat");
        } else {
            EXPECT_EQ(q[0], openMessage("Race", "",
                                        "Invalid Location (11)\r\n\r\nGo to File --> Settings and set your "
                                        "Datfile Path and Call Letters"));
        }
    }
}

TEST_F(GameTest, NameArraysFollowTheNumbersAndResetWhenAFileFails)
{
    createAll();
    open();
    // The gap between 2 and 5 is on purpose: it shows that entries are placed by record number and
    // not in the order read.
    for (int n : {1, 2, 5})
        insert(FileId::Race, [&](WorkingRecord& r) {
            r.setInteger("Number", n);
            r.setText("Name", "Race" + std::to_string(n));
        });
    // The names were first loaded while the file was empty, so they have to be loaded again after
    // the inserts.
    ASSERT_TRUE(LoadRaceArray(*game).empty());
    const auto& races = game->raceNames();
    // Six entries cover the numbers 0 to 5. The count of 4 agrees with "None" plus the three
    // records and leaves out the empty places 3 and 4.
    ASSERT_EQ(races.entries.size(), 6u);
    EXPECT_EQ(races.count, 4);
    EXPECT_EQ(races.entries[0].name, "None");
    // The name keeps the zeros that fill its field: 5 letters and 24 zeros make 29 characters. A
    // comparison with plain "Race2" would fail.
    EXPECT_EQ(races.entries[2].name, std::string("Race2") + std::string(24, '\0'));
    EXPECT_EQ(races.entries[3].name, "");
    EXPECT_EQ(races.entries[5].number, 5);

    // Re-open with the race file gone: no names of the old game remain.
    game->closeAll();
    // The file on disk carries the upper-case .DB name, although the game opens it as
    // "wccrace2.dat".
    std::filesystem::remove(dir.path() / "WCCRACE2.DB");
    prompter.answerYes();
    game->openAll();
    // Back to "None" alone, so the failed open cleared the six entries loaded before.
    EXPECT_EQ(game->raceNames().entries.size(), 1u);
    EXPECT_EQ(game->raceNames().entries[0].name, "None");
}

TEST_F(GameTest, LookupsGiveNamesFixedTextsAndMessages)
{
    createAll();
    open();
    insert(FileId::Item, [](WorkingRecord& r) {
        r.setInteger("Number", 7);
        r.setText("Name", "Rusty Sword");
    });
    insert(FileId::Spell, [](WorkingRecord& r) {
        r.setInteger("Number", 3);
        r.setText("Name", "Fireball");
        r.setText("Short Name", "fball");
    });
    insert(FileId::Message, [](WorkingRecord& r) {
        r.setInteger("Number", 11);
        r.setText("Line 2", "second line");
    });
    insert(FileId::Room, [](WorkingRecord& r) {
        r.setInteger("Map Number", 1);
        r.setInteger("Room Number", 256);
        r.setText("Name", "Town Square");
    });

    // Number 0 has a fixed text of its own, different from the text for a number that no record
    // has.
    EXPECT_EQ(GetItemName(*game, 0).value, "none");
    // An item name comes back with its padding, 11 letters and 18 zeros. That is why other names
    // here are compared by their first letters only, while the short spell name comes back without
    // padding.
    EXPECT_EQ(GetItemName(*game, 7).value, std::string("Rusty Sword") + std::string(18, '\0'));
    EXPECT_EQ(GetItemName(*game, 8).value, "ITEM NOT IN DATABASE!");
    EXPECT_EQ(GetSpellName(*game, 3).value.substr(0, 8), "Fireball");
    EXPECT_EQ(GetShortSpellName(*game, 3).value, "fball");
    EXPECT_EQ(GetSpellName(*game, 4).value, "SPELL NOT IN DATABASE!");
    // Both spell names from one read give what the two look-ups give.
    for (std::int16_t n : {std::int16_t{0}, std::int16_t{3}, std::int16_t{4}}) {
        // The three numbers cover the different outcomes: 0, a spell that exists and one that does
        // not.
        const SpellNames both = GetSpellNames(*game, n).value;
        EXPECT_EQ(both.shortName, GetShortSpellName(*game, u16Read(n)).value) << n;
        EXPECT_EQ(both.name, GetSpellName(*game, n).value) << n;
    }
    EXPECT_EQ(GetMonsterName(*game, 1).value, "Monster NOT IN DATABASE!");
    EXPECT_EQ(GetShopName(*game, 1).value, "SHOP NOT IN DATABASE!");
    EXPECT_EQ(GetMessageName(*game, 11, 2).value.substr(0, 11), "second line");
    EXPECT_EQ(GetMessageName(*game, 11, 4).value, "");
    EXPECT_EQ(GetMessageName(*game, 12, 1).value, "MSG NOT IN DATABASE!");
    EXPECT_EQ(GetRoomName(*game, 1, 256).substr(0, 11), "Town Square");
    EXPECT_EQ(GetRoomName(*game, 1, 2), "ROOM DOESN'T EXIST");
    EXPECT_TRUE(prompter.messages().empty());

    // A closed file gives empty text and a failure for the caller to show;
    // the look-up itself tells nobody.
    game->file(FileId::Shop).call(game->recordManager(), op::Close);
    const Result<std::string> shop = GetShopName(*game, 5);
    EXPECT_EQ(shop.value, "");
    // The empty text alone could also be an empty name, so the caller has to look at the outcome
    // to tell a failure.
    EXPECT_EQ(shop.outcome.status(), status::FileNotOpen);
    EXPECT_EQ(texts(shop.outcome),
              std::vector<std::string>{"Function GetShopName, BGETEQUAL, Error: File Not Open (3)"});
    // A failed spell read is told by each routine, as the two look-ups do.
    game->file(FileId::Spell).call(game->recordManager(), op::Close);
    const Result<SpellNames> spell = GetSpellNames(*game, 3);
    EXPECT_EQ(spell.value.shortName, "");
    EXPECT_EQ(spell.value.name, "");
    // One failed read gives two texts, the short name's first, the same as a caller would get from
    // the two separate look-ups.
    EXPECT_EQ(texts(spell.outcome),
              (std::vector<std::string>{"Function GetShortSpellName, BGETEQUAL, Error: File Not Open (3)",
                                        "Function GetSpellName, BGETEQUAL, Error: File Not Open (3)"}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(GameTest, TextblockLookupFollowsLinksAndStopsOnACycle)
{
    createAll();
    open();
    // Stores a block the way the look-up expects it, with every character raised by 32: "H" (72)
    // is kept as 104. The look-up has to undo this, as the results below are plain text.
    auto block = [&](int number, int link, const std::string& text) {
        insert(FileId::Textblock, [&](WorkingRecord& r) {
            r.setInteger("Part", 0);
            r.bytes()[2] = 0x63; // the key filler, as every row holds it
            // Bytes 2 to 15 are taken from the key the game itself searches with, so that the
            // stored rows match it.
            std::memcpy(r.bytes().data() + 2, game->textblockKey().data() + 2, 14);
            r.setInteger("Number", number);
            r.setInteger("LinkTo", link);
            std::string stored;
            for (char c : text)
                stored.push_back(static_cast<char>(c + 32));
            r.setText("Data", stored);
        });
    };
    // Block 1 links to 2, which has link 0 and ends the chain. Block 3 points to a missing 9, and
    // blocks 4 and 5 point at each other.
    block(1, 2, "first");
    block(2, 0, "Hello traveller, welcome");
    block(3, 9, "dangling");
    block(4, 5, "a");
    block(5, 4, "b");
    EXPECT_EQ(GetTextblock(*game, 0).value, "none");
    // The result is the text of the last block in the chain; nothing of "first" is in it.
    EXPECT_EQ(GetTextblock(*game, 1).value, "Hello traveller, welcome");
    EXPECT_EQ(GetTextblock(*game, 3).value, "TEXTBLOCK (or LinkTo) NOT IN DATABASE!");
    // A circle of links ends with the same text as a missing block, where simply following the
    // links would never end.
    EXPECT_EQ(GetTextblock(*game, 4).value, "TEXTBLOCK (or LinkTo) NOT IN DATABASE!");
    // 40000 is past the signed 16-bit limit of 32767 and throws instead of returning a text.
    EXPECT_THROW((void)GetTextblock(*game, 40000), RuntimeError);
}

TEST_F(GameTest, ALookupLeavesTheEditorsPositionAndWorkingRecordAlone)
{
    createAll();
    open();
    for (std::int32_t n = 1; n <= 3; ++n)
        insert(FileId::Item, [n](WorkingRecord& r) {
            r.setInteger("Number", n);
            r.setText("Name", "Item " + std::to_string(n));
        });
    DatFile& items = game->file(FileId::Item);
    std::int32_t two = 2;
    // Puts the editor on record 2, in the middle, so that a moved position would show in either
    // direction.
    ASSERT_EQ(items.call(game->recordManager(), op::GetEqual, &two, 4), status::Ok);
    game->rowToRecord(FileId::Item);
    // A copy, not a reference, so that it still shows the old bytes if a look-up changes the
    // buffer.
    const std::vector<std::uint8_t> buffer = items.buffer;

    // One number that exists and one that does not, since either kind of read could move the
    // editor.
    EXPECT_EQ(GetItemName(*game, 3).value.substr(0, 6), "Item 3");
    EXPECT_EQ(GetItemName(*game, 9).value, "ITEM NOT IN DATABASE!");

    EXPECT_EQ(game->record(RecordKind::Item).integer("Number"), 2);
    EXPECT_TRUE(items.buffer == buffer);
    // The editor's next record follows its own, not the one looked up.
    ASSERT_EQ(items.call(game->recordManager(), op::GetNext), status::Ok);
    game->rowToRecord(FileId::Item);
    EXPECT_EQ(game->record(RecordKind::Item).integer("Number"), 3);
    // Two steps back from record 3 lead to record 1, which is also the record the rename below
    // applies to.
    ASSERT_EQ(items.call(game->recordManager(), op::GetPrevious), status::Ok);
    ASSERT_EQ(items.call(game->recordManager(), op::GetPrevious), status::Ok);
    game->rowToRecord(FileId::Item);
    EXPECT_EQ(game->record(RecordKind::Item).integer("Number"), 1);
    // A look-up sees what the editor saved.
    game->record(RecordKind::Item).setText("Name", "Renamed");
    // The changed name reaches the file only through the row, so it is copied there before the
    // update.
    game->recordToRow(FileId::Item);
    ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), items, op::Update), status::Ok);
    EXPECT_EQ(GetItemName(*game, 1).value.substr(0, 7), "Renamed");
}

TEST_F(GameTest, ALongGameFolderOpensAndAPathTheSystemCannotNameIsAnInvalidLocation)
{
    // A real folder of 252 characters: its file paths pass 255 bytes.
    std::filesystem::path folder = dir.path();
    // Each turn adds a separator and up to 60 letters, and the last one fills up to exactly 252:
    // from 200 characters it adds 1 + 51. With "/" and "wccrace2.dat" a file path then has 265
    // characters.
    while (folder.string().size() < 252)
        folder /= std::string(std::min<std::size_t>(60, 252 - folder.string().size() - 1), 'f');
    std::filesystem::create_directories(folder);
    ASSERT_EQ(folder.string().size(), 252u);
    const std::string gamePath = folder.string() + "/";
    {
        RecordManager rm;
        for (int i = 0; i < FileCount; ++i) {
            const auto id = static_cast<FileId>(i);
            ASSERT_EQ(createGameFile(rm, gamePath + "wcc" + fileDef(id).suffix, id), status::Ok);
        }
    }
    settings->write("Settings", "WGPath", gamePath);
    open();
    EXPECT_TRUE(prompter.shown.empty());
    for (int i = 0; i < FileCount; ++i)
        EXPECT_TRUE(game->isOpen(static_cast<FileId>(i))) << i;
    game->closeAll();

    // A folder name longer than any file name can be (given on the command
    // line: the settings file holds no value that long).
    const std::string unnameable = dir.folder() + std::string(300, 'x') + "/";
    settings->overrideValue("Settings", "WGPath", unnameable);
    // No at the first question ends the loading, so only the Race file is asked about.
    prompter.answerNo();
    Game g(*settings, prompter);
    g.openAll();
    // The status of a failed open can still be read afterwards, and the question must give the
    // same reason in words.
    EXPECT_EQ(g.openStatus(FileId::Race), status::InvalidLocation);
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question),
              std::vector<std::string>{
                  openMessage("Race", unnameable + "wccrace2.dat", statusText(status::InvalidLocation))});
}

TEST_F(GameTest, AGameFileThatCannotHoldItsRecordsIsRefused)
{
    struct Case {
        const char* name;
        const char* sql;
        const char* problem;
    };
    // Each statement changes one value and leaves the rest sound. The Monster record has 756
    // bytes, so 8 is too short and 800 too long; the last case shortens key 0 from 4 bytes to 2.
    const Case cases[] = {
        {"variable-length flag", "UPDATE metadata_t SET variable_length_records = 1",
         "the file is marked as holding variable-length records; game files hold fixed-length ones"},
        {"record length shorter than the record", "UPDATE metadata_t SET record_length = 8",
         "record length 8 is shorter than the 756 bytes of a Monster record"},
        // Every read would fail with "Data Buffer Length (22)".
        {"records longer than the editor reads", "UPDATE metadata_t SET record_length = 800",
         "record length 800 is longer than the 756 bytes the editor reads of a Monster record, so no record "
         "could be read"},
        {"key 0 of another length", "UPDATE keys_t SET length = 2",
         "key 0 (offset 0, length 2, number) is not the Monster file's key 0 (offset 0, length 4, number)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All files are created again, so the damage of one case does not reach the next.
        createAll();
        sqlite3* h = nullptr;
        sqlite3_open((dir.path() / "WCCKNMS2.DB").c_str(), &h);
        ASSERT_EQ(sqlite3_exec(h, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        // Set before loading so that every question is answered with Yes and the files after the
        // refused one are opened too.
        prompter.setDefaultYesNo(true);
        open();
        EXPECT_EQ(game->openStatus(FileId::Monster), status::NotAGameFile);
        // The four cases share one status, so only this text tells which rule refused the file.
        EXPECT_EQ(game->openProblem(FileId::Monster), c.problem);
        // The refusal concerns the monster file alone; the spell file next to it opens as usual.
        EXPECT_TRUE(game->isOpen(FileId::Spell));
        // The files are closed and the game destroyed before the next round creates them again
        // under the same names.
        game->closeAll();
        game.reset();
    }
}
