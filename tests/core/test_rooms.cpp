/*
 * Tests how room records are keyed, packed and stored, how a session saves, copies and steps
 * between rooms, and how a range job edits or deletes many of them. Rooms are inserted into the
 * fixture's room file, changed through RoomSession or the mass room functions, then read back as
 * raw rows and compared field by field. A fake view stands in for the window and a scripted
 * prompter for the person, so answers must be queued before the action that asks for them. Reads
 * and writes by the helpers share one file buffer, so a row is copied out before the next call.
 */
#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/records/shownas.h"
#include "core/rooms/massroomedit.h"
#include "core/rooms/roomrecord.h"
#include "core/rooms/roomsession.h"
#include "core/base/runtimeerror.h"
#include "core/storage/status.h"
#include "rawfile.h"
#include "toolfixture.h"
#include "support/unannounced.h"
#include "support/writehook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace gvt;
using Row = std::vector<std::uint8_t>;

namespace {

// The tail shared by the not-found messages; a test puts the failing operation's own prefix in
// front of it and compares the whole text.
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";

// The room window's controls as stored bytes by field: every named field is
// shown; all but the key are saved.
class FakeRoomView : public RoomView {
  public:
    // Goes through the layout by name, so unnamed stretches of the record get no control and can
    // never be typed over.
    void showRecord(const WorkingRecord& record) override
    {
        for (const FieldDef& f : record.layout().fields())
            if (!f.name.empty())
                controls[f.name] = shownValue(record, record.layout().at(f.name), as(f));
    }
    void copyToRecord(WorkingRecord& record) override
    {
        // Conversion problems are gathered over the whole loop and shown once after it, so one bad
        // value does not keep the remaining fields from being tried.
        Outcome found;
        // The key fields are passed over, so text typed into their controls cannot move the record
        // to another key.
        for (const FieldDef& f : record.layout().fields())
            if (!f.name.empty() && f.name != "Map Number" && f.name != "Room Number")
                storeTyped(record, record.layout().at(f.name), as(f), controls[f.name], found);
        // The prompter is dereferenced without a check; RoomsTest::SetUp sets it before a session
        // can save.
        found.showTo(*prompter);
    }
    // Copies raw bytes between records and does not go through the controls, so no text conversion
    // can alter a value. The offsets come from the source's layout, so both records must share one
    // layout.
    void copySavedFields(const WorkingRecord& from, WorkingRecord& to) const override
    {
        for (const FieldDef& f : from.layout().fields())
            if (!f.name.empty() && f.name != "Map Number" && f.name != "Room Number")
                std::copy_n(from.bytes().begin() + static_cast<long>(f.offset), f.packing.length,
                            to.bytes().begin() + static_cast<long>(f.offset));
    }
    std::string fieldText(std::string_view field) const override
    {
        // Uses find because the method is const and operator[] would add an entry; a field that
        // was never shown reads as an empty string.
        const auto it = controls.find(std::string(field));
        return it == controls.end() ? std::string() : it->second;
    }
    std::string gotoMapText() const override { return gotoMap; }
    std::string gotoRoomText() const override { return gotoRoom; }

    // Tests write into this map to play the person typing; nothing reaches a record until
    // copyToRecord runs.
    std::map<std::string, std::string> controls;
    std::string gotoMap = "1";
    std::string gotoRoom = "1";
    Prompter* prompter = nullptr;

  private:
    // Any kind other than Text is shown as a decimal number, which is why tests type values such
    // as "77" and compare keys as "40".
    static ShownAs as(const FieldDef& f)
    {
        return f.packing.kind == FieldKind::Text ? ShownAs::Text : ShownAs::Decimal;
    }
};

// The layout's at() gives an index into fields(), not an offset, hence the second lookup.
std::size_t offsetOf(std::string_view field)
{
    const RecordLayout& l = layoutOf(RecordKind::Room);
    return l.fields()[static_cast<std::size_t>(l.at(field))].offset;
}

std::size_t widthOf(std::string_view field)
{
    const RecordLayout& l = layoutOf(RecordKind::Room);
    return l.fields()[static_cast<std::size_t>(l.at(field))].packing.length;
}

// Reads an integer field of at most four bytes, copying into the low end of a zeroed value on a
// little-endian machine. The row must not be empty, so a test that may get a missing room checks
// that first.
std::int32_t intAt(const Row& row, std::string_view field)
{
    std::int32_t v = 0;
    std::memcpy(&v, row.data() + offsetOf(field), widthOf(field));
    // A two-byte field needs its sign restored: stored bytes F7 FF arrive as 65527 and become -9
    // after the cast.
    if (widthOf(field) == 2)
        v = static_cast<std::int16_t>(v);
    return v;
}

// Returns the full stored width, with any NUL and padding. The length is passed explicitly, since
// building from the pointer alone would stop at the first NUL.
std::string textAt(const Row& row, std::string_view field)
{
    return std::string(reinterpret_cast<const char*>(row.data()) + offsetOf(field), widthOf(field));
}

class RoomsTest : public test::ToolFixture {
  protected:
    FakeRoomView view;

    void SetUp() override
    {
        test::ToolFixture::SetUp();
        // The view reports conversion errors to the same prompter the tests read, so an overflow
        // while saving appears in prompter.messages().
        view.prompter = &prompter;
    }

    // A room whose every byte is a pattern (so each field and each byte no
    // one reads holds something of its own), under its key.
    void addRoom(std::int32_t map, std::int32_t room)
    {
        // This is the file's own working buffer, so adding a room overwrites whatever row was last
        // read into it.
        DatFile& f = game->file(FileId::Room);
        // The room number shifts the pattern: byte 8 is (56 + 13 + 1) % 251 = 70 for room 1 and 83
        // for room 2. As 251 is prime, rooms with positive numbers less than 251 apart differ at
        // every patterned byte, so a field copied by mistake shows up in a comparison.
        for (std::size_t i = 0; i < f.buffer.size(); ++i)
            f.buffer[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(room) * 13 + 1) % 251);
        // The key is two four-byte numbers at the front of the row, map then room. They go in
        // after the pattern, which would otherwise overwrite them.
        std::memcpy(f.buffer.data(), &map, 4);
        std::memcpy(f.buffer.data() + 4, &room, 4);
        // Text fields hold text an editor can show and keep.
        for (const std::string name : {"Name", "AnsiMap"})
            writeText(f.buffer, name, editorText("Room " + std::to_string(room), widthOf(name)));
        // The lines are the same for every room, unlike the name; the description copy test
        // depends on that.
        for (int i = 0; i < roomrecord::DescLines; ++i) {
            const std::string name = "Desc " + std::to_string(i);
            writeText(f.buffer, name, editorText("Line " + std::to_string(i), widthOf(name)));
        }
        // Choice values inside their lists.
        writeInt(f.buffer, "Type", 1);
        writeInt(f.buffer, "Mon Type", 3);
        // Exit direction d gets type d, so the directions can be told apart.
        for (int d = 0; d < roomrecord::DirectionCount; ++d)
            writeInt(f.buffer, roomrecord::exitField("Type", d), d);
        // A failed ASSERT returns from this helper alone; the calling test would carry on without
        // the room.
        ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), f, op::Insert), status::Ok);
    }
    // Copies as many bytes as it is given, so the caller must pass text already brought to the
    // field's width, as editorText is asked to do.
    static void writeText(std::vector<std::uint8_t>& buf, std::string_view field, const std::string& bytes)
    {
        std::memcpy(buf.data() + offsetOf(field), bytes.data(), bytes.size());
    }
    // Copies the low bytes of v, as many as the field is wide, so the value has to fit the field.
    static void writeInt(std::vector<std::uint8_t>& buf, std::string_view field, std::int32_t v)
    {
        std::memcpy(buf.data() + offsetOf(field), &v, widthOf(field));
    }

    // The stored record (all 1512 bytes), or empty.
    Row stored(std::int32_t map, std::int32_t room)
    {
        DatFile& f = game->file(FileId::Room);
        const KeyBuffer key = roomKey(map, room);
        // Any status other than Ok yields an empty row, which is how the tests check that a room
        // is absent. On success the row is returned as a copy, so later calls cannot change it.
        if (f.call(game->recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
            return {};
        return f.buffer;
    }

    // Walks the file in key order and reads the keys from the rows themselves. The walk ends at
    // the first status that is not Ok and leaves the file's buffer and position changed.
    std::vector<std::pair<std::int32_t, std::int32_t>> keysInOrder()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> keys;
        DatFile& f = game->file(FileId::Room);
        for (int st = f.call(game->recordManager(), op::GetFirst); st == status::Ok;
             st = f.call(game->recordManager(), op::GetNext)) {
            std::int32_t m = 0, r = 0;
            std::memcpy(&m, f.buffer.data(), 4);
            std::memcpy(&r, f.buffer.data() + 4, 4);
            keys.emplace_back(m, r);
        }
        return keys;
    }

    // A session showing (map, room).
    std::unique_ptr<RoomSession> showing(std::int32_t map, std::int32_t room)
    {
        // All sessions share the fixture's one view, so opening a new one replaces whatever an
        // earlier test step typed into the controls.
        auto s = std::make_unique<RoomSession>(*game, view);
        view.gotoMap = std::to_string(map);
        view.gotoRoom = std::to_string(room);
        // EXPECT is used because ASSERT cannot return from a function that has a result; on
        // failure the session is still handed back.
        EXPECT_TRUE(s->gotoRoom());
        return s;
    }
};

// Bytes that differ between two rows, as field names (or offsets for bytes
// no field names).
std::vector<std::string> differences(const Row& a, const Row& b)
{
    // Names come out in layout order, so tests can compare the result with an exact list and catch
    // an unexpected extra field as well as a missing one.
    std::vector<std::string> out;
    const RecordLayout& l = layoutOf(RecordKind::Room);
    for (const FieldDef& f : l.fields()) {
        if (!std::equal(a.begin() + static_cast<long>(f.offset),
                        a.begin() + static_cast<long>(f.offset + f.packing.length),
                        b.begin() + static_cast<long>(f.offset)))
            out.push_back(f.name.empty() ? "@" + std::to_string(f.offset) : f.name);
    }
    // The bytes from 1508 to the end of the 1512-byte row are compared separately and reported
    // under one name.
    if (!std::equal(a.begin() + 1508, a.end(), b.begin() + 1508))
        out.emplace_back("tail");
    return out;
}

// Names the numbered current-monster fields, which the copy and insert tests expect to be zero in
// the written room.
std::vector<std::string> currentMonsterFields()
{
    std::vector<std::string> f;
    for (int i = 0; i < roomrecord::CurrentMonsters; ++i)
        f.push_back("CurrentRoomMon " + std::to_string(i));
    return f;
}

} // namespace

TEST(RoomRecord, KeyIsMapThenRoomLittleEndian)
{
    // The eight bytes all differ, so a swapped byte or a swapped map and room would show. The
    // ninth must be zero, meaning the buffer is clear just past the key.
    const KeyBuffer k = roomKey(0x01020304, 0x0A0B0C0D);
    EXPECT_EQ(std::vector<int>(k.begin(), k.begin() + 9),
              (std::vector<int>{4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0}));
}

TEST(RoomRecord, DirectionsAndLists)
{
    EXPECT_EQ(roomrecord::directionName(4, false), "NE");
    EXPECT_EQ(roomrecord::directionName(7, true), "southwest");
    EXPECT_EQ(roomrecord::directionName(10, true), "");
    EXPECT_EQ(roomrecord::directionName(-1, false), "");
    // Going back and forth must return to the start. A function that returned its argument would
    // pass this too, so the check on 8 and 9 pins a real pair.
    for (int d = 0; d < roomrecord::DirectionCount; ++d)
        EXPECT_EQ(roomrecord::oppositeDirection(roomrecord::oppositeDirection(d)), d);
    EXPECT_EQ(roomrecord::oppositeDirection(8), 9);
    EXPECT_EQ(std::string(roomrecord::exitTypeNames()[8]), "Map Change");
    EXPECT_EQ(std::string(roomrecord::exitTypeNames()[24]), "Spell Trap");
    ASSERT_EQ(roomrecord::monsterTypeNames().size(), 40U);
    // Both group checks fit the same rule, group number = index - 5: index 6 is group 1 and index
    // 35 is group 30.
    EXPECT_EQ(roomrecord::monsterTypeNames()[6], "Group 1");
    EXPECT_EQ(roomrecord::monsterTypeNames()[35], "Group 30");
    EXPECT_EQ(roomrecord::monsterTypeNames()[39], "Other");
}

// The editor drops trailing blanks, ends the text with a NUL where there is room and fills the
// rest with spaces; the importer pads with spaces alone and cuts what is too long. For "Hello" in
// the 53-byte name that is 5 + 1 + 47 bytes against 5 + 48.
TEST(RoomRecord, TextStorageByWriter)
{
    using W = roomrecord::TextWriter;
    // 52 characters is the longest name that still leaves a byte for the NUL, and 53 fills the
    // field. Likewise 70 characters plus a NUL fill a description line.
    const std::string s52(52, 'a');
    const std::string s53(53, 'b');
    const std::string s70(70, 'c');
    struct Case {
        const char* field;
        std::string text;
        W writer;
        std::string stored;
    } cases[] = {
        {"Name", "Hello   ", W::Editor, "Hello" + std::string(1, '\0') + std::string(47, ' ')},
        {"Name", "", W::Editor, std::string(1, '\0') + std::string(52, ' ')},
        {"Name", s52, W::Editor, s52 + std::string(1, '\0')},
        // The mass room editor's name box takes the whole width: no NUL is left.
        {"Name", s53, W::Editor, s53},
        {"Name", std::string(roomrecord::NewRoomName), W::Editor,
         "New Room" + std::string(1, '\0') + std::string(44, ' ')},
        {"Desc 2", s70, W::Editor, s70 + std::string(1, '\0')},
        {"AnsiMap", "WCCMAP01.ANS", W::Editor, "WCCMAP01.ANS" + std::string(1, '\0')},
        {"Name", "Hello  ", W::Importer, "Hello" + std::string(48, ' ')},
        {"Name", s53 + "xyz", W::Importer, s53},
        {"AnsiMap", "", W::Importer, std::string(13, ' ')},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps bytes from an earlier, longer text out of the result.
        WorkingRecord r(layoutOf(RecordKind::Room));
        roomrecord::storeText(r, c.field, c.text, c.writer);
        EXPECT_EQ(r.text(c.field), c.stored) << c.field << " '" << c.text << "'";
    }
}

TEST_F(RoomsTest, KeyOrderIsMapThenRoom)
{
    // Inserted out of order, with values that expose a bytewise comparison: 256 is stored as 00 01
    // 00 00 and would sort before 1, and -1 is stored as FF FF FF FF and would sort last. The
    // expected order needs signed numbers.
    for (auto [m, r] : std::vector<std::pair<int, int>>{{2, 1}, {1, 256}, {1, 2}, {-1, 9}, {1, 1}, {2, -5}})
        addRoom(m, r);
    EXPECT_EQ(keysInOrder(), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                 {-1, 9}, {1, 1}, {1, 2}, {1, 256}, {2, -5}, {2, 1}}));
}

TEST_F(RoomsTest, UnpackAndPackKeepEveryByte)
{
    addRoom(1, 1);
    const Row before = stored(1, 1);
    // Works on the row that stored() has just left in the file's buffer.
    game->rowToRecord(FileId::Room);
    // Clearing the row between unpacking and packing means the bytes must come back from the
    // record. The last four are not cleared, so for them the test shows just that packing does not
    // disturb them.
    std::fill(game->file(FileId::Room).buffer.begin(), game->file(FileId::Room).buffer.begin() + 1508, 0);
    game->recordToRow(FileId::Room);
    EXPECT_EQ(game->file(FileId::Room).buffer, before);
}

TEST_F(RoomsTest, EditorSaveWritesTheShownFieldsAndKeepsTheRest)
{
    addRoom(1, 1);
    addRoom(1, 2);
    const Row before = stored(1, 1);
    auto s = showing(1, 1);
    view.controls["Name"] = "Renamed   ";
    view.controls["Exit 3"] = "77";
    ASSERT_TRUE(s->base().saveShown());
    const Row after = stored(1, 1);
    // The untouched controls are saved too, yet must give back identical bytes. That works because
    // addRoom stores its text in the editor's own form.
    EXPECT_EQ(differences(before, after), (std::vector<std::string>{"Name", "Exit 3"}));
    // The typed trailing blanks are dropped: 7 letters, a NUL and 45 spaces make up the 53 bytes.
    EXPECT_EQ(textAt(after, "Name"), "Renamed" + std::string(1, '\0') + std::string(45, ' '));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(RoomsTest, CopyToNewTakesTheControlsAndLeavesCurrentMonstersBehind)
{
    addRoom(1, 1);
    auto s = showing(1, 1);
    // Typed but not saved. The copy first saves the shown room, so both rooms end up with 12 and
    // Light must not appear among the differences.
    view.controls["Light"] = "12";
    prompter.answerInput("3");
    prompter.answerInput("40");
    s->copyToNew();
    const Row source = stored(1, 1);
    const Row copy = stored(3, 40);
    ASSERT_FALSE(copy.empty()) << (prompter.messages().empty() ? "" : prompter.messages()[0]);
    std::vector<std::string> expected = {"Map Number", "Room Number"};
    // The copy's current monsters are zeroed, so a field differs just where the source held
    // something; one that was already zero there must not be expected.
    for (const std::string& f : currentMonsterFields())
        if (intAt(source, f) != 0)
            expected.push_back(f);
    std::vector<std::string> diff = differences(source, copy);
    EXPECT_EQ(diff, expected);
    for (const std::string& f : currentMonsterFields())
        EXPECT_EQ(intAt(copy, f), 0);
    EXPECT_EQ(intAt(source, "Light"), 12); // saved first
    EXPECT_EQ(view.controls["Room Number"], "40");
    const auto inputs = prompter.texts(ScriptedPrompter::Kind::Input);
    EXPECT_EQ(inputs, (std::vector<std::string>{"New Map Number:", "New Room Number:"}));
    EXPECT_EQ(prompter.shown[0].title, "Copy current map to new record");
    EXPECT_EQ(prompter.shown[0].defaultValue, "1");
    // With map 1, room 1 shown, the two questions offer map 1 and room 2 as defaults.
    EXPECT_EQ(prompter.shown[1].defaultValue, "2");
}

TEST_F(RoomsTest, CopyToNewOntoAnExistingRoomInsertsNothing)
{
    addRoom(1, 1);
    addRoom(1, 2);
    const Row before = stored(1, 2);
    auto s = showing(1, 1);
    prompter.answerInput("1");
    prompter.answerInput("2");
    s->copyToNew();
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{
                  "cmdInsert, BINSERT, Error: Duplicate Record (5)\r\n\r\nThat record already exists."}));
    EXPECT_EQ(stored(1, 2), before);
    // After the refused insert the window stays on the source room and does not move to the
    // target.
    EXPECT_EQ(view.controls["Room Number"], "1");
}

TEST_F(RoomsTest, InsertCopiesTheShownRoomAsNewRoom)
{
    addRoom(1, 1);
    auto s = showing(1, 1);
    prompter.answerInput("1");
    prompter.answerInput("9");
    s->insert();
    const Row source = stored(1, 1);
    const Row added = stored(1, 9);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(textAt(added, "Name"), "New Room" + std::string(1, '\0') + std::string(44, ' '));
    for (const std::string& f : currentMonsterFields())
        EXPECT_EQ(intAt(added, f), 0);
    // The possible differences are limited, not listed, because a monster field that is zero in
    // the source does not differ. The map number is not among them, since both rooms are on map 1.
    for (const std::string& d : differences(source, added))
        EXPECT_TRUE(d == "Room Number" || d == "Name" || d.rfind("CurrentRoomMon", 0) == 0) << d;
    EXPECT_EQ(prompter.shown[0].title, "Insert");
}

TEST_F(RoomsTest, CopyToExistingKeepsTheTargetsKeyAndHiddenBytes)
{
    addRoom(1, 1);
    addRoom(1, 5);
    const Row target = stored(1, 5);
    auto s = showing(1, 1);
    // Read before the copy, which saves the shown room first; as nothing was typed, that save
    // leaves these bytes as they are.
    const Row source = stored(1, 1);
    prompter.answerInput("1");
    prompter.answerInput("5");
    s->copyToExisting();
    const Row after = stored(1, 5);
    for (const FieldDef& f : layoutOf(RecordKind::Room).fields()) {
        // Picks the room whose bytes should be found afterwards: the target for its key and for
        // unnamed stretches, the source for the named fields. Current monsters come from neither
        // and are checked for zero.
        const Row& from =
            f.name.empty() || f.name == "Map Number" || f.name == "Room Number" ? target : source;
        const bool monster = f.name.rfind("CurrentRoomMon", 0) == 0;
        if (monster)
            EXPECT_EQ(intAt(after, f.name), 0);
        else
            EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(f.offset),
                                   after.begin() + static_cast<long>(f.offset + f.packing.length),
                                   from.begin() + static_cast<long>(f.offset)))
                << (f.name.empty() ? std::to_string(f.offset) : f.name);
    }
    EXPECT_EQ(view.controls["Room Number"], "5");
}

TEST_F(RoomsTest, CopyToExistingOntoAMissingRoomWritesNothing)
{
    addRoom(1, 1);
    auto s = showing(1, 1);
    prompter.answerInput("1");
    prompter.answerInput("3");
    s->copyToExisting();
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{"cmdGoto_Click(), BGETEQUAL, Room, Error: " + kNotFound}));
    // Still one room: copying to an existing record never falls back to inserting it.
    EXPECT_EQ(keysInOrder().size(), 1U);
}

TEST_F(RoomsTest, CopyDescriptionSetsOnlyTheSevenLines)
{
    addRoom(1, 1);
    addRoom(2, 8);
    const Row before = stored(2, 8);
    auto s = showing(1, 1);
    // Both rooms hold the same text in all lines, so just the lines typed here can differ after
    // the copy. The names and patterned bytes of the two rooms do differ, so copying anything
    // beyond the description would lengthen the list.
    view.controls["Desc 4"] = "A new fourth line";
    view.controls["Desc 0"] = "";
    prompter.answerInput("2");
    prompter.answerInput("8");
    s->copyDescription();
    const Row after = stored(2, 8);
    // Both rooms held the same other lines.
    EXPECT_EQ(differences(before, after), (std::vector<std::string>{"Desc 0", "Desc 4"}));
    // 18 bytes are the 17 letters and blanks of the text plus the NUL that ends it.
    EXPECT_EQ(textAt(after, "Desc 4").substr(0, 18), "A new fourth line" + std::string(1, '\0'));
    EXPECT_EQ(prompter.shown[0].title, "Copy description to existing record");
}

TEST_F(RoomsTest, AFailedSaveStopsTheStepAndKeepsTheTypedValues)
{
    addRoom(1, 1);
    addRoom(1, 2);
    const Row before = stored(1, 1);
    // Runs five ways of leaving or copying the shown room, each of which saves first and so must
    // stop at the same overflow. A new session per pass shows the stored room again and discards
    // the 40000 typed before.
    for (int action = 0; action < 5; ++action) {
        auto s = showing(1, 1);
        prompter.clear();
        // The stopped actions never get as far as asking, so the answers queued in the last pass
        // are still waiting and must be dropped.
        prompter.clearAnswers();
        view.controls["Light"] = "40000"; // does not fit two bytes
        prompter.answerInput("1");
        prompter.answerInput("30");
        switch (action) {
        case 0:
            s->insert();
            break;
        case 1:
            s->copyToNew();
            break;
        case 2:
            s->copyToExisting();
            break;
        case 3:
            EXPECT_FALSE(s->step(1));
            break;
        case 4:
            EXPECT_FALSE(s->gotoRoom());
            break;
        }
        EXPECT_EQ(prompter.messages(),
                  (std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"}))
            << action;
        EXPECT_EQ(view.controls["Light"], "40000");
        EXPECT_EQ(view.controls["Room Number"], "1");
        EXPECT_EQ(stored(1, 1), before);
        EXPECT_TRUE(stored(1, 30).empty());
    }
}

TEST_F(RoomsTest, SaveOfAVanishedRoomNamesItsKey)
{
    addRoom(4, 12);
    auto s = showing(4, 12);
    // Empties the table behind the session's back. The save looks the room up by key before
    // writing, so it fails there and does not bring the room back.
    test::RawFile(path(FileId::Room)).exec("DELETE FROM data_t");
    EXPECT_FALSE(s->base().saveShown());
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{"Save Error, BGETEQUAL, Map 4, Room 12, Error: " + kNotFound}));
}

TEST_F(RoomsTest, StepsMoveAlongTheShownMap)
{
    addRoom(1, 1);
    addRoom(1, 2);
    addRoom(2, 3);
    auto s = showing(1, 2);
    EXPECT_TRUE(s->step(-1));
    EXPECT_EQ(view.controls["Room Number"], "1");
    // Room 1 is the first on the map, so stepping back fails with the not-found message and
    // neither wraps round nor stops silently; the window keeps showing room 1.
    EXPECT_FALSE(s->step(-1));
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{"cmdGoto_Click(), BGETEQUAL, Room, Error: " + kNotFound}));
    EXPECT_EQ(view.controls["Room Number"], "1");
}

// The mass room editor.

namespace {

// The fixed time handed out by the job's clock hook, so whole logs can be compared as text.
const std::string kStamp = "12/15/26 @ 22:10:00";

// Adds the mass job's surroundings to the room fixture: hooks that record their calls, a log path
// and eight rooms. Map 1 has gaps at rooms 6 and 8, and map 2 has a room 3, whose number also
// falls inside ranges used on map 1.
struct MassFixture : RoomsTest {
    MassRoomHooks massHooks;
    std::vector<std::string> calls;
    std::filesystem::path logPath;

    void SetUp() override
    {
        RoomsTest::SetUp();
        logPath = config.path() / MassRoomLogName;
        massHooks.now = [] { return kStamp; };
        // The result is read from windowsClose at the time of the call, so a test can change it
        // after SetUp to play a window that refuses to close.
        massHooks.unloadAllExcept = [this](const std::string& form) {
            calls.push_back("unload " + form);
            return windowsClose;
        };
        massHooks.enableWindows = [this](bool on) { calls.push_back(on ? "on" : "off"); };
        // Just panel 1 is recorded. Progress sent to other panels is dropped, so a test can
        // compare the list of calls exactly.
        massHooks.status = [this](int panel, const std::string& text) {
            if (panel == 1)
                calls.push_back("panel 1 " + text);
        };
        for (auto [m, r] :
             std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {1, 9}, {2, 3}})
            addRoom(m, r);
    }
    std::string log() const { return test::readFile(logPath); }
    // An edit (setting Light to -9) or a delete of `range`, confirmed, with
    // what the person and the windows were told before it forgotten.
    MassRoomResult runLightJob(bool edit, const MassRoomRange& range)
    {
        prompter.clear();
        prompter.answerYes();
        calls.clear();
        MassRoomValues v;
        v.tick("Light");
        v.values.setInteger("Light", -9);
        return edit ? runMassRoomEdit(*game, prompter, massHooks, logPath, range, v)
                    : runMassRoomDelete(*game, prompter, massHooks, logPath, range);
    }
    std::map<std::pair<int, int>, Row> all()
    {
        std::map<std::pair<int, int>, Row> rows;
        // The keys are all gathered before the first row is read, because stored() uses the same
        // file buffer as the walk.
        for (auto k : keysInOrder())
            rows[k] = stored(k.first, k.second);
        return rows;
    }
    // The trigger compares the first eight bytes of the old row with the key, so it works for
    // UPDATE and DELETE; an INSERT has no old row. ABORT undoes the refused statement and leaves
    // the transaction open, so the job can continue. The trigger stays in the file for the rest of
    // the test.
    void failOn(const char* when, std::int32_t map, std::int32_t room)
    {
        // A trigger refuses the write of one room.
        test::RawFile(path(FileId::Room))
            .exec(std::string("CREATE TRIGGER refuse BEFORE ") + when +
                  " ON data_t WHEN substr(old.data, 1, 8) = X'" + hex(map) + hex(room) +
                  "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Writes the number low byte first, as it is stored: 3 becomes 03000000, so map 1, room 3 is
    // matched as 0100000003000000. Eight digits and the NUL need nine characters.
    static std::string hex(std::int32_t v)
    {
        char out[9];
        const auto u = static_cast<std::uint32_t>(v);
        std::snprintf(out, sizeof out, "%02X%02X%02X%02X", u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF,
                      u >> 24);
        return out;
    }
};

// Builds the opening of a job's log, up to and including the blank line; what follows depends on
// how the job ended.
std::string header(const std::string& verb, const std::string& what, int first, int last, int map)
{
    return verb + " job started " + kStamp + "\r\n" + what + " Rooms " + std::to_string(first) + " to " +
           std::to_string(last) + " of Map " + std::to_string(map) + "\r\n\r\n";
}

} // namespace

TEST_F(MassFixture, OneExitRowChangesThatRowAloneInEveryRoomOfTheRange)
{
    const auto before = all();
    MassRoomValues v;
    for (const std::string& f : roomrecord::exitFields(0))
        v.tick(f);
    v.values.setInteger("Exit 0", 42);
    v.values.setInteger("Type 0", 7);
    v.values.setInteger("Para1 0", -1);
    v.values.setInteger("Para2 0", 3);
    v.values.setInteger("Para3 0", 4);
    v.values.setInteger("Para4 0", 5);
    prompter.answerYes();
    const MassRoomResult r = runMassRoomEdit(*game, prompter, massHooks, logPath, {1, 2, 7}, v);
    EXPECT_TRUE(r.ran);
    EXPECT_FALSE(r.errors);
    // Rooms 2, 3, 4, 5 and 7: the gap at 6 is neither counted nor reported as an error.
    EXPECT_EQ(r.rooms, 5);
    const auto after = all();
    for (const auto& [key, row] : after) {
        // The map is part of the test, because room 3 of map 2 has a number inside the range and
        // must still come through unchanged.
        const bool inRange = key.first == 1 && key.second >= 2 && key.second <= 7;
        const auto diff = differences(before.at(key), row);
        if (!inRange) {
            EXPECT_TRUE(diff.empty()) << key.first << "/" << key.second;
            continue;
        }
        for (const std::string& d : diff)
            EXPECT_NE(d.find(" 0"), std::string::npos) << d;
        EXPECT_EQ(intAt(row, "Exit 0"), 42);
        EXPECT_EQ(intAt(row, "Type 0"), 7);
        EXPECT_EQ(intAt(row, "Para1 0"), -1);
        EXPECT_EQ(intAt(row, "Para4 0"), 5);
        EXPECT_EQ(intAt(row, "Exit 1"), intAt(before.at(key), "Exit 1"));
    }
    EXPECT_EQ(log(), header("Range edit", "Editing", 2, 7, 1) + "Complete - " + kStamp + "\r\n");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question),
              (std::vector<std::string>{"Are you sure you want to continue?"}));
    EXPECT_EQ(prompter.shown[0].title, "Confirm Action");
    EXPECT_EQ(prompter.messages(), (std::vector<std::string>{"Complete!"}));
    // The order matters: other windows are closed before the job starts, and input is switched off
    // for the work and on again afterwards.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"unload frmMassRoomEditor", "panel 1 wccmp002.dat", "off", "on"}));
}

TEST_F(MassFixture, AWideRangeEndsAtOnceAndTouchesOnlyItsMap)
{
    const auto before = all();
    MassRoomValues v;
    v.tick("Light");
    v.values.setInteger("Light", -9);
    prompter.answerYes();
    // The upper end is far beyond the last room, so the job must follow the rooms that exist and
    // not count through the numbers. It changes the seven rooms of map 1 and stops before map 2.
    const MassRoomResult r = runMassRoomEdit(*game, prompter, massHooks, logPath, {1, 1, 2000000000}, v);
    EXPECT_EQ(r.rooms, 7);
    EXPECT_EQ(intAt(stored(2, 3), "Light"), intAt(before.at({2, 3}), "Light"));
    EXPECT_EQ(intAt(stored(1, 9), "Light"), -9);
    EXPECT_EQ(log(), header("Range edit", "Editing", 1, 2000000000, 1) + "Complete - " + kStamp + "\r\n");
}

TEST_F(MassFixture, AFailedUpdateIsLoggedAndTheJobGoesOn)
{
    failOn("UPDATE", 1, 3);
    MassRoomValues v;
    v.tick("Name");
    roomrecord::storeText(v.values, "Name", "Same", roomrecord::TextWriter::Editor);
    prompter.answerYes();
    // The answers are used in order: yes starts the job, and no declines the offer to view the
    // log, which gives viewLog its value.
    prompter.answerNo();
    const MassRoomResult r = runMassRoomEdit(*game, prompter, massHooks, logPath, {1, 2, 4}, v);
    EXPECT_TRUE(r.errors);
    EXPECT_FALSE(r.viewLog);
    // Rooms 2 and 4 are counted; the refused room 3 is not, and it keeps its old name.
    EXPECT_EQ(r.rooms, 2);
    EXPECT_EQ(textAt(stored(1, 4), "Name").substr(0, 5), std::string("Same") + '\0');
    EXPECT_EQ(textAt(stored(1, 3), "Name").substr(0, 6), "Room 3");
    EXPECT_EQ(log(), header("Range edit", "Editing", 2, 4, 1) + "Room: 3 - Update Error: 10\r\nComplete - " +
                         kStamp + "\r\n");
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question).back(), "Complete but had errors, view log?");
}

// Another program holding the room file past the wait: the job writes
// nothing at all, rather than room by room outside one transaction.
TEST_F(MassFixture, ARoomFileHeldByAnotherProgramIsLeftWhole)
{
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "delete");
        const auto before = all();
        test::RawFile other(path(FileId::Room));
        // Takes the write lock at once, so the job finds the file busy when it tries to write.
        other.exec("BEGIN IMMEDIATE");
        const MassRoomResult r = runLightJob(edit, {1, 2, 7});
        // The lock is released before the rooms are read again for the comparison.
        other.exec("ROLLBACK");
        EXPECT_EQ(all(), before);
        EXPECT_TRUE(r.errors);
        EXPECT_EQ(r.rooms, 0);
        ASSERT_EQ(prompter.messages().size(), 1u);
        // Compares the start of the message up to the file's path; the error text after it is left
        // open.
        EXPECT_EQ(prompter.messages()[0].rfind("No room was changed: " + game->file(FileId::Room).path + ": ", 0),
                  0u)
            << prompter.messages()[0];
        EXPECT_NE(log().find("Nothing written - Error: "), std::string::npos) << log();
        EXPECT_EQ(calls.back(), "on") << "the windows are enabled again";
    }
}

// A run-time error half way through the job (here from the status hook the
// job calls while it lets events through) leaves every room as it was.
TEST_F(MassFixture, ARunTimeErrorHalfWayChangesNoRoom)
{
    // Each write takes a while, so the job reaches its first event pause
    // after a room or two has been written.
    test::WriteHook slow(game->writes());
    slow.everyWrite = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    // Lets the first progress report pass and throws on a later one, so the error comes when some
    // rooms have already been written. It replaces the recording hook, so panel 1 is not noted
    // here.
    massHooks.status = [](int panel, const std::string& text) {
        if (panel == 2 && text != "1")
            throw RuntimeError(rterr::Overflow);
    };
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "delete");
        const auto before = all();
        const MassRoomResult r = runLightJob(edit, {1, 1, 7});
        EXPECT_EQ(all(), before);
        EXPECT_TRUE(r.errors);
        // Zero even though some writes had been made, because they were undone; the error ends up
        // in the result and the log and does not escape to the caller.
        EXPECT_EQ(r.rooms, 0);
        EXPECT_NE(log().find("Nothing written - Run-time error"), std::string::npos) << log();
        EXPECT_EQ(calls.back(), "on") << "the windows are enabled again";
    }
}

TEST_F(MassFixture, DeleteRangeLogsAFailedDeleteAndSaysSo)
{
    failOn("DELETE", 1, 4);
    prompter.answerYes();
    // The second yes answers the offer to view the log, which takes the place of the "Complete!"
    // message when there were errors.
    prompter.answerYes();
    const MassRoomResult r = runMassRoomDelete(*game, prompter, massHooks, logPath, {1, 3, 7});
    EXPECT_TRUE(r.errors);
    EXPECT_TRUE(r.viewLog);
    // Of rooms 3, 4, 5 and 7 in the range, just the refused room 4 is left; one failure does not
    // bring back the others.
    EXPECT_EQ(keysInOrder(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {1, 2}, {1, 4}, {1, 9}, {2, 3}}));
    EXPECT_EQ(log(), header("Deletion", "Deleting", 3, 7, 1) + "Room: 4 - Delete Error: 10\r\nComplete - " +
                         kStamp + "\r\n");
    ASSERT_EQ(prompter.shown.size(), 2U);
    EXPECT_EQ(prompter.shown[0].text, "Are you sure you want to DELETE rooms 3 to 7 of map 1?");
    EXPECT_EQ(prompter.shown[0].defaultButton, DefaultButton::No);
    EXPECT_EQ(prompter.shown[1].text, "Complete but had errors, view log?");
}

TEST_F(MassFixture, DeleteRangeOfOneRoom)
{
    prompter.answerYes();
    // Both ends of the range are inclusive, so 9 to 9 is one room and not an empty or backwards
    // range.
    const MassRoomResult r = runMassRoomDelete(*game, prompter, massHooks, logPath, {1, 9, 9});
    EXPECT_FALSE(r.errors);
    EXPECT_EQ(r.rooms, 1);
    EXPECT_TRUE(stored(1, 9).empty());
    EXPECT_EQ(keysInOrder().size(), 7U);
    EXPECT_EQ(prompter.messages(), (std::vector<std::string>{"Complete!"}));
}

// The log shows how far a job got. A declined or backwards job stops before the log is written;
// the other two leave the header without a "Complete" line. Room 6 is missing although 7 and 9
// exist, so the first room of an edit's range has to be there.
TEST_F(MassFixture, JobsThatChangeNothing)
{
    struct Case {
        const char* name;
        MassRoomRange range;
        bool yes;
        bool closes;
        std::vector<std::string> messages;
        std::string log; // "" : no log written
    } cases[] = {
        {"declined", {1, 1, 5}, false, true, {}, ""},
        {"backwards", {1, 10, 5}, true, true, {"Illegal Range Entered!"}, ""},
        {"first missing",
         {1, 6, 9},
         true,
         true,
         {"Couldn't get first room, Error: " + kNotFound},
         header("Range edit", "Editing", 6, 9, 1)},
        {"window keeps edits", {1, 1, 5}, true, false, {}, header("Range edit", "Editing", 1, 5, 1)},
    };
    const auto before = all();
    for (const Case& c : cases) {
        // Removes the log of the case before, so that finding no file means this case wrote none.
        std::filesystem::remove(logPath);
        prompter.clear();
        // The backwards range may end without using its queued answer, which must not carry over
        // into the next case.
        prompter.clearAnswers();
        windowsClose = c.closes;
        if (c.yes)
            prompter.answerYes();
        else
            prompter.answerNo();
        MassRoomValues v;
        v.tick("Light");
        const MassRoomResult r = runMassRoomEdit(*game, prompter, massHooks, logPath, c.range, v);
        EXPECT_FALSE(r.ran) << c.name;
        EXPECT_EQ(prompter.messages(), c.messages) << c.name;
        EXPECT_EQ(std::filesystem::exists(logPath) ? log() : std::string(), c.log) << c.name;
        EXPECT_EQ(all(), before) << c.name;
    }
}

TEST_F(MassFixture, ASecondJobReplacesTheLog)
{
    MassRoomValues v;
    v.tick("Light");
    prompter.answerYes();
    runMassRoomEdit(*game, prompter, massHooks, logPath, {1, 1, 2}, v);
    prompter.answerYes();
    runMassRoomDelete(*game, prompter, massHooks, logPath, {1, 9, 9});
    // The whole file is compared, so any line left from the first job would fail the test.
    EXPECT_EQ(log(), header("Deletion", "Deleting", 9, 9, 1) + "Complete - " + kStamp + "\r\n");
}
