/*
 * Writes demo worlds into temporary folders and checks that they hold together as game data:
 * record counts, exits that lead back, references that resolve, textblocks in stored form and
 * fields within their lists. A World object writes the files on construction and reads each one
 * through RecordManager when it is first asked for. The expect functions take such a World, so the
 * same checks run on the small world shared by the fixture and on the full one. Further tests
 * compare whole files between seeds, compare the legacy-bytes world with the plain one field by
 * field, and check the refusals and the ability file.
 */
#include "core/base/codecs.h"
#include "core/demo/demolegacybytes.h"
#include "core/demo/demoworld.h"
#include "core/game/gamecheck.h"
#include "core/records/textblockcodec.h"
#include "core/game/datfile.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that cannot be opened; callers that need the file to exist must
// check for that.
std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete for the next step.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds the name under which a game file is opened. The file on disk can be named differently, so
// tests that want the file itself pass this through RecordManager::storagePath.
std::string gamePath(const fs::path& folder, FileId id, const std::string& letters = "cc")
{
    return (folder / ("w" + letters + fileDef(id).suffix)).string();
}

std::string storedBytes(const fs::path& folder, FileId id)
{
    return readBytes(RecordManager::storagePath(gamePath(folder, id)));
}

// Every record of a game file in key order, read through the record manager.
std::vector<WorkingRecord> readAll(const fs::path& folder, FileId id)
{
    RecordManager rm;
    PositionBlock pos;
    const std::string path = gamePath(folder, id);
    // One buffer serves two purposes: Open takes the path from it, and the Get calls then use it
    // for the key.
    std::vector<char> key(path.begin(), path.end());
    // Filling up with zeros ends the path with a NUL and covers the key length of 255 passed to
    // each call.
    key.resize(256, 0);
    std::vector<std::uint8_t> buffer(fileDef(id).capacity);
    std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
    std::vector<WorkingRecord> rows;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
    EXPECT_EQ(rm.call(op::Open, pos, buffer.data(), length, key.data(), 255, 0), status::Ok) << path;
    for (int operation = op::GetFirst;; operation = op::GetNext) {
        // Set anew before every read, so that no read starts from a length the one before left
        // behind.
        length = static_cast<std::uint32_t>(buffer.size());
        const int st = rm.call(operation, pos, buffer.data(), length, key.data(), 255, 0);
        // Any status but Ok ends the loop. EndOfFile is the normal end; another status also fails
        // the test, and the rows read so far are still returned.
        if (st != status::Ok) {
            EXPECT_EQ(st, status::EndOfFile) << path;
            break;
        }
        rows.emplace_back(layoutOf(fileDef(id).record));
        rows.back().fromRow(buffer.data());
    }
    rm.call(op::Close, pos, buffer.data(), length, key.data(), 255, 0);
    return rows;
}

// Gives the shown part of a fixed-width text. Without a NUL find returns npos, and substr then
// keeps the whole text.
std::string cut(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

// A written world and its records, each file read once.
class World {
  public:
    // A constructor cannot use ASSERT, so the result is kept. Tests have to check written() before
    // they trust any rows.
    explicit World(DemoScale scale, bool legacyBytes = false) : m_scale(scale)
    {
        DemoOptions options;
        options.scale = scale;
        options.legacyBytes = legacyBytes;
        m_written = writeDemoWorld(m_dir.path(), options, &m_error);
    }
    bool written() const { return m_written; }
    const std::string& error() const { return m_error; }
    const fs::path& folder() const { return m_dir.path(); }
    bool full() const { return m_scale == DemoScale::Full; }
    // Reads the file on the first request and keeps the rows, so it changes the cache and cannot
    // be const. A std::map does not move its entries, so a reference from here stays valid while
    // other files are loaded, and the checks hold several at once.
    const std::vector<WorkingRecord>& rows(FileId id)
    {
        auto it = m_rows.find(id);
        if (it == m_rows.end())
            it = m_rows.emplace(id, readAll(folder(), id)).first;
        return it->second;
    }

  private:
    DemoScale m_scale;
    test::TempDir m_dir;
    bool m_written = false;
    std::string m_error;
    std::map<FileId, std::vector<WorkingRecord>> m_rows;
};

void expectRecordCounts(World& world)
{
    // Every tenth textblock goes on in a second part, every fortieth in a third.
    struct Count {
        FileId id;
        std::size_t small, full;
    };
    // The textblock counts are rows, not blocks: 40 blocks with 4 second parts and 1 third part
    // make 45, and 4000 with 400 and 100 make 4500.
    const std::vector<Count> expected = {
        {FileId::Race, 4, 13},       {FileId::Class, 5, 15},       {FileId::Spell, 20, 900},
        {FileId::Monster, 20, 1200}, {FileId::Item, 30, 2500},     {FileId::Shop, 8, 150},
        {FileId::Room, 60, 30000},   {FileId::Message, 100, 6000}, {FileId::Textblock, 45, 4500},
        {FileId::User, 10, 500},     {FileId::Action, 10, 200},    {FileId::Bank, 10, 500},
    };
    for (const auto& [id, small, large] : expected) {
        const std::size_t count = world.full() ? large : small;
        bool exists = false;
        // The count alone cannot tell a missing file from an empty one, so existence is checked by
        // itself.
        const std::string stored = RecordManager::storagePath(gamePath(world.folder(), id), &exists);
        EXPECT_TRUE(exists) << stored;
        EXPECT_EQ(world.rows(id).size(), count) << fileDef(id).suffix;
    }
}

// Follows each exit to its target room and looks there for an exit in the opposite direction that
// leads back. An exit without one has to be the planted exit or a trapdoor; anything else fails.
void expectExitsAgreeBothWaysButForTrapdoors(World& world)
{
    std::map<std::pair<int, int>, const WorkingRecord*> rooms;
    // The key is the pair of map and room number, as room numbers repeat between maps. The
    // pointers lead into the World's cached rows, which do not change during the check.
    for (const auto& r : world.rows(FileId::Room))
        rooms[{r.integer("Map Number"), r.integer("Room Number")}] = &r;
    // Indexed by direction: 0 and 1, 2 and 3, 4 and 7, 5 and 6, 8 and 9 are each other's way back.
    static constexpr int opposite[10] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8};
    int trapdoors = 0, mapChanges = 0, doors = 0, planted = 0;
    for (const auto& [at, room] : rooms) {
        for (int d = 0; d < 10; ++d) {
            const std::string k = std::to_string(d);
            const int target = room->integer("Exit " + k);
            if (target == 0)
                continue;
            const int type = room->integer("Type " + k);
            // An exit of type 8 leads to another map, whose number is in Para1; other types stay
            // on the room's own map.
            const int map = type == 8 ? room->integer("Para1 " + k) : at.first;
            const std::string where =
                "map " + std::to_string(at.first) + " room " + std::to_string(at.second) + " exit " + k;
            auto it = rooms.find({map, target});
            // ASSERT because the iterator is dereferenced next. It leaves this function, but the
            // calling test goes on.
            ASSERT_NE(it, rooms.end()) << where;
            const WorkingRecord& back = *it->second;
            const std::string o = std::to_string(opposite[d]);
            mapChanges += type == 8;
            doors += type == 7;
            // For a map change the room number is not enough: the way back must also be of type 8
            // and name this room's map. For example, map 1 room 5 leading to map 2 needs an exit
            // there with target 5 and Para1 1.
            if (back.integer("Exit " + o) == at.second &&
                (type != 8 || (back.integer("Type " + o) == 8 && back.integer("Para1 " + o) == at.first)))
                continue;
            // The exit planted without a way back, on purpose.
            if (at.first == 2 && target == 1 && type == 0) {
                ++planted;
                continue;
            }
            // The one other kind of one-way exit: a trapdoor down.
            EXPECT_EQ(type, 9) << where;
            // Direction 9 is the opposite of 8, so the exit tested next is number 8 of the room
            // below. It must be empty, not merely lead elsewhere.
            EXPECT_EQ(d, 9) << where;
            EXPECT_EQ(back.integer("Exit " + o), 0) << where;
            ++trapdoors;
        }
    }
    // These counts keep the loop from passing on a world that has no such exits at all.
    EXPECT_GT(trapdoors, 0);
    EXPECT_EQ(planted, 1);
    EXPECT_GT(mapChanges, 0);
    EXPECT_GT(doors, 0);
}

// Collects every reference to a number that does not exist and compares the result with the
// generator's own list of deliberate ones. A reference broken by accident fails, and so does a
// listed one that in fact resolves.
void expectReferencesResolveButForTheDocumentedDanglingOnes(World& world)
{
    auto numbers = [&](FileId id) {
        std::set<std::int64_t> set;
        for (const auto& r : world.rows(id))
            set.insert(r.integer("Number"));
        return set;
    };
    // Abilities have no game file to read here, so the numbers 0 to 200 count as known.
    std::set<std::int64_t> abilities;
    for (int n = 0; n <= 200; ++n)
        abilities.insert(n);
    const auto items = numbers(FileId::Item), spells = numbers(FileId::Spell),
               messages = numbers(FileId::Message), monsters = numbers(FileId::Monster),
               textblocks = numbers(FileId::Textblock), shops = numbers(FileId::Shop),
               races = numbers(FileId::Race), classes = numbers(FileId::Class);
    // A bankbook's shop must be of type 7, so it is checked against this smaller set and not
    // against all shops.
    std::set<std::int64_t> banks;
    for (const auto& r : world.rows(FileId::Shop))
        if (r.integer("Type") == 7)
            banks.insert(r.integer("Number"));
    // Builds the names of numbered fields: "Item" with 100 gives "Item 0" to "Item 99".
    auto fields = [](const std::string& base, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(base + " " + std::to_string(i));
        return names;
    };
    // Names a record in the wording that demoDanglingReferenceList uses for its record member. The
    // two are compared as text, so a change of wording on one side fails the test.
    auto named = [](FileId id, const WorkingRecord& r) -> std::string {
        switch (id) {
        case FileId::Room:
            return "map " + std::to_string(r.integer("Map Number")) + " room " +
                   std::to_string(r.integer("Room Number"));
        case FileId::User:
            return "user " + cut(r.text("BBS Name"));
        case FileId::Bank:
            return "bankbook " + cut(r.text("BBS Name"));
        default: {
            std::string kind = fileDef(id).kindWord;
            // Lowers the first letter by ASCII arithmetic, which needs a kind word that starts
            // with a capital A to Z.
            kind[0] = static_cast<char>(kind[0] - 'A' + 'a');
            return kind + " " + std::to_string(r.integer("Number"));
        }
        }
    };
    struct Check {
        FileId file;
        std::vector<std::string> fields;
        const std::set<std::int64_t>* targets;
    };
    // Each entry ties some fields of one file to the set their values must come from. A new
    // reference field needs a line here, or its dangling values go unnoticed.
    const std::vector<Check> checks = {
        {FileId::Item, {"Hit Msg", "Miss Msg", "Read Msg", "Distruct Msg"}, &messages},
        {FileId::Item, {"Negate 1", "Negate 2", "Negate 3", "Negate 4", "Negate 5"}, &spells},
        {FileId::Item, fields("Ability", 20), &abilities},
        {FileId::Item, fields("Class", 10), &classes},
        {FileId::Spell, {"Cast MSG A", "Cast MSG B"}, &messages},
        {FileId::Monster, fields("Item Number", 10), &items},
        {FileId::Monster, fields("Spell Number", 5), &spells},
        {FileId::Monster, {"Greet Txt", "Talk Txt", "Desc Txt"}, &textblocks},
        {FileId::Monster, {"Move Msg", "Death Msg"}, &messages},
        {FileId::Textblock, {"LinkTo"}, &textblocks},
        {FileId::Room, {"Shop Number"}, &shops},
        {FileId::Room, {"Perm NPC"}, &monsters},
        {FileId::Room, fields("Room Item", 17), &items},
        {FileId::User, fields("Item", 100), &items},
        {FileId::User, {"Race"}, &races},
        {FileId::User, {"Class"}, &classes},
        {FileId::User, fields("Spellbook", 100), &spells},
        {FileId::Bank, {"Shop Number"}, &banks},
    };
    std::vector<std::string> found;
    for (const auto& check : checks)
        for (const auto& r : world.rows(check.file))
            for (const auto& field : check.fields) {
                const std::int64_t value = r.integer(field);
                // 0 means that nothing is referenced, so it is skipped even though no record has
                // that number in the target set.
                if (value != 0 && !check.targets->count(value))
                    found.push_back(named(check.file, r) + " " + field + " " + std::to_string(value));
            }
    // Players stand in rooms that exist.
    std::set<std::pair<int, int>> rooms;
    for (const auto& r : world.rows(FileId::Room))
        rooms.insert({r.integer("Map Number"), r.integer("Room Number")});
    // A player's place is a pair of map and room, which does not fit the table above with its
    // single numbers.
    for (const auto& r : world.rows(FileId::User))
        EXPECT_TRUE(rooms.count({r.integer("Map Number"), r.integer("Room Number")}))
            << named(FileId::User, r);
    // Items that cast or teach a spell name it in the ability's value.
    for (const auto& r : world.rows(FileId::Item))
        for (int i = 0; i < 20; ++i) {
            // The ability number in a slot decides what the value in the same slot means, so just
            // the values beside 113 and 114 are looked up as spells.
            const int number = r.integer("Ability " + std::to_string(i));
            if (number == 113 || number == 114) {
                EXPECT_TRUE(spells.count(r.integer("Ability Value " + std::to_string(i))))
                    << named(FileId::Item, r);
            }
        }

    std::vector<std::string> documented;
    for (const auto& d : demoDanglingReferenceList())
        documented.push_back(d.record + " " + d.field + " " + std::to_string(d.value));
    // The findings come in the order of the table and its rows, the documented ones in the order
    // of their list; sorting makes them comparable.
    std::sort(found.begin(), found.end());
    std::sort(documented.begin(), documented.end());
    // Comparing whole vectors also catches a reference that turns up twice but is documented once.
    EXPECT_EQ(found, documented);
    EXPECT_EQ(demoDanglingReferences().size(), documented.size());
}

void expectTextblocksInStoredForm(World& world)
{
    static constexpr std::uint8_t filler[14] = {0x63, 0x20, 0x63, 0x6C, 0x00, 0x00, 0x73,
                                                0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    int colourRows = 0, breakRows = 0;
    for (const auto& r : world.rows(FileId::Textblock)) {
        const std::string where =
            "textblock " + std::to_string(r.integer("Number")) + " part " + std::to_string(r.integer("Part"));
        // Compared on the raw record bytes, starting at offset 2.
        EXPECT_EQ(std::memcmp(r.bytes().data() + 2, filler, sizeof filler), 0) << where;
        // The text comes at its full stored width, with the NULs behind it, which the next checks
        // need.
        const std::string data = r.text("Data");
        const std::size_t end = data.find('\0');
        // The first NUL must exist, because end is used as a bound below. Text that fills the
        // field without one fails here.
        ASSERT_NE(end, std::string::npos) << where;
        EXPECT_GT(end, 0U) << where;
        EXPECT_EQ(data.find_first_not_of('\0', end), std::string::npos) << where;
        // Stored characters are raised by 32, so even the lowest character is above 32: ESC, 27,
        // becomes 59, and a line feed, 10, becomes 42. The cast is needed because a raised
        // character above 127 is negative where char is signed.
        EXPECT_TRUE(std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
            return static_cast<unsigned char>(c) > 32;
        })) << where;
        // ESC "[" is stored as 59 123; a line break as 42.
        colourRows += data.find("\x3B\x7B") < end;
        // find returns npos, the largest value, when nothing is found, so the comparison with end
        // is then false and the row is not counted.
        breakRows += data.find('\x2A') < end;
    }
    EXPECT_GT(colourRows, 20);
    EXPECT_GT(breakRows, 0);
}

void expectFieldsWithinTheirLists(World& world)
{
    struct Range {
        FileId file;
        const char* field;
        int low, high;
    };
    // Both bounds are inclusive.
    const std::vector<Range> ranges = {
        {FileId::Item, "Type", 0, 10},       {FileId::Item, "Cost Type", 0, 4},
        {FileId::Item, "Worn On", 0, 16},    {FileId::Item, "Armour", 0, 9},
        {FileId::Item, "Weapon", 0, 3},      {FileId::Monster, "Group", 0, 39},
        {FileId::Monster, "Type", 0, 3},     {FileId::Monster, "Alignment", 0, 6},
        {FileId::Monster, "Gender", 0, 2},   {FileId::Spell, "Target", 0, 13},
        {FileId::Spell, "Magery A", 0, 5},   {FileId::Shop, "Type", 0, 12},
        {FileId::Room, "Type", 0, 7},        {FileId::Room, "Mon Type", 0, 39},
        {FileId::Class, "Magic Type", 0, 5},
    };
    for (const auto& range : ranges) {
        for (const auto& r : world.rows(range.file))
            EXPECT_TRUE(r.integer(range.field) >= range.low && r.integer(range.field) <= range.high)
                << fileDef(range.file).suffix << " " << range.field << " " << r.integer(range.field);
    }
    // Every item type, level restrictions both ways, a limited item, a
    // monster killed lately and one worth more than a signed field holds.
    std::set<int> types, abilities;
    bool limited = false;
    for (const auto& r : world.rows(FileId::Item)) {
        types.insert(r.integer("Type"));
        limited = limited || r.integer("Game Limit") > 0;
        for (int i = 0; i < 20; ++i)
            abilities.insert(r.integer("Ability " + std::to_string(i)));
    }
    // Type was held to 0 to 10 above, so eleven different values mean that each of them occurs.
    EXPECT_EQ(types.size(), 11U);
    // 135 and 136 are MinLevel and MaxLevel in the ability file checked at the end.
    EXPECT_TRUE(abilities.count(135) && abilities.count(136));
    EXPECT_TRUE(limited);
    const auto& monsters = world.rows(FileId::Monster);
    EXPECT_TRUE(std::any_of(monsters.begin(), monsters.end(), [](const WorkingRecord& r) {
        return r.integer("Date Killed") != 0 && r.integer("Time Killed") != 0;
    }));
    // A value beyond the signed limit reads as a negative number, so below zero is how it shows
    // here.
    EXPECT_TRUE(std::any_of(monsters.begin(), monsters.end(),
                            [](const WorkingRecord& r) { return r.integer("Experience") < 0; }));
    const auto& shops = world.rows(FileId::Shop);
    EXPECT_GE(std::count_if(shops.begin(), shops.end(),
                            [](const WorkingRecord& r) { return r.integer("Type") == 7; }),
              2);
}

// The small world, shared by the tests below.
class DemoWorldTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite, so the world is written once and its row cache carries over
    // from test to test. The tests read it without changing it and do not depend on their order.
    static void SetUpTestSuite() { s_world = std::make_unique<World>(DemoScale::Small); }
    // Frees the world before the program ends, so that its temporary folder is not left to static
    // destruction.
    static void TearDownTestSuite() { s_world.reset(); }
    // A fatal failure in SetUp keeps the test body from running, so no check meets a world that
    // was not written.
    void SetUp() override { ASSERT_TRUE(s_world->written()) << s_world->error(); }
    static std::unique_ptr<World> s_world;
};
std::unique_ptr<World> DemoWorldTest::s_world;

TEST_F(DemoWorldTest, WritesEachGameFileWithItsRecordCount)
{
    expectRecordCounts(*s_world);
}

TEST_F(DemoWorldTest, RoomExitsAgreeBothWaysButForTrapdoors)
{
    expectExitsAgreeBothWaysButForTrapdoors(*s_world);
}

TEST_F(DemoWorldTest, ReferencesResolveButForTheDocumentedDanglingOnes)
{
    expectReferencesResolveButForTheDocumentedDanglingOnes(*s_world);
}

TEST_F(DemoWorldTest, TextblocksAreStoredRaisedWithTheKeyFillerAndAnsiColours)
{
    expectTextblocksInStoredForm(*s_world);
}

TEST_F(DemoWorldTest, FieldsHoldValuesTheirListsAllow)
{
    expectFieldsWithinTheirLists(*s_world);
}

// The full world takes a few seconds, so it is written once and checked whole.
TEST(DemoWorld, FullWorldHoldsTogether)
{
    World world(DemoScale::Full);
    // Stops before the checks when writing failed. Later failures stop at most the check they
    // occur in, and the others still run.
    ASSERT_TRUE(world.written()) << world.error();
    expectRecordCounts(world);
    expectExitsAgreeBothWaysButForTrapdoors(world);
    expectReferencesResolveButForTheDocumentedDanglingOnes(world);
    expectTextblocksInStoredForm(world);
    expectFieldsWithinTheirLists(world);
}

TEST(DemoWorld, SameSeedGivesTheSameBytesAndAnotherSeedOthers)
{
    test::TempDir first, same, other;
    std::string error;
    ASSERT_TRUE(writeDemoWorld(first.path(), DemoOptions{}, &error)) << error;
    ASSERT_TRUE(writeDemoWorld(same.path(), DemoOptions{}, &error)) << error;
    DemoOptions seed2;
    seed2.seed = 2;
    ASSERT_TRUE(writeDemoWorld(other.path(), seed2, &error)) << error;
    for (int f = 0; f < FileCount; ++f) {
        const auto id = static_cast<FileId>(f);
        const std::string bytes = storedBytes(first.path(), id);
        // Needed because storedBytes gives an empty string for a missing file, and two missing
        // files would count as equal below.
        EXPECT_FALSE(bytes.empty()) << fileDef(id).suffix;
        EXPECT_TRUE(bytes == storedBytes(same.path(), id)) << fileDef(id).suffix;
        // Each file has to differ, which shows that the seed reaches all of them and not just
        // some.
        EXPECT_FALSE(bytes == storedBytes(other.path(), id)) << fileDef(id).suffix;
    }
}

// The legacy-bytes world is the plain one with a real game's bytes where no
// shown value lies, and values no list names in every choice field.
TEST(DemoWorld, LegacyBytesKeepEveryShownValueAndRoughenTheRest)
{
    // Both worlds come from the same default seed, so row r of one file is the same record in both
    // and can be compared field by field.
    World plain(DemoScale::Small), rough(DemoScale::Small, true);
    ASSERT_TRUE(plain.written()) << plain.error();
    ASSERT_TRUE(rough.written()) << rough.error();
    // Rough bytes are no damage: the deep check must stay silent on this world as well.
    EXPECT_EQ(deepCheckGame(rough.folder().string() + "/", "cc"), std::vector<std::string>{});

    int nulTails = 0, spaceTails = 0, junkTails = 0, junkUnnamed = 0;
    bool environment = false;
    for (int f = 0; f < FileCount; ++f) {
        const auto id = static_cast<FileId>(f);
        const RecordKind kind = fileDef(id).record;
        const RecordLayout& layout = layoutOf(kind);
        const auto& a = plain.rows(id);
        const auto& b = rough.rows(id);
        // The loops below index both lists with the same r, so unequal sizes have to end the test
        // here.
        ASSERT_EQ(a.size(), b.size()) << fileDef(id).suffix;
        // Fields of these two groups may differ between the worlds. Their values are collected and
        // judged after the row loop, while other named fields are compared directly.
        const auto listed = demoListedFields(kind);
        const auto dated = demoDateTimeFields(kind);
        auto among = [](const std::vector<std::string>& v, const std::string& n) {
            return std::find(v.begin(), v.end(), n) != v.end();
        };
        std::map<std::string, std::set<std::int32_t>> plainValues, roughValues;
        for (std::size_t r = 0; r < a.size(); ++r) {
            for (std::size_t i = 0; i < layout.fields().size(); ++i) {
                const FieldDef& fd = layout.fields()[i];
                const int fi = static_cast<int>(i);
                const std::string where = std::string(fileDef(id).suffix) + " row " + std::to_string(r) + " " + fd.name;
                // A field without a name shows no value anywhere, so its bytes are free to differ.
                // They are compared raw, by offset and length.
                if (fd.name.empty()) {
                    const auto from = static_cast<std::ptrdiff_t>(fd.offset);
                    const auto to = from + fd.packing.length;
                    const std::string was(a[r].bytes().begin() + from, a[r].bytes().begin() + to);
                    const std::string is(b[r].bytes().begin() + from, b[r].bytes().begin() + to);
                    // Counts the fields that really changed; a flag that had no effect would leave
                    // the count at 0.
                    junkUnnamed += was != is;
                    // One unnamed field somewhere must hold this piece of a DOS environment block.
                    environment |= is.find("COMSPEC=C:\\COMMAND.COM") != std::string::npos;
                    continue;
                }
                if (among(listed, fd.name) || among(dated, fd.name)) {
                    plainValues[fd.name].insert(a[r].integer(fi));
                    roughValues[fd.name].insert(b[r].integer(fi));
                    continue;
                }
                // What is neither listed, dated nor text is a plain number and must be the same in
                // both worlds.
                if (fd.packing.kind != FieldKind::Text) {
                    EXPECT_EQ(a[r].integer(fi), b[r].integer(fi)) << where;
                    continue;
                }
                const std::string was = a[r].text(fi), is = b[r].text(fi);
                if (kind == RecordKind::Textblock && fd.name == "Data") {
                    // The stored forms need not be equal, as long as both decode to the same text.
                    EXPECT_EQ(decodeTextblock(was), decodeTextblock(is)) << where;
                    continue;
                }
                // Only the part before the first NUL is shown, so what lies behind it may differ.
                EXPECT_EQ(cut(was), cut(is)) << where;
                const std::size_t nul = is.find('\0');
                // There is no tail to judge when the text has no NUL or when the NUL is its last
                // byte.
                if (nul == std::string::npos || nul + 1 >= is.size())
                    continue;
                // The first NUL ends the text and does not belong to the tail. So "ab" followed by
                // NUL and three blanks counts as a blank tail, and a tail that mixes NULs and
                // blanks counts as junk.
                const std::string tail = is.substr(nul + 1);
                if (tail.find_first_not_of('\0') == std::string::npos)
                    ++nulTails;
                else if (tail.find_first_not_of(' ') == std::string::npos)
                    ++spaceTails;
                else
                    ++junkTails;
            }
        }
        // Every listed field holds, somewhere, a value the plain world never holds there.
        for (const auto& name : listed) {
            // A listed name that matches no field leaves both sets empty; any_of is then false and
            // the check fails, so a misspelt name does not slip through.
            const auto& seen = plainValues[name];
            EXPECT_TRUE(std::any_of(roughValues[name].begin(), roughValues[name].end(),
                                    [&](std::int32_t v) { return !seen.count(v); }))
                << fileDef(id).suffix << " " << name;
        }
    }
    // All three kinds of tail have to occur, otherwise readers of these fields would be tried on
    // some of them only.
    EXPECT_GT(nulTails, 0);
    EXPECT_GT(spaceTails, 0);
    EXPECT_GT(junkTails, 0);
    EXPECT_GT(junkUnnamed, 0);
    EXPECT_TRUE(environment);

    // Dates and times whose parts do not fit.
    std::set<std::string> dates, times;
    for (const auto& m : rough.rows(FileId::Monster)) {
        // The cast turns the signed field into 0 to 65535, so the value is read as the 16 bits it
        // was stored in.
        dates.insert(packedDateRead(static_cast<std::uint16_t>(m.integer("Date Killed"))));
        times.insert(packedTimeRead(static_cast<std::uint16_t>(m.integer("Time Killed"))));
    }
    // The bit widths allow these: four bits of month hold 0 and 13, and day 0 is simply no bits
    // set. Among the times, 30 and 31 two-second steps read as 60 and 62, and five bits of hours
    // hold 25.
    for (const char* d : {"00/12/1996", "13/03/1997", "04/00/1994"})
        EXPECT_TRUE(dates.count(d)) << d;
    for (const char* t : {"13:05:60", "02:44:62", "25:10:08"})
        EXPECT_TRUE(times.count(t)) << t;

    // The same seed gives the same bytes again.
    test::TempDir again;
    DemoOptions options;
    options.legacyBytes = true;
    std::string error;
    ASSERT_TRUE(writeDemoWorld(again.path(), options, &error)) << error;
    for (int f = 0; f < FileCount; ++f) {
        const auto id = static_cast<FileId>(f);
        // Guards against rough bytes taken from uninitialised memory or another source that
        // changes between runs.
        EXPECT_TRUE(storedBytes(again.path(), id) == storedBytes(rough.folder(), id)) << fileDef(id).suffix;
    }
}

TEST(DemoWorld, RefusesUnsafeCallLettersAndFoldersHoldingAGame)
{
    struct Case {
        const char* letters;
        const char* existing; // file already in the folder, or null
        bool replace;
        bool written;
    };
    // Call letters that are empty or would act as part of a path are refused. An existing .DAT
    // file blocks even with replaceExisting, in any letter case, while a .DB file blocks unless
    // replacing was asked for. A file of a game with other letters does not count.
    const std::vector<Case> cases = {
        {"", nullptr, false, false},         {"a/", nullptr, false, false},
        {"..", nullptr, false, false},       {"ab", "WABITEM2.DAT", true, false},
        {"ab", "wabmsg2.dat", false, false}, {"ab", "WABRACE2.DB", false, false},
        {"ab", "WABRACE2.DB", true, true},   {"abc", "WXYRACE2.DB", false, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        if (c.existing)
            writeBytes(dir.path() / c.existing, "x");
        DemoOptions options;
        options.callLetters = c.letters;
        options.replaceExisting = c.replace;
        std::string error;
        EXPECT_EQ(writeDemoWorld(dir.path(), options, &error), c.written) << c.letters << " " << error;
        // The error text must be set exactly when nothing was written, so callers can show it
        // without asking further.
        EXPECT_EQ(error.empty(), c.written) << c.letters;
        // A refusal must leave the file that was there as it was; when replacing succeeds, its
        // content is meant to change.
        if (c.existing && !c.written) {
            EXPECT_EQ(readBytes(dir.path() / c.existing), "x") << c.existing;
        }
        bool exists = false;
        // The lookup uses "ab" for each case. That also fits "abc", whose files are expected under
        // the first two letters.
        RecordManager::storagePath(gamePath(dir.path(), FileId::Bank, "ab"), &exists);
        EXPECT_EQ(exists, c.written) << c.letters;
    }
}

TEST(DemoWorld, AbilityFileListsEveryAbilityByNumber)
{
    test::TempDir dir;
    const fs::path file = dir.path() / "ability.sqlite";
    // The target already exists and is no database, so writing has to replace it and not open it.
    writeBytes(file, "not a database");
    std::string error;
    ASSERT_TRUE(writeDefaultAbilities(file, &error)) << error;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // TABLE is an SQL keyword and needs the quotes as a name. Ordering by rowid and not by Number
    // is what lets the loop see whether the rows themselves are stored in number order.
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT Number, Name, RED, GREEN, BLUE, Description FROM \"TABLE\" ORDER BY rowid", -1,
                  &st, nullptr),
              SQLITE_OK);
    std::map<int, std::string> names;
    int row = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // The Ability editor pages by number and expects row n to be ability n.
        EXPECT_EQ(sqlite3_column_int(st, 0), row);
        // The text belongs to SQLite and is valid until the next step, so it is copied into a
        // string at once.
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        EXPECT_TRUE(!name.empty() && name.size() <= 25) << name;
        for (int c = 2; c <= 4; ++c)
            EXPECT_TRUE(sqlite3_column_int(st, c) >= 0 && sqlite3_column_int(st, c) <= 255) << name;
        EXPECT_GT(sqlite3_column_bytes(st, 5), 0) << name;
        // row moves on here, after the checks that use it, and ends as the number of rows.
        names[row++] = name;
    }
    // The statement has to be finalized first, as sqlite3_close refuses while one is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_GE(row, 150);
    // The demo items use these two numbers for their level limits, so the names must stay at these
    // places.
    EXPECT_EQ(names[135], "MinLevel");
    EXPECT_EQ(names[136], "MaxLevel");
}

} // namespace
