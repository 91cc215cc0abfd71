// gvt-cli check --references and gvt-cli diff, run as the program they are,
// on demo games laid out and edited here.
#include "cli/clirun.h"
#include "core/demo/demoworld.h"
#include "core/game/datfile.h"
#include "core/game/gamefilekeys.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "support/legacydatwriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gvt;
using test::CliRun;

namespace {

namespace fs = std::filesystem;

// Reads, changes, adds and removes rows of a game file as another program
// would, through a record manager of its own.
class GameFileEditor {
  public:
    // Opens the file for the life of the object. Tests put editors in a block of their own so that
    // the file is closed again before gvt-cli runs on it.
    GameFileEditor(const fs::path& folder, FileId id)
        : m_id(id), m_path((folder / (std::string("wcc") + fileDef(id).suffix)).string())
    {
        // Open takes the path through the key buffer. Padding to 256 bytes with zeros also ends
        // the string, so the path has to be shorter than that.
        std::vector<char> key(m_path.begin(), m_path.end());
        key.resize(256, 0);
        std::uint32_t length = 0;
        // A constructor cannot use ASSERT_*, which returns from the function, so a failed open is
        // recorded here and the test goes on.
        EXPECT_EQ(m_rm.call(op::Open, m_pos, nullptr, length, key.data(), 256, 0), status::Ok) << m_path;
    }
    ~GameFileEditor()
    {
        std::uint32_t length = 0;
        m_rm.call(op::Close, m_pos, nullptr, length, nullptr, 0, 0);
    }

    // Changes the first row `matches` picks; false when none does.
    bool change(const std::function<bool(const WorkingRecord&)>& matches,
                const std::function<void(WorkingRecord&)>& edit, int operation = op::Update)
    {
        WorkingRecord r(layoutOf(fileDef(m_id).record));
        std::vector<std::uint8_t> buffer(4096);
        std::array<std::uint8_t, 256> key{};
        // `length` goes in as the room in the buffer and comes back as the length of the row read.
        // It is therefore set again before each further read; otherwise a short row would limit
        // the next one.
        std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
        // The last argument picks key 0, so the "first" match means first in the order of that
        // key.
        int st = m_rm.call(op::GetFirst, m_pos, buffer.data(), length, key.data(), 256, 0);
        // Whatever status is not Ok ends the walk, the end of the file among them, and the caller
        // then gets false.
        while (st == status::Ok) {
            r.fromRow(buffer.data());
            if (matches(r)) {
                edit(r);
                r.toRow(buffer.data());
                // Update and Delete work on the row just read, which `m_pos` still points to.
                // Insert instead stores the edited buffer as a new row and leaves the matched one
                // alone, so the edit must give it a key of its own. A refused operation is
                // recorded as a failure, yet the result is still true.
                EXPECT_EQ(m_rm.call(operation, m_pos, buffer.data(), length, key.data(), 256, 0), status::Ok);
                return true;
            }
            length = static_cast<std::uint32_t>(buffer.size());
            st = m_rm.call(op::GetNext, m_pos, buffer.data(), length, key.data(), 256, 0);
        }
        return false;
    }
    // For files whose rows carry a "Number" field. Rooms, users and bankbooks are found through
    // change() with their own test.
    bool byNumber(std::int64_t number, const std::function<void(WorkingRecord&)>& edit,
                  int operation = op::Update)
    {
        return change([&](const WorkingRecord& r) { return r.integer("Number") == number; }, edit, operation);
    }
    // Every row as stored.
    std::vector<std::vector<std::uint8_t>> rows()
    {
        std::vector<std::vector<std::uint8_t>> out;
        std::vector<std::uint8_t> buffer(4096);
        std::array<std::uint8_t, 256> key{};
        std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
        int st = m_rm.call(op::GetFirst, m_pos, buffer.data(), length, key.data(), 256, 0);
        while (st == status::Ok) {
            // Only the `length` bytes that were read are copied, not the whole 4096-byte buffer.
            out.emplace_back(buffer.begin(), buffer.begin() + length);
            length = static_cast<std::uint32_t>(buffer.size());
            st = m_rm.call(op::GetNext, m_pos, buffer.data(), length, key.data(), 256, 0);
        }
        return out;
    }

  private:
    FileId m_id;
    std::string m_path;
    RecordManager m_rm;
    // Holds the open file's current place between calls; GetNext, Update, Delete and Close all
    // depend on the same block.
    PositionBlock m_pos;
};

// Compares the start only, because text() can carry a terminator and padding after the name. A
// longer name that begins the same way matches too, and change() then takes whichever comes first.
bool named(const WorkingRecord& r, const char* name)
{
    return r.text("BBS Name").rfind(name, 0) == 0;
}

// Each test starts with two demo games built with the same options, A and B, and edits them
// through GameFileEditor. What diff reports is therefore exactly what the test changed.
class CliReferences : public ::testing::Test {
  protected:
    test::TempDir scratch, a, b;

    void SetUp() override
    {
        std::string error;
        for (const auto* dir : {&a, &b}) {
            ASSERT_TRUE(writeDemoWorld(dir->path(), DemoOptions{}, &error)) << error;
            ASSERT_TRUE(writeDefaultAbilities(dir->path() / "ability.sqlite", &error)) << error;
        }
    }
    CliRun cli(const std::vector<std::string>& args) { return test::runCli(args, scratch.path()); }
    // Names a settings file inside the temporary game folder, so the run does not depend on
    // settings found elsewhere.
    CliRun checkReferences(const fs::path& game, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{
            "check", "--references", "--settings", (game / "settings.ini").string(), "--game", game.string()};
        args.insert(args.end(), more.begin(), more.end());
        return cli(args);
    }
    // The same edit on both sides, `before` on A and `after` on B.
    template <typename T> void both(FileId id, std::int64_t number, const char* field, T before, T after)
    {
        for (const auto& side : {std::pair{&a, before}, std::pair{&b, after}}) {
            // Copies, not a structured binding: clang before 16 cannot capture one in a lambda.
            const auto dir = side.first;
            const auto value = side.second;
            // One editor for each side, closed at the end of the pass.
            GameFileEditor e(dir->path(), id);
            // ASSERT_TRUE leaves only this helper when it fails; the calling test runs on with the
            // failure recorded.
            ASSERT_TRUE(e.byNumber(number,
                                   [&](WorkingRecord& r) {
                                       // The choice has to be made at compile time, since the
                                       // branch for the other type would not compile. `before` and
                                       // `after` share T, so a text must be passed as std::string
                                       // on both sides.
                                       if constexpr (std::is_integral_v<T>)
                                           r.setInteger(field, value);
                                       else
                                           r.setText(field, value);
                                   }))
                << fileDef(id).suffix << " " << number;
        }
    }
};

TEST_F(CliReferences, CheckListsThePlantedFaultsAndFailsOnErrors)
{
    const CliRun r = checkReferences(a.path());
    EXPECT_EQ(r.status, 1) << r.err;
    // Findings go to standard output and the tally to standard error. Nine lines are listed: eight
    // errors and the one-way exit, which is only a warning.
    EXPECT_EQ(r.out, "items 3 Read Msg -> message 90001: no such message\n"
                     "items 5 Ability 19 -> ability 999: no such ability\n"
                     "spells 4 Cast MSG B -> message 90002: no such message\n"
                     "rooms 1/4 Perm NPC -> monster 90005: no such monster\n"
                     "rooms 2/3 Exit 0 -> room 2/1: warning: one-way exit: no exit there leads back\n"
                     "monsters 2 Item Number 9 -> item 90003: no such item\n"
                     "users Sysop Item 99 -> item 90006: no such item\n"
                     "bankbooks Sysop/9007 Shop Number -> shop 9007: no such shop\n"
                     "textblocks 7 LinkTo -> textblock 30004: no such textblock\n");
    EXPECT_EQ(r.err, "8 errors and 1 warning found in the references.\n");

    // Only warnings left: exit 0.
    const CliRun rooms = checkReferences(a.path(), {"--kinds", "rooms,actions"});
    // The missing monster of room 1/4 is still there, so narrowing the kinds does not yet bring
    // the status to 0.
    EXPECT_EQ(rooms.status, 1);
    EXPECT_EQ(rooms.out, "rooms 1/4 Perm NPC -> monster 90005: no such monster\n"
                         "rooms 2/3 Exit 0 -> room 2/1: warning: one-way exit: no exit there leads back\n");
    {
        // A room is known by map and room number together, so byNumber() does not fit. Setting
        // Perm NPC to 0 leaves no monster to look up, and the one-way exit remains as the only
        // finding.
        GameFileEditor e(a.path(), FileId::Room);
        ASSERT_TRUE(e.change(
            [](const WorkingRecord& room) {
                return room.integer("Map Number") == 1 && room.integer("Room Number") == 4;
            },
            [](WorkingRecord& room) { room.setInteger("Perm NPC", 0); }));
    }
    const CliRun fixed = checkReferences(a.path(), {"--kinds", "rooms", "--json"});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(
        fixed.out,
        "[\n  {\"kind\": \"rooms\", \"record\": \"2/3\", \"field\": \"Exit 0\", \"target\": \"room 2/1\", "
        "\"problem\": \"one-way exit: no exit there leads back\", \"severity\": \"warning\", \"check\": "
        "\"one-way\"}\n]\n");
    // The tally stays on standard error with --json as well, so standard output can be parsed as
    // it is.
    EXPECT_EQ(fixed.err, "0 errors and 1 warning found in the references.\n");
}

TEST_F(CliReferences, AWrongCommandLineIsRefusedBeforeAnythingOpens)
{
    const std::string settings = (a.path() / "settings.ini").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each case is paired with a piece of the message that tells it apart, so a refusal for
    // another reason does not pass.
    const std::vector<Case> cases = {
        {{"check", "--references", "--kinds", "items,potions"}, "not 'potions'"},
        {{"check", "--kinds", "items"}, "--kinds and --json go with --references"},
        {{"check", "--references", "--deep"}, "give --deep or --references, not both"},
        {{"diff", a.path().string()}, "usage: gvt-cli diff"},
        {{"diff", a.path().string(), b.path().string(), "--kinds", "bank"}, "not 'bank'"},
        {{"diff", a.path().string(), (a.path() / "nothing").string()}, "is not a folder"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Only check is given the settings path. That file does not exist beforehand, and the last
        // line makes sure that no refused command left one behind.
        if (args[0] == "check")
            args.insert(args.end(), {"--settings", settings});
        const CliRun r = cli(args);
        // Status 2 marks a wrong command line, as opposed to 1 for a run that found something.
        EXPECT_EQ(r.status, 2) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.says;
    }
    EXPECT_FALSE(fs::exists(settings));
}

TEST_F(CliReferences, DiffOfTwoEqualGamesSaysSo)
{
    const CliRun r = cli({"diff", a.path().string(), b.path().string()});
    // Status 0 means no difference. The sentence goes to standard error, so a script reading
    // standard output gets nothing.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "The two games are the same.\n");
}

TEST_F(CliReferences, DiffNamesEachChangedFieldWithItsShownValues)
{
    // Equal on both sides, so these add no difference. They fix the names that "Class 0: 1
    // (Warrior) -> 2 (Mage)" shows. The explicit length, 8 for seven letters and a zero, keeps the
    // terminator, which a plain literal would lose.
    both(FileId::Class, 1, "Name", std::string("Warrior\0", 8), std::string("Warrior\0", 8));
    both(FileId::Class, 2, "Name", std::string("Mage\0", 5), std::string("Mage\0", 5));
    both(FileId::Item, 1, "Name", std::string("Short Sword\0", 12), std::string("Long Sword\0", 11));
    both(FileId::Item, 1, "Type", 1, 2);
    both(FileId::Item, 2, "Class 0", 1, 2);
    // The same text with other bytes after its terminator.
    both(FileId::Item, 3, "Desc 1", std::string("Old\0\x01", 5), std::string("Old\0\x02", 5));
    // Bytes no field names.
    for (const auto& side : {std::pair{&a, std::uint8_t{0x00}}, std::pair{&b, std::uint8_t{0x7F}}}) {
        const auto dir = side.first;
        const auto value = side.second;
        GameFileEditor e(dir->path(), FileId::Item);
        // Writes the raw byte at offset 4, which setInteger and setText cannot reach because no
        // field covers it. The diff must report it by its range, "bytes 4-4".
        ASSERT_TRUE(e.byNumber(4, [&](WorkingRecord& r) { r.bytes()[4] = value; }));
    }
    both(FileId::Spell, 1, "Energy", 3, 4);
    both(FileId::Monster, 1, "Experience", 10, 20);
    both(FileId::Shop, 1, "MarkUp", 5, 6);
    both(FileId::Race, 1, "HP Bonus", 1, 2);
    both(FileId::Message, 1, "Line 1", std::string("Hello\0", 6), std::string("Hullo\0", 6));
    for (const auto& side : {std::pair{&a, 0}, std::pair{&b, 2}}) {
        const auto dir = side.first;
        const auto value = side.second;
        GameFileEditor e(dir->path(), FileId::Room);
        ASSERT_TRUE(e.change(
            [](const WorkingRecord& r) {
                return r.integer("Map Number") == 1 && r.integer("Room Number") == 2;
            },
            [&](WorkingRecord& r) {
                // The value gives 0 * 3 + 1 = 1 on A and 2 * 3 + 1 = 7 on B, while "Type" itself
                // goes from 0 to 2.
                r.setInteger("Type 7", value * 3 + 1);
                r.setInteger("Type", value);
            }));
    }
    // One pair of values serves three files: gold and bank amount go from 100 to 250, and LinkTo,
    // divided by 50, from 2 to 5.
    for (const auto& side : {std::pair{&a, 100}, std::pair{&b, 250}}) {
        const auto dir = side.first;
        const auto value = side.second;
        GameFileEditor users(dir->path(), FileId::User);
        ASSERT_TRUE(users.change([](const WorkingRecord& r) { return named(r, "Sysop"); },
                                 [&](WorkingRecord& r) {
                                     r.setInteger("Gold", value);
                                     // A password: the diff says it changed, never what it is.
                                     r.setText("Suicide Pass", value == 100 ? "hunter2" : "swordfsh");
                                 }));
        GameFileEditor banks(dir->path(), FileId::Bank);
        ASSERT_TRUE(banks.change([](const WorkingRecord& r) { return named(r, "Sysop"); },
                                 [&](WorkingRecord& r) { r.setInteger("Amount", value); }));
        GameFileEditor texts(dir->path(), FileId::Textblock);
        // Number alone does not settle which row is meant, so the part is tested too.
        ASSERT_TRUE(texts.change(
            [](const WorkingRecord& r) { return r.integer("Number") == 2 && r.integer("Part") == 0; },
            [&](WorkingRecord& r) { r.setInteger("LinkTo", value / 50); }));
    }
    {
        GameFileEditor actions(b.path(), FileId::Action);
        // Takes the first action in key order, whatever it is called; its name is read back from A
        // further down.
        ASSERT_TRUE(actions.change(
            [](const WorkingRecord&) { return true; },
            [](WorkingRecord& r) { r.setText("Single to User", std::string("You wave.\0", 10)); }));
        GameFileEditor items(b.path(), FileId::Item);
        // Inserting copies item 30 under the new number 9999, so item 30 itself stays equal in
        // both games and must not be listed.
        ASSERT_TRUE(items.byNumber(
            30,
            [](WorkingRecord& r) {
                r.setInteger("Number", 9999);
                r.setText("Name", std::string("New Item\0", 9));
            },
            op::Insert));
        GameFileEditor messages(b.path(), FileId::Message);
        // The empty edit leaves the row alone; it was only read to make it the current one for
        // Delete.
        ASSERT_TRUE(messages.byNumber(
            5, [](WorkingRecord&) {}, op::Delete));
    }
    std::string action;
    {
        GameFileEditor actions(a.path(), FileId::Action);
        WorkingRecord first(layoutOf(RecordKind::Action));
        // The first row of A is the same action that was edited in B. Its name is cut at the
        // terminator and stripped of trailing spaces, to match how the diff names the record.
        first.fromRow(actions.rows().front().data());
        const std::string name = first.text("Action");
        action = name.substr(0, name.find('\0'));
        while (!action.empty() && action.back() == ' ')
            action.pop_back();
    }

    // Grouped by kind in the order diff prints them, not in the order of the edits above. The
    // entries are beginnings of lines: the one for actions stops before the values, since the old
    // text is not fixed here.
    const std::vector<std::string> expected = {
        "messages 1 Line 1: \"Hello\" -> \"Hullo\"",
        "messages 5: removed",
        "items 1 Name: \"Short Sword\" -> \"Long Sword\"",
        "items 1 Type: 1 (Weapon) -> 2 (Projectile)",
        "items 2 Class 0: 1 (Warrior) -> 2 (Mage)",
        "items 3 Desc 1: stored bytes differ: \"Old\" (other bytes after the text) -> stored bytes differ: "
        "\"Old\" "
        "(other bytes after the text)",
        "items 4 bytes 4-4 (outside any named field): 00 -> 7F",
        "items 9999: added \"New Item\"",
        "spells 1 Energy: 3 -> 4",
        "races 1 HP Bonus: 1 -> 2",
        "shops 1 MarkUp: 5 -> 6",
        "rooms 1/2 Type 7: 1 (Spell) -> 7 (Door)",
        "rooms 1/2 Type: 0 (Normal) -> 2 (Arena)",
        "actions " + action + " Single to User: ",
        "monsters 1 Experience: 10 -> 20",
        "users Sysop Gold: 100 -> 250",
        "users Sysop Suicide Pass: (not shown) -> (changed, not shown)",
        "bankbooks Sysop/9007 Amount: 100 -> 250",
        "textblocks 2 LinkTo: 2 -> 5",
    };
    const CliRun r = cli({"diff", a.path().string(), b.path().string()});
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> lines;
    // Takes only lines that end in a newline. Should the last one lack it, the count below comes
    // out short.
    for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    // Must stop the test on a mismatch, because the loop after it indexes `expected` by the lines
    // found.
    ASSERT_EQ(lines.size(), expected.size()) << r.out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << i;
    // Records are counted, not lines: of the 19 lines, item 1, room 1/2 and the user take two
    // each, which leaves 16.
    EXPECT_EQ(r.err, "16 records differ.\n");
    EXPECT_EQ(r.out.find("hunter2"), std::string::npos);
    EXPECT_EQ(r.out.find("swordfsh"), std::string::npos);

    // One kind alone, as JSON.
    const CliRun msgs = cli({"diff", a.path().string(), b.path().string(), "--kinds", "messages", "--json"});
    EXPECT_EQ(msgs.status, 1);
    // The values are the same shown text as in the plain form, quotes included, hence the escaped
    // quotes. A removed record has an empty list of fields.
    EXPECT_EQ(msgs.out,
              "[\n  {\"kind\": \"messages\", \"record\": \"1\", \"change\": \"changed\", \"fields\": "
              "[{\"field\": \"Line 1\", \"before\": \"\\\"Hello\\\"\", \"after\": \"\\\"Hullo\\\"\"}]},\n"
              "  {\"kind\": \"messages\", \"record\": \"5\", \"change\": \"removed\", \"fields\": []}\n]\n");
}

TEST_F(CliReferences, DiffReadsALegacyFileOnEitherSide)
{
    // The only difference between the games, so whatever else the diff listed would come from
    // reading the legacy format.
    both(FileId::Item, 7, "Weight", 3, 9);
    // B's item file as a legacy Btrieve file only.
    test::LegacyDatLayout layout;
    layout.version = 6;
    layout.pageLength = 4096;
    // Record length and key segments are taken from the game's own definitions, so the legacy file
    // describes the same rows as the game file it stands in for.
    layout.recordLength = static_cast<int>(layoutOf(RecordKind::Item).packedLength());
    layout.segments = gameFileKey(FileId::Item);
    {
        // The block closes the editor before the game file is removed below; on Windows an open
        // file may refuse to be deleted.
        GameFileEditor items(b.path(), FileId::Item);
        layout.records = items.rows();
    }
    const std::vector<std::uint8_t> dat = test::writeLegacyDat(layout);
    test::writeFile(b.path() / "WCCITEM2.DAT", std::string(dat.begin(), dat.end()));
    fs::remove(b.path() / "WCCITEM2.DB");

    // Run in both directions, so the legacy file is once the new side and once the old. The values
    // must swap with it.
    for (const auto& [from, to] : {std::pair{a.path(), b.path()}, std::pair{b.path(), a.path()}}) {
        const CliRun r = cli({"diff", from.string(), to.string(), "--kinds", "items"});
        EXPECT_EQ(r.status, 1) << r.err;
        const bool forward = from == a.path();
        EXPECT_EQ(r.out, forward ? "items 7 Weight: 3 -> 9\n" : "items 7 Weight: 9 -> 3\n");
    }
    // Nothing was written beside the legacy file.
    EXPECT_FALSE(fs::exists(b.path() / "WCCITEM2.DB"));
}

} // namespace
