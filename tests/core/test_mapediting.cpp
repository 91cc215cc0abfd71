/*
 * Checks what MapEditing::move does from the room in the seat: follow an exit, create a room, link
 * an existing one, or stop. move has the seat save first, then looks at the exit, asks through the
 * prompter what the switches leave open, writes the rooms concerned and has the seat show the
 * result. FakeSeat holds the current map and room, so one move starts where the last one ended.
 * Raw rows taken before a move are compared with those after it to prove that nothing changed. A
 * parameterised fixture breaks the two-room steps between their writes, and further tests cover
 * the switch rules and the text describeRoom builds.
 */
#include "core/records/workingrecord.h"
#include "core/rooms/mapediting.h"
#include "core/storage/status.h"
#include "rawfile.h"
#include "support/unannounced.h"
#include "support/writehook.h"
#include "toolfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace gvt;

namespace {

// The Room editor as the map editor sees it: the shown key, a save that can
// be made to fail, and a log of what it was asked to do.
class FakeSeat : public MapEditorSeat {
  public:
    // Starts at 1/1, the room most tests insert first. After a move that succeeds, a test sets
    // these back by hand to move from room 1 again.
    std::int32_t map = 1, room = 1;
    bool saveWorks = true;
    std::vector<std::string> log;

    std::int32_t shownMap() const override { return map; }
    std::int32_t shownRoom() const override { return room; }
    // Logs before it answers, so a refused save leaves a lone "save" in the log.
    bool saveShown() override
    {
        log.push_back("save");
        return saveWorks;
    }
    void showRoom(std::int32_t m, std::int32_t r) override
    {
        map = m;
        room = r;
        log.push_back("show " + std::to_string(m) + "/" + std::to_string(r));
    }
    void loadExits() override { log.push_back("exits"); }
};

// One exit as stored in a room's numbered fields. Direction runs from 0 to 9 and a target of 0
// means no exit. With type 8, a map change, para1 holds the target's map: {3, 3, 8, 4} leads from
// direction 3 to room 3 on map 4.
struct Exit {
    int direction;
    std::int32_t target;
    int type = 0;
    std::int32_t para1 = 0;
};

class MapEditingTest : public test::ToolFixture {
  protected:
    FakeSeat seat;
    std::unique_ptr<MapEditing> editor;

    void SetUp() override
    {
        ToolFixture::SetUp();
        editor = std::make_unique<MapEditing>(*game, seat);
    }

    // A room whose every byte is 0x11 but for its key, name and exits.
    void room(std::int32_t map, std::int32_t number, std::vector<Exit> exits = {})
    {
        insert(
            FileId::Room,
            [&](WorkingRecord& r) {
                r.setInteger("Map Number", map);
                r.setInteger("Room Number", number);
                r.setText("Name", "Room " + std::to_string(number));
                // Clears the ten directions first, because the 0x11 fill would otherwise read as
                // exits to rooms nobody made. The exits asked for are written over the zeros
                // afterwards.
                for (int d = 0; d < 10; ++d) {
                    for (const char* f : {"Exit", "Type", "Para1"})
                        r.setInteger(std::string(f) + " " + std::to_string(d), 0);
                }
                for (const Exit& e : exits) {
                    const std::string k = " " + std::to_string(e.direction);
                    r.setInteger("Exit" + k, e.target);
                    r.setInteger("Type" + k, e.type);
                    r.setInteger("Para1" + k, e.para1);
                }
            },
            0x11);
    }

    // The stored row of a room; empty when it does not exist.
    std::vector<std::uint8_t> stored(std::int32_t map, std::int32_t number)
    {
        // The key is the map number followed by the room number, four bytes each in the machine's
        // own byte order.
        std::uint8_t key[8];
        std::memcpy(key, &map, 4);
        std::memcpy(key + 4, &number, 4);
        DatFile& f = game->file(FileId::Room);
        if (f.call(game->recordManager(), op::GetEqual, static_cast<const void*>(key), 8) != status::Ok)
            return {};
        // Returned as a copy, so a row taken before a move stays as it was while the file's buffer
        // is used again.
        return f.buffer;
    }
    // A missing room fails the test but still returns a record, left unfilled, so the empty row is
    // not read.
    WorkingRecord recordOf(std::int32_t map, std::int32_t number)
    {
        WorkingRecord r(layoutOf(RecordKind::Room));
        const auto row = stored(map, number);
        EXPECT_FALSE(row.empty()) << map << "/" << number;
        if (!row.empty())
            r.fromRow(row.data());
        return r;
    }
    Exit exitOf(std::int32_t map, std::int32_t number, int d)
    {
        const WorkingRecord r = recordOf(map, number);
        const std::string k = " " + std::to_string(d);
        return {d, r.integer("Exit" + k), r.integer("Type" + k), r.integer("Para1" + k)};
    }
    // AutoCreate goes first because AutoNew can't be changed while it is off. Without sameMap the
    // move asks for a map number, and without nextRoom it asks for a room number.
    void autoCreate(bool sameMap = true, bool nextRoom = true)
    {
        editor->switches.set(MapSwitch::AutoCreate, true);
        editor->switches.set(MapSwitch::AutoNew, true);
        editor->switches.set(MapSwitch::AutoSameMap, sameMap);
        editor->switches.set(MapSwitch::AutoNextRoom, nextRoom);
    }
};

// EXPECT_EQ on two exits needs this, and the operator below lets a failure print their fields.
bool operator==(const Exit& a, const Exit& b)
{
    return a.direction == b.direction && a.target == b.target && a.type == b.type && a.para1 == b.para1;
}
std::ostream& operator<<(std::ostream& os, const Exit& e)
{
    return os << "{" << e.direction << ", " << e.target << ", " << e.type << ", " << e.para1 << "}";
}

// The new room takes its number from nextNewRoom, which starts at 9000 and then moves to 9001.
// Direction 2 is paired with 3, so the new room's exit 3 leads back to room 1.
TEST_F(MapEditingTest, AutoCreateMakesTheNextRoomEastWithTheWayBackAndStandsInIt)
{
    room(1, 1);
    const auto before = stored(1, 1);
    autoCreate();
    editor->move(2);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(exitOf(1, 1, 2), (Exit{2, 9000, 0, 0}));
    EXPECT_EQ(exitOf(1, 9000, 3), (Exit{3, 1, 0, 0}));
    EXPECT_EQ(editor->nextNewRoom, 9001);
    EXPECT_EQ(seat.map, 1);
    EXPECT_EQ(seat.room, 9000);

    // A copy of room 1 with what belongs to room 1 emptied.
    const WorkingRecord made = recordOf(1, 9000);
    EXPECT_EQ(made.text("Name").substr(0, 6), "Room 1");
    // Room 1 holds 0x11 bytes in its item, monster and gold fields, so a zero here proves the
    // field was emptied and not copied.
    for (const char* f : {"Perm NPC", "Gold", "Room Item 3", "Room Item 3 QTY", "Hidden Item 2",
                          "CurrentRoomMon 4", "Placed Item 9", "Para4 5", "Exit 0"})
        EXPECT_EQ(made.integer(f), 0) << f;
    const auto row = stored(1, 9000);
    // Starts at byte 8 to skip the key, which must differ between the two rooms. The next 253
    // bytes must be the same.
    EXPECT_EQ(std::vector<std::uint8_t>(row.begin() + 8, row.begin() + 261),
              std::vector<std::uint8_t>(before.begin() + 8, before.begin() + 261));
    EXPECT_EQ(made.integer("Light"), recordOf(1, 1).integer("Light"));
    EXPECT_EQ(row[1508], before[1508]); // past the field map
}

// The exit from 1/1 gets type 8 and map 2, the way back from 2/9000 type 8 and map 1. Directions 4
// and 7 are a pair.
TEST_F(MapEditingTest, CreatingOnAnotherMapMakesBothExitsMapChanges)
{
    room(1, 1);
    autoCreate(false);
    prompter.answerInput("2");
    editor->move(4);
    ASSERT_EQ(prompter.texts(ScriptedPrompter::Kind::Input), std::vector<std::string>{"New Map Number:"});
    EXPECT_EQ(prompter.shown[0].title, "Creating New Room");
    EXPECT_EQ(prompter.shown[0].defaultValue, "1");
    EXPECT_EQ(exitOf(1, 1, 4), (Exit{4, 9000, 8, 2}));
    EXPECT_EQ(exitOf(2, 9000, 7), (Exit{7, 1, 8, 1}));
}

// The old exit already has type 8 with map 5. The new room is made on map 1, so the type stays and
// para1 must change from 5 to 1; left at 5, the exit would lead to a room 5/9000 that was not
// made.
TEST_F(MapEditingTest, MapChangeOnTheSameMapNamesTheMapChosen)
{
    // East leads to a room that is gone, through a map change to map 5.
    room(1, 1, {{2, 77, 8, 5}});
    autoCreate();
    editor->move(2);
    EXPECT_EQ(exitOf(1, 1, 2), (Exit{2, 9000, 8, 1}));
}

// When the number came from nextNewRoom, a duplicate key moves it on from 9000 to 9001, so the
// next try doesn't hit the same room. A typed number that is in use doesn't touch it.
TEST_F(MapEditingTest, CreatingOnAKeyInUseWritesNothingAndAdvancesTheNextNumber)
{
    room(1, 1);
    room(1, 9000);
    const auto before = stored(1, 1);
    const auto other = stored(1, 9000);
    autoCreate();
    editor->move(2);
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error inserting new room!, BINSERT Error: " + statusText(5)});
    EXPECT_EQ(stored(1, 1), before);
    EXPECT_EQ(stored(1, 9000), other);
    EXPECT_EQ(editor->nextNewRoom, 9001);
    EXPECT_EQ(seat.log.back(), "exits");

    // A number typed by hand that is in use leaves the next number alone.
    prompter.clear();
    editor->switches.set(MapSwitch::AutoNextRoom, false);
    prompter.answerInput("9000");
    editor->move(2);
    EXPECT_EQ(editor->nextNewRoom, 9001);
    EXPECT_EQ(stored(1, 1), before);
}

TEST_F(MapEditingTest, RoomZeroIsNeitherCreatedNorLinked)
{
    const std::string answered = "0 is not a room number (an exit to room 0 means no exit): enter a number "
                                 "from 1 up. Nothing was written.";
    const std::string nextNew = "\"Next New RM #:\" holds no room number (an exit to room 0 means no exit): "
                                "enter a number from 1 up. Nothing was written.";
    struct Case {
        const char* name;
        bool link;
        bool autoNext;
        std::int64_t next; // an empty or non-numeric box reads as 0
        // Null where the number comes from the box and no question is asked.
        const char* answer;
        std::string message;
    };
    const Case cases[] = {
        {"next new room empty", false, true, 0, nullptr, nextNew},
        {"0 typed for the new room", false, false, 9000, "0", answered},
        {"text typed for the new room", false, false, 9000, "abc", answered},
        {"0 typed for the room to link", true, false, 9000, "0", answered},
    };
    room(1, 1);
    const auto before = stored(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A room 0 left by an older program must not be linked either.
        if (c.link && stored(1, 0).empty())
            room(1, 0);
        // Empty in the creating cases, so the comparison after the move also proves that no room 0
        // was made.
        const auto zero = stored(1, 0);
        prompter.clear();
        // Keeps an answer left over from one case from being used up by the next.
        prompter.clearAnswers();
        seat.map = 1;
        seat.room = 1;
        editor->switches.set(MapSwitch::AutoCreate, true);
        // Setting one of these two switches clears the other, so the one from the last case needs
        // no reset.
        editor->switches.set(c.link ? MapSwitch::AutoExisting : MapSwitch::AutoNew, true);
        editor->switches.set(MapSwitch::AutoSameMap, true);
        editor->switches.set(MapSwitch::AutoNextRoom, c.autoNext);
        editor->nextNewRoom = c.next;
        if (c.answer)
            prompter.answerInput(c.answer);
        editor->move(2);
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.message});
        // Where a number was typed, the answer must have been used: the refusal comes after the
        // question, not instead of it.
        EXPECT_EQ(prompter.pendingAnswers(), 0u);
        EXPECT_EQ(stored(1, 1), before);
        EXPECT_EQ(stored(1, 0), zero);
        EXPECT_EQ(editor->nextNewRoom, c.next);
        EXPECT_EQ(seat.room, 1);
    }
}

// Exit 3 of room 5 already leads to room 40, so the link to it is one-way. Exit 0 of room 6 is
// free and gets the way back to room 1.
TEST_F(MapEditingTest, LinkLeavesAnExitInUseOnTheOtherSide)
{
    room(1, 1);
    room(1, 5, {{3, 40}});
    room(1, 6);
    editor->switches.set(MapSwitch::AutoCreate, true);
    editor->switches.set(MapSwitch::AutoExisting, true);
    editor->switches.set(MapSwitch::AutoSameMap, true);
    prompter.answerInput("5");
    editor->move(2);
    EXPECT_EQ(prompter.shown.at(0).text, "Enter Existing Room Number:");
    EXPECT_EQ(prompter.shown.at(0).defaultValue, "2");
    EXPECT_EQ(exitOf(1, 1, 2), (Exit{2, 5, 0, 0}));
    EXPECT_EQ(exitOf(1, 5, 3), (Exit{3, 40, 0, 0}));
    EXPECT_EQ(seat.room, 5);

    // The first link left the seat in room 5, and the second one must start from room 1 again.
    seat.room = 1;
    prompter.answerInput("6");
    editor->move(1);
    EXPECT_EQ(exitOf(1, 1, 1), (Exit{1, 6, 0, 0}));
    EXPECT_EQ(exitOf(1, 6, 0), (Exit{0, 1, 0, 0}));
}

TEST_F(MapEditingTest, LinkAcrossMapsMakesBothExitsMapChanges)
{
    room(1, 1);
    room(2, 7);
    editor->switches.set(MapSwitch::AutoCreate, true);
    editor->switches.set(MapSwitch::AutoExisting, true);
    // The answers are used in the order asked: the map first, since AutoSameMap is off, then the
    // room.
    prompter.answerInput("2");
    prompter.answerInput("7");
    editor->move(8);
    EXPECT_EQ(prompter.shown.at(0).title, "Enter Existing Map Number");
    EXPECT_EQ(exitOf(1, 1, 8), (Exit{8, 7, 8, 2}));
    EXPECT_EQ(exitOf(2, 7, 9), (Exit{9, 1, 8, 1}));
    EXPECT_EQ(seat.map, 2);
    EXPECT_EQ(seat.room, 7);
}

// The target is looked up before the exit is written, so room 1 doesn't end up with an exit to a
// room 55 that isn't there.
TEST_F(MapEditingTest, LinkToARoomThatDoesNotExistWritesNothing)
{
    room(1, 1);
    const auto before = stored(1, 1);
    editor->switches.set(MapSwitch::AutoCreate, true);
    editor->switches.set(MapSwitch::AutoExisting, true);
    editor->switches.set(MapSwitch::AutoSameMap, true);
    prompter.answerInput("55");
    editor->move(2);
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"That room doesn't exist!, BGETEQUAL Error: " + statusText(4)});
    EXPECT_EQ(stored(1, 1), before);
}

// The shown room is saved before the seat leaves it, and the exits are loaded once the new room is
// shown. The second exit is a map change, so its para1 moves the seat to map 4.
TEST_F(MapEditingTest, MovingThroughAnExitShowsItsRoomWithoutAsking)
{
    room(1, 1, {{2, 2}, {3, 3, 8, 4}});
    room(1, 2);
    room(4, 3);
    editor->move(2);
    EXPECT_EQ(seat.log, (std::vector<std::string>{"save", "show 1/2", "exits"}));
    seat.room = 1;
    editor->move(3);
    EXPECT_EQ(seat.map, 4);
    EXPECT_EQ(seat.room, 3);
    EXPECT_TRUE(prompter.shown.empty());
}

// East has no exit at all, while north has one to the missing room 44, and the two get different
// first questions. Refusing the first question or cancelling the second writes nothing.
TEST_F(MapEditingTest, QuestionsDecideWhetherAndWhatToMake)
{
    room(1, 1, {{0, 44}});
    const auto before = stored(1, 1);
    const std::string none = "There is no exit to the east\r\n\r\nWould you like to create or select one?";
    const std::string gone =
        "The room to the north doesn't exist.\r\n\r\nWould you like to create or select one?";

    prompter.answerNo();
    editor->move(2);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, none);
    EXPECT_EQ(prompter.shown[0].defaultButton, DefaultButton::No);

    prompter.clear();
    prompter.answerYes();
    prompter.answerCancel();
    editor->move(0);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, gone);
    EXPECT_EQ(prompter.shown[1].text, "Will this be an existing room?");
    EXPECT_EQ(prompter.shown[1].defaultButton, DefaultButton::No);
    EXPECT_EQ(stored(1, 1), before);

    // "Auto Create" skips the first question; No to the second creates.
    prompter.clear();
    editor->switches.set(MapSwitch::AutoCreate, true);
    prompter.answerNo();
    // With neither same map nor next room switched on, both numbers are asked for. The typed map
    // is the current one, so the exits stay type 0.
    prompter.answerInput("1");
    prompter.answerInput("300");
    editor->move(0);
    EXPECT_EQ(prompter.shown.at(0).text, "Will this be an existing room?");
    EXPECT_EQ(exitOf(1, 1, 0), (Exit{0, 300, 0, 0}));
    EXPECT_EQ(exitOf(1, 300, 1), (Exit{1, 1, 0, 0}));
    // The typed 300 was used, so the automatic number has not moved.
    EXPECT_EQ(editor->nextNewRoom, 9000);
}

// The seat is still asked to save, but with no room to go to the move ends there, without showing
// a room or loading exits again.
TEST_F(MapEditingTest, DontAskAnythingDoesNothingWhereThereIsNoRoom)
{
    room(1, 1);
    const auto before = stored(1, 1);
    editor->switches.set(MapSwitch::DontAsk, true);
    editor->move(2);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(stored(1, 1), before);
    EXPECT_EQ(seat.log, std::vector<std::string>{"save"});
}

// The exit and its room both exist, so the refused save is the one thing that can stop this move.
TEST_F(MapEditingTest, AFailedSaveStopsTheMove)
{
    room(1, 1, {{2, 2}});
    room(1, 2);
    seat.saveWorks = false;
    editor->move(2);
    EXPECT_EQ(seat.log, std::vector<std::string>{"save"});
}

// ---- the steps that write two rooms land whole or not at all ----

enum class Step { Create, Link };
void PrintTo(Step step, std::ostream* os)
{
    *os << (step == Step::Create ? "create" : "link");
}

// Room 1/1 with nothing to the east, and room 1/5. Creating makes room
// 1/9000 there (first write), then writes the exit of 1/1 (second);
// linking room 5 writes the exit of 1/1 (first), then the way back in 1/5
// (second).
class TwoWriteStepTest : public MapEditingTest, public ::testing::WithParamInterface<Step> {
  protected:
    // Acts right after the first write of a step reached the file.
    std::optional<test::WriteHook> journal;

    // The rooms are inserted before the hook is attached, so these writes are not taken for the
    // first write of a step.
    void SetUp() override
    {
        MapEditingTest::SetUp();
        room(1, 1);
        room(1, 5);
        game->recordManager().setBusyTimeout(20);
        journal.emplace(game->writes());
    }
    void TearDown() override
    {
        // The hook was made from the game's writes, so it is taken off before the base fixture is
        // torn down.
        journal.reset();
        MapEditingTest::TearDown();
    }

    bool creating() const { return GetParam() == Step::Create; }
    void moveEast()
    {
        if (creating()) {
            autoCreate();
        } else {
            editor->switches.set(MapSwitch::AutoCreate, true);
            editor->switches.set(MapSwitch::AutoExisting, true);
            editor->switches.set(MapSwitch::AutoSameMap, true);
            prompter.answerInput("5");
        }
        editor->move(2);
    }
    // The room the second write reads.
    std::pair<std::int32_t, std::int32_t> secondRoom() const
    {
        // Creating goes back to 1/1 to write its exit, while linking goes on to 1/5 to write the
        // way back.
        return creating() ? std::pair{1, 1} : std::pair{1, 5};
    }
    // A room that doesn't exist gives an empty row, so comparing two of these lists also shows
    // whether 1/9000 was created.
    std::vector<std::vector<std::uint8_t>> rooms() { return {stored(1, 1), stored(1, 5), stored(1, 9000)}; }
    void expectRoomOneAsStored()
    {
        EXPECT_EQ(seat.map, 1);
        EXPECT_EQ(seat.room, 1);
        // Two entries are needed before the last two can be taken, as end() - 2 would otherwise
        // lie outside the log.
        ASSERT_GE(seat.log.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(seat.log.end() - 2, seat.log.end()),
                  (std::vector<std::string>{"show 1/1", "exits"}));
    }
};

// googletest adds this to the test's name, where it must be unique and hold no spaces or
// punctuation.
std::string stepName(const ::testing::TestParamInfo<Step>& info)
{
    return info.param == Step::Create ? "Create" : "Link";
}

INSTANTIATE_TEST_SUITE_P(MapEditing, TwoWriteStepTest, ::testing::Values(Step::Create, Step::Link), stepName);

// The first write succeeds and the second finds its room gone, so the whole step has to be rolled
// back, including a room already created or an exit already written.
TEST_P(TwoWriteStepTest, ASecondWriteThatFailsLeavesNothingOfTheFirst)
{
    const auto before = rooms();
    // The room the second write needs is gone once the first is made (taken
    // away through the game's own connection: under the step's transaction
    // no other program can write the file).
    journal->nextWrite = [&] {
        const auto [map, number] = secondRoom();
        std::uint8_t key[8];
        std::memcpy(key, &map, 4);
        std::memcpy(key + 4, &number, 4);
        DatFile& f = game->file(FileId::Room);
        // Puts the file's place on the room, which is the row the Delete below then removes.
        ASSERT_EQ(f.call(game->recordManager(), op::GetEqual, static_cast<const void*>(key), 8), status::Ok);
        ASSERT_EQ(test::writeUnannounced(game->recordManager(), f, op::Delete), status::Ok);
    };
    moveEast();
    // The hook is emptied when it runs. If it were still set, no write would have been made and
    // the test would prove nothing.
    EXPECT_FALSE(journal->nextWrite) << "no first write was made";
    const std::string prefix = creating() ? "Error getting current room, BGETEQUAL Error: "
                                          : "That room doesn't exist!, BGETEQUAL Error: ";
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{prefix + statusText(status::KeyNotFound)});
    // The deletion in the hook belongs to the same transaction, so the rollback must also bring
    // that room back.
    EXPECT_EQ(rooms(), before);
    // Unlike a duplicate key, this failure leaves the next number alone, and 9000 can be tried
    // again.
    EXPECT_EQ(editor->nextNewRoom, 9000);
    expectRoomOneAsStored();
}

// Between the two writes the room file is the step's: another program that
// wants to write it then is refused, and the step lands whole.
TEST_P(TwoWriteStepTest, AnotherProgramCannotWriteBetweenTheTwoWrites)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(RecordManager::storagePath(path(FileId::Room)).c_str(), &other), SQLITE_OK);
    // Starts as SQLITE_OK, so the check for SQLITE_BUSY also fails if the hook is not run at all.
    int took = SQLITE_OK;
    // This connection has no busy timeout, so it is refused at once and doesn't wait for a
    // transaction that can't end while the hook is running.
    journal->nextWrite = [&] { took = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); };
    moveEast();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(took, SQLITE_BUSY);
    // googletest evaluates the streamed part when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompter.messages().empty()) << prompter.messages().front();
    const std::int32_t made = creating() ? 9000 : 5;
    EXPECT_EQ(exitOf(1, 1, 2), (Exit{2, made, 0, 0}));
    EXPECT_EQ(exitOf(1, made, 3), (Exit{3, 1, 0, 0}));
    EXPECT_EQ(seat.room, made);
    EXPECT_FALSE(editor->updateFailed());
}

// The lock is taken before the move, so the very first write is refused: the insert when creating,
// the update of 1/1 when linking. Reading still works, which is how the link step finds room 5 and
// gets as far as its update.
TEST_P(TwoWriteStepTest, ARoomFileHeldByAnotherProgramIsLeftWhole)
{
    const auto before = rooms();
    test::RawFile other(path(FileId::Room));
    other.exec("BEGIN IMMEDIATE");
    moveEast();
    other.exec("ROLLBACK");
    const std::string prefix =
        creating() ? "Error inserting new room!, BINSERT Error: " : "Error Saving room, BUPDATE: ";
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{prefix + statusText(status::FileInUse)});
    EXPECT_EQ(rooms(), before);
    EXPECT_EQ(editor->nextNewRoom, 9000);
    // Set here by the refused write, whereas a step that lands whole leaves it false.
    EXPECT_TRUE(editor->updateFailed());
    expectRoomOneAsStored();
}

// AutoNew and AutoExisting can be changed while AutoCreate is on and exclude each other. DontAsk
// locks the other five, but AutoSameMap keeps its value.
TEST(MapSwitches, RulesBetweenTheSwitches)
{
    using S = MapSwitch;
    MapSwitches s;
    EXPECT_FALSE(s.canChange(S::AutoNew));
    EXPECT_FALSE(s.canChange(S::AutoExisting));

    s.set(S::AutoCreate, true);
    EXPECT_TRUE(s.canChange(S::AutoNew));
    s.set(S::AutoNew, true);
    s.set(S::AutoExisting, true);
    EXPECT_FALSE(s.on(S::AutoNew));
    s.set(S::AutoNew, true);
    EXPECT_FALSE(s.on(S::AutoExisting));

    s.set(S::AutoCreate, false);
    EXPECT_FALSE(s.on(S::AutoNew));
    EXPECT_FALSE(s.canChange(S::AutoNew));

    s.set(S::AutoCreate, true);
    s.set(S::AutoNextRoom, true);
    s.set(S::AutoSameMap, true);
    s.set(S::DontAsk, true);
    EXPECT_FALSE(s.on(S::AutoCreate));
    EXPECT_FALSE(s.on(S::AutoNextRoom));
    EXPECT_TRUE(s.on(S::AutoSameMap)); // switched off, not unchecked
    for (S off : {S::AutoCreate, S::AutoNextRoom, S::AutoSameMap, S::AutoNew, S::AutoExisting})
        EXPECT_FALSE(s.canChange(off));
    s.set(S::DontAsk, false);
    for (S on : {S::AutoCreate, S::AutoNextRoom, S::AutoSameMap})
        EXPECT_TRUE(s.canChange(on));
    // Clearing DontAsk doesn't bring AutoCreate back on, so the switches that depend on it stay
    // locked.
    EXPECT_FALSE(s.canChange(S::AutoNew));

    // Settings that disagree settle as the rules say.
    MapSwitches loaded;
    // Written straight into the array, past the rules that set() applies, so settle() has to put
    // them right.
    loaded.checked = {false, true, true, false, false, false};
    loaded.settle();
    EXPECT_FALSE(loaded.on(S::AutoNew));
    EXPECT_FALSE(loaded.on(S::AutoExisting));
}

} // namespace

namespace {

// Entries in exits are indexed by direction. Exit 2 is a map change, so its para1 gives map 4,
// while exit 9 has type 7 and stays on map 1. An exit to a missing room is still listed by its
// direction, with exists false, but a direction without an exit is not present.
TEST_F(MapEditingTest, MiniMapDescribesEveryExitAndListsThem)
{
    room(1, 1, {{0, 2}, {2, 3, 8, 4}, {9, 99, 7}});
    room(1, 2);
    room(4, 3);
    const MiniMap m = describeRoom(*game, 1, 1);
    EXPECT_EQ(m.info, "Map: 1 Room: 1");
    EXPECT_EQ(m.name, "Room 1");
    EXPECT_EQ(m.exitsText, "Exits: north, east, down.");
    EXPECT_EQ(m.exits[0].info, "Map: 1 Room: 2");
    EXPECT_EQ(m.exits[0].name, "Room 2");
    EXPECT_EQ(m.exits[0].type, "Exit Type: Normal");
    EXPECT_EQ(m.exits[2].info, "Map: 4 Room: 3");
    EXPECT_EQ(m.exits[2].type, "Exit Type: Map Change");
    EXPECT_TRUE(m.exits[2].exists);
    EXPECT_EQ(m.exits[9].name, "ROOM DOESN'T EXIST");
    EXPECT_FALSE(m.exits[9].exists);
    EXPECT_EQ(m.exits[9].type, "Exit Type: Door");
    EXPECT_FALSE(m.exits[1].present);

    room(1, 5);
    // With no exits the text has no colon and no list.
    EXPECT_EQ(describeRoom(*game, 1, 5).exitsText, "Exits.");
}

} // namespace
