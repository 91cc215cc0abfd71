/*
 * Checks the ability table on real SQLite files in a temporary folder, from opening through moving
 * about and writing back to the edit session built on it. Apart from the start-up test, files are
 * made with plain sqlite3 calls, so what AbilityDatabase reads does not rest on its own writing
 * code. Messages and questions go to a scripted prompter whose record is compared afterwards. The
 * database has one current row shared by its users, while a session remembers the row it shows,
 * and the editing test turns on that difference.
 */
#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilityeditsession.h"
#include "core/abilities/abilitystartup.h"
#include "core/base/runtimeerror.h"
#include "core/demo/demoabilities.h"
#include "core/demo/demoworld.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace gvt;

namespace {

// A table of our own: numbers, names and colours as given, rows in this order.
struct Row {
    std::optional<int> number;
    std::string name;
    int red, green, blue;
    std::string description;
};

// The file must not hold the table yet, or CREATE TABLE fails. The ASSERT macros need a function
// returning void, and a failed one leaves this helper but not the test that called it.
void writeTable(const std::filesystem::path& file, const std::vector<Row>& rows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE \"TABLE\"(Number INTEGER, Name TEXT, RED INTEGER, GREEN INTEGER,"
                           " BLUE INTEGER, Description TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"TABLE\" VALUES(?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (const Row& r : rows) {
        // A statement that has been stepped must be reset before new values can be bound. The
        // reset keeps the old bindings, so a missing number has to be bound as null or the row
        // before would lend its own.
        sqlite3_reset(s);
        if (r.number)
            sqlite3_bind_int(s, 1, *r.number);
        else
            sqlite3_bind_null(s, 1);
        // SQLITE_STATIC makes SQLite keep the pointer without copying the text, which holds
        // because the rows outlive each step.
        sqlite3_bind_text(s, 2, r.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 3, r.red);
        sqlite3_bind_int(s, 4, r.green);
        sqlite3_bind_int(s, 5, r.blue);
        sqlite3_bind_text(s, 6, r.description.c_str(), -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one and
    // the file would stay open.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Number and index agree, so a test can use one for the other: numbered(3) gives 0, 1 and 2 with
// reds 0, 10 and 20.
std::vector<Row> numbered(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i, "Ability " + std::to_string(i), 10 * i, 20, 30, "about it"});
    return rows;
}

std::vector<std::string> namesIn(const AbilityDatabase& db)
{
    std::vector<std::string> names;
    for (const auto& r : db.rows())
        names.push_back(r.name);
    return names;
}

class AbilityTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    ScriptedPrompter prompter;
    AbilityDatabase db;
    std::filesystem::path file() const { return dir / "ability.sqlite"; }
    // An open as start-up makes it: what it found is shown.
    bool shown(const Outcome& found)
    {
        found.showTo(prompter);
        return found.ok();
    }
    void open(const std::vector<Row>& rows)
    {
        writeTable(file(), rows);
        ASSERT_TRUE(shown(db.open(file())));
    }
};

} // namespace

// What start-up says when the file cannot be used, and that it says nothing else.
TEST_F(AbilityTest, OpenFailuresShowTheirMessageAndLeaveTheDatabaseClosed)
{
    EXPECT_FALSE(shown(db.open(file())));
    test::writeFile(file(), std::string(2048, 'x'));
    EXPECT_FALSE(shown(db.open(file())));
    // With the damaged file gone, sqlite3_open starts a new one. It becomes a valid database
    // without the ability table, which gives the general error 1.
    std::filesystem::remove(file());
    sqlite3* other = nullptr;
    sqlite3_open(file().string().c_str(), &other);
    sqlite3_exec(other, "CREATE TABLE Other(a)", nullptr, nullptr, nullptr);
    EXPECT_FALSE(shown(db.open(file())));
    // Another program holding the file for itself.
    sqlite3_exec(other, "DROP TABLE Other", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    writeTable(file(), numbered(3));
    sqlite3_open(file().string().c_str(), &other);
    // BEGIN EXCLUSIVE takes the lock at once rather than at the first write, so the next open
    // cannot even read the table.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_FALSE(shown(db.open(file())));
    // Closing ends the transaction and frees the lock, which the successful open at the end
    // depends on.
    sqlite3_close(other);

    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(prompter.messages(), (std::vector<std::string>{
                                       "The Ability Database (ability.sqlite) is missing!",
                                       "Ability Database not opened, Error: 26",
                                       "Ability Database not opened, Error: 1",
                                       "The Ability Database (ability.sqlite) is marked read-only,\r\n"
                                       "or a user has it opened in exclusive mode.  Unable to open it.",
                                   }));
    EXPECT_TRUE(shown(db.open(file())));
    EXPECT_EQ(db.recordCount(), 3);
}

TEST_F(AbilityTest, AnEmptyTableOpensWithNoCurrentRow)
{
    open({});
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.recordCount(), 0);
    EXPECT_EQ(db.current(), nullptr);
    EXPECT_EQ(db.nextNumber(), 0);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(AbilityTest, RowsKeepTableOrderAndTheSharedPositionMovesAsARecordsetDoes)
{
    open({{7, "Seven", 1, 2, 3, "d7"}, {std::nullopt, "Blank", 0, 0, 0, ""}, {2, "Two", 4, 5, 6, "d2"}});
    EXPECT_EQ(namesIn(db), (std::vector<std::string>{"Seven", "Blank", "Two"}));
    ASSERT_NE(db.current(), nullptr);
    EXPECT_EQ(db.current()->name, "Seven");

    EXPECT_EQ(db.findNumber(2)->description, "d2");
    EXPECT_EQ(db.position(), 2u);
    // No row holds 0: a row without a number matches nothing.
    EXPECT_EQ(db.findNumber(0), nullptr);
    // A failed lookup leaves no current row, where a successful one moves the shared position to
    // the row found.
    EXPECT_EQ(db.current(), nullptr);
    db.moveLast();
    db.moveNext();
    EXPECT_EQ(db.current(), nullptr);
    db.moveFirst();
    db.movePrevious();
    EXPECT_EQ(db.current(), nullptr);
    // One above the highest number, 7, whatever the row order; the row without a number does not
    // count.
    EXPECT_EQ(db.nextNumber(), 8);
}

TEST_F(AbilityTest, WritesReachTheFile)
{
    open(numbered(3));
    AbilityRow changed = db.rows()[1];
    changed.name = "Changed";
    changed.red = 255;
    ASSERT_TRUE(db.update(changed).value);
    AbilityRow added;
    added.number = 40;
    added.name = "Added";
    added.description = "new";
    // The value is the index of the new row: three rows hold 0 to 2, so it gets 3.
    ASSERT_EQ(db.append(added).value, std::optional<std::size_t>(3));
    // Removal goes by position, so Ability 0 leaves and the changed row moves up to index 0.
    ASSERT_TRUE(db.removeAt(0).value);

    AbilityDatabase again;
    ASSERT_TRUE(shown(again.open(file())));
    EXPECT_EQ(namesIn(again), (std::vector<std::string>{"Changed", "Ability 2", "Added"}));
    EXPECT_EQ(again.rows()[0].red, 255);
    EXPECT_EQ(again.rows()[2].number, std::optional<std::int64_t>(40));
}

// The open sequence opens the file beside the settings before the game files.
TEST_F(AbilityTest, TheOpenSequenceOpensTheDatabaseBesideTheSettings)
{
    ASSERT_TRUE(writeDefaultAbilities(file(), nullptr));
    Settings settings(dir / "settings.ini", dir.folder(), dir.folder() + "game/");
    settings.createDefaults();
    Game game(settings, prompter);
    attachAbilityDatabase(game, db);
    EXPECT_EQ(game.abilities(), &db);
    prompter.setDefaultYesNo(true);
    game.openAll();
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.recordCount(), static_cast<int>(demoAbilities().size()));
    EXPECT_EQ(db.findNumber(ability::MinLevel)->name, "MinLevel");
}

// The Edit tab writes into the ability it shows, wherever a slot moved the
// shared row to.
TEST_F(AbilityTest, EditingWritesIntoTheShownAbility)
{
    open(numbered(12));
    AbilityEditSession s(&db, prompter);
    s.showFirst();
    s.next({});
    ASSERT_EQ(s.shown()->name, "Ability 1");

    db.findNumber(9); // a slot elsewhere looks up ability 9
    AbilityEdit e;
    e.name = "Renamed";
    // Colours are typed text: the leading digits count and the rest is dropped, so 34x is 34 and
    // an empty box is 0.
    e.red = "12";
    e.green = "34x";
    e.blue = "";
    // The shared position is on row 9 while the session shows row 1. Storing into the current row
    // would rename Ability 9, which the check on row 9 rules out.
    s.next(e);
    EXPECT_EQ(db.rows()[1].name, "Renamed");
    EXPECT_EQ(db.rows()[1].red, 12);
    EXPECT_EQ(db.rows()[1].green, 34);
    EXPECT_EQ(db.rows()[1].blue, 0);
    EXPECT_EQ(db.rows()[9].name, "Ability 9");
    EXPECT_EQ(s.shown()->name, "Ability 2");

    // Texts left as shown keep the stored value.
    s.previous({std::nullopt, std::nullopt, "1", "2", "3", std::nullopt});
    EXPECT_EQ(db.rows()[2].name, "Ability 2");
    EXPECT_EQ(db.rows()[2].description, "about it");
    EXPECT_EQ(s.shown()->name, "Renamed");

    // The ends hold.
    s.first({std::nullopt, std::nullopt, "0", "0", "0", std::nullopt});
    s.previous({std::nullopt, std::nullopt, "0", "0", "0", std::nullopt});
    EXPECT_EQ(s.shown()->name, "Ability 0");
    s.last({std::nullopt, std::nullopt, "0", "0", "0", std::nullopt});
    s.next({std::nullopt, std::nullopt, "0", "0", "0", std::nullopt});
    EXPECT_EQ(s.shown()->name, "Ability 11");
}

// A write the file refuses changes nothing, and the session that asked for it
// shows why, once.
TEST_F(AbilityTest, AWriteAnotherProgramBlocksChangesNothingAndTheSessionShowsIt)
{
    open(numbered(3));
    AbilityEditSession s(&db, prompter);
    s.showFirst();
    sqlite3* other = nullptr;
    sqlite3_open(file().string().c_str(), &other);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // The second field is the name. This write is refused, and so is the new row after it, which
    // makes two messages.
    s.next({std::nullopt, std::string("Blocked"), "1", "2", "3", std::nullopt});
    s.addNew();
    sqlite3_close(other);

    EXPECT_EQ(namesIn(db), (std::vector<std::string>{"Ability 0", "Ability 1", "Ability 2"}));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>(2, runtimeErrorText(rterr::ReadOnlyDatabase)));
    AbilityDatabase again;
    ASSERT_TRUE(shown(again.open(file())));
    EXPECT_EQ(namesIn(again), namesIn(db));
}

TEST_F(AbilityTest, AddNewNumbersOneAboveTheHighestAndRemoveLastAsksFirst)
{
    open({{0, "Zero", 1, 1, 1, ""}, {1, "One", 1, 1, 1, ""}, {5, "Five", 1, 1, 1, ""}});
    AbilityEditSession s(&db, prompter);
    s.addNew();
    ASSERT_NE(s.shown(), nullptr);
    // 5 + 1, not the row count 3, so gaps in the numbering are not filled.
    EXPECT_EQ(s.shown()->number, std::optional<std::int64_t>(6));
    EXPECT_EQ(s.shown()->name, "New Ability");
    EXPECT_EQ(s.shown()->red, 255);
    EXPECT_EQ(s.shown()->green, 255);
    EXPECT_EQ(s.shown()->blue, 255);
    EXPECT_EQ(s.shown()->description, "New ability description here");

    prompter.answerNo();
    s.removeLast();
    EXPECT_EQ(db.recordCount(), 4);
    prompter.answerYes();
    s.removeLast();
    EXPECT_EQ(namesIn(db), (std::vector<std::string>{"Zero", "One", "Five"}));
    // The session moves to the new last row, as the one it showed is gone.
    EXPECT_EQ(s.shown()->name, "Five");
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "Are you sure you want to delete the last record?");
    EXPECT_EQ(prompter.shown[0].title, "CONFIRM");
}

// Ten rows from the scroll value; the range stops where the last ten show.
TEST_F(AbilityTest, TheViewListsTenRowsFromTheScrollValue)
{
    open(numbered(12));
    AbilityEditSession s(&db, prompter);
    // 12 rows less the 10 on view leave 2, and the page from 2 then runs to row 11.
    EXPECT_EQ(s.scrollMaximum(), 2);
    const auto page = s.page(2);
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page.front()->name, "Ability 2");
    EXPECT_EQ(page.back()->name, "Ability 11");

    AbilityDatabase few;
    writeTable(dir / "few.sqlite", numbered(4));
    ASSERT_TRUE(shown(few.open(dir / "few.sqlite")));
    AbilityEditSession small(&few, prompter);
    // 4 less 10 is below zero, so the range is held at 0 and the page is simply shorter.
    EXPECT_EQ(small.scrollMaximum(), 0);
    EXPECT_EQ(small.page(0).size(), 4u);

    // A session may be made without a database; these calls then do nothing and it shows no row.
    AbilityEditSession none(nullptr, prompter);
    none.showFirst();
    none.addNew();
    none.next({});
    EXPECT_EQ(none.shown(), nullptr);
    EXPECT_TRUE(none.page(0).empty());
}
