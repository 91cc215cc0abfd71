/*
 * Checks how an editing session loads, saves, deletes and copies user records against a real
 * record file. The fixture seeds three users; a test opens the session on a fake window, queues
 * the prompt answers, calls one action, then compares the window state, the recorded prompts and
 * the row read back by key. The file buffer and working record are shared with the session, so
 * helpers hand out copies. The closing tests cover the inventory arrays on their own and the same
 * tail-keeping rule for a class list.
 */
#include "core/base/codecs.h"
#include "core/editing/listkind.h"
#include "core/editing/listsession.h"
#include "core/editing/listview.h"
#include "core/editing/userinventory.h"
#include "core/editing/usersession.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "toolfixture.h"
#include "support/unannounced.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;

namespace {

// Plays the window: tests set its state directly, and the session reads it back through the
// interface. Setting the selection raises no click, so a test changes it and then calls listClick
// itself.
class FakeUserView : public ListView {
  public:
    void setEntries(const std::vector<ListEntry>& e) override { entries = e; }
    int selectedIndex() const override { return selected; }
    void setSelectedIndex(int index) override { selected = index; }
    bool jumpToLast() const override { return last; }
    void showRecord(const WorkingRecord& record) override
    {
        // One name is added per call, so the length of the list tells how often a record was
        // displayed.
        shown.push_back(cutAtNul(record.text("BBS Name")));
    }
    void copyToRecord(WorkingRecord& record) override
    {
        if (typed)
            typed(record);
    }

    std::vector<ListEntry> entries;
    int selected = -1;
    bool last = false;
    std::vector<std::string> shown;
    // Stands for the user's edits. It stays set after use, so the same edit is applied each time
    // the session reads the window; when empty, the record is left as it was.
    std::function<void(WorkingRecord&)> typed;
};

using Row = std::vector<std::uint8_t>;

class UserSessionTest : public test::ToolFixture {
  protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        addUser("Sysop", "Bob");
        addUser("alice", "Ann");
        // A first name with " - " in it does not confuse the key.
        addUser("zed", "Jo - Jo");
    }
    // Every byte past the packed row is a pattern of its own.
    void addUser(const std::string& bbs, const std::string& first)
    {
        DatFile& f = game->file(FileId::User);
        WorkingRecord& r = game->record(RecordKind::User);
        // Fills fields no test sets with a known value: an untouched 16-bit number reads 0x5A5A,
        // which the failed save test relies on.
        std::fill(r.bytes().begin(), r.bytes().end(), std::uint8_t{0x5A});
        r.setText("BBS Name", userKey(bbs));
        r.setText("First Name", userNameText(first, 10));
        game->recordToRow(FileId::User);
        // The cast keeps the low eight bits, so byte 2000 holds 208.
        for (std::size_t i = r.bytes().size(); i < f.buffer.size(); ++i)
            f.buffer[i] = static_cast<std::uint8_t>(i);
        ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), f, op::Insert), status::Ok);
    }
    // Returns a copy because the lookup reads into the file's shared buffer, which later calls
    // overwrite. Any status but Ok gives an empty row, which tests read as "no such user".
    Row stored(const std::string& bbs)
    {
        DatFile& f = game->file(FileId::User);
        const std::string key = userKey(bbs);
        if (f.call(game->recordManager(), op::GetEqual, key.data(), 30) != status::Ok)
            return {};
        return f.buffer;
    }
    // A missing user yields a newly built record rather than a failure, so use stored() where
    // existence matters.
    WorkingRecord storedRecord(const std::string& bbs)
    {
        WorkingRecord r(layoutOf(RecordKind::User));
        const Row row = stored(bbs);
        if (!row.empty())
            r.fromRow(row.data());
        return r;
    }
    // Can be called again within a test: the session is replaced, but the view keeps its selection
    // and shown names. The prompter is cleared last so that only prompts from the test's own
    // action are counted.
    void open()
    {
        session = std::make_unique<UserSession>(*game, view);
        session->load();
        prompter.clear();
    }

    // Declared before the session, which keeps using it after construction, so that it is
    // destroyed after the session.
    FakeUserView view;
    std::unique_ptr<UserSession> session;
};

} // namespace

TEST_F(UserSessionTest, ListsEveryUserAndFindsItByItsKey)
{
    open();
    ASSERT_EQ(view.entries.size(), 3u);
    // Sysop comes first and zed last, in line with byte order of the keys: 'S' is 0x53 and 'a' is
    // 0x61. The name is the first name, while the key is the account name padded with NULs to 30
    // bytes.
    EXPECT_EQ(view.entries[0].name, "Bob");
    EXPECT_EQ(cutAtNul(view.entries[0].key), "Sysop");
    EXPECT_EQ(view.entries[0].key, "Sysop" + std::string(25, '\0'));
    EXPECT_EQ(view.shown, std::vector<std::string>{"Sysop"});
    view.selected = 2;
    session->listClick();
    EXPECT_EQ(view.shown.back(), "zed");
    EXPECT_EQ(session->shownKey(), userKey("zed"));
}

TEST_F(UserSessionTest, SaveKeepsTheBytesPastTheRowAndWhatTheWindowDoesNotShow)
{
    open();
    const Row before = stored("Sysop");
    view.typed = [](WorkingRecord& r) { setMagicResistance(r, 35); };
    session->save();
    const Row after = stored("Sysop");
    // The full stored length, tail included; a shorter row would let the loop below skip bytes.
    ASSERT_EQ(after.size(), 2028u);
    const WorkingRecord r = storedRecord("Sysop");
    EXPECT_EQ(r.integer("MR"), 35);
    EXPECT_EQ(r.integer("MR2"), 35);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Only bytes 192 to 195, where the two resistance values lie, may change.
        if (i < 192 || i >= 196) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
}

TEST_F(UserSessionTest, AFailedSaveStopsTheMoveAndKeepsTheShownUser)
{
    open();
    // 40000 is above 32767, the largest signed 16-bit value, so saving the shown user has to fail.
    view.typed = [](WorkingRecord& r) { r.setInteger("Max HP", 40000); };
    view.selected = 1;
    session->listClick();
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    // The click had already moved the selection to 1, so the session must put it back. The single
    // shown entry dates from loading, and the stored number is still the seeded fill.
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(session->shownKey(), userKey("Sysop"));
    EXPECT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(storedRecord("Sysop").integer("Max HP"), 0x5A5A);
}

TEST_F(UserSessionTest, DeleteSavesFirstThenAsks)
{
    open();
    view.typed = [](WorkingRecord& r) { r.setInteger("Level", 9); };
    prompter.answerNo();
    session->remove();
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Question),
              std::vector<std::string>{"Are you sure you want to Delete this user?"});
    EXPECT_EQ(prompter.shown.back().title, "Delete User?");
    // Level 9 is on disk although the answer was no: the save happens before the question, and
    // refusing only prevents the deletion.
    EXPECT_EQ(storedRecord("Sysop").integer("Level"), 9);
    prompter.answerYes();
    session->remove();
    EXPECT_TRUE(stored("Sysop").empty());
    EXPECT_EQ(view.entries.size(), 2u);
}

TEST_F(UserSessionTest, CopyToANewAccountAsksForAFirstName)
{
    open();
    view.typed = [](WorkingRecord& r) { r.setInteger("Level", 12); };
    // Answers are queued in the order they are asked: the warning, the account name, then a first
    // name, which is needed because no such account exists yet.
    prompter.answerYes();
    prompter.answerInput("  newbie");
    prompter.answerInput("Mary Ann");
    session->copy();
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Input),
              (std::vector<std::string>{"Enter *BBS Name* to copy to (New or Existing)\r\n\r\nNOTE: Enter it "
                                        "EXACTLY, Case Sensitive!",
                                        "Enter New First Name (must be different)"}));
    EXPECT_TRUE(prompter.messages().empty());
    const Row copy = stored("newbie");
    ASSERT_FALSE(copy.empty());
    // Read after the copy, so an edit saved on the way has to appear in both rows. The names take
    // 30 and 10 bytes, hence the comparison from byte 40.
    const Row source = stored("Sysop");
    WorkingRecord r(layoutOf(RecordKind::User));
    r.fromRow(copy.data());
    EXPECT_EQ(r.text("BBS Name"), userKey("newbie"));
    // Seven letters once the inner space is dropped, a NUL, then two spaces make 10 bytes. The
    // explicit length is needed because the text contains a NUL.
    EXPECT_EQ(r.text("First Name"), std::string("MaryAnn\0  ", 10));
    EXPECT_EQ(r.integer("Level"), 12);
    // Everything else, the bytes past the row included, comes from the shown user.
    for (std::size_t i = 40; i < copy.size(); ++i)
        ASSERT_EQ(copy[i], source[i]) << "byte " << i;
    EXPECT_EQ(view.entries.size(), 4u);
}

TEST_F(UserSessionTest, CopiedNamesAreStoredInTheFilesCodePage)
{
    open();
    prompter.answerYes();
    prompter.answerInput("Zo\u00EB"); // typed text arrives as UTF-8
    prompter.answerInput("Ren\u00E9e");
    session->copy();
    EXPECT_TRUE(prompter.messages().empty());
    // In the code page ë is the single byte 0x89, where UTF-8 takes two, so a key built from the
    // raw input would not match.
    const Row copy = stored("Zo\x89");
    ASSERT_FALSE(copy.empty()) << "the account is found by its code page bytes";
    WorkingRecord r(layoutOf(RecordKind::User));
    r.fromRow(copy.data());
    // The literal is split because 'e' is a hex digit and would otherwise be read as part of the
    // \x82 escape.
    EXPECT_EQ(r.text("First Name"), std::string("Ren\x82"
                                                "e\0    ",
                                                10));
}

TEST_F(UserSessionTest, CopyToAnExistingAccountKeepsItsFirstNameAndOwnBytes)
{
    open();
    const Row targetBefore = stored("alice");
    view.typed = [](WorkingRecord& r) { r.setInteger("Level", 33); };
    // Only two answers are queued: an existing account keeps its first name, so none is asked for.
    prompter.answerYes();
    prompter.answerInput("alice");
    session->copy();
    EXPECT_TRUE(prompter.messages().empty());
    const WorkingRecord r = storedRecord("alice");
    EXPECT_EQ(r.integer("Level"), 33);
    EXPECT_EQ(r.text("First Name"), std::string("Ann\0      ", 10));
    EXPECT_EQ(r.text("BBS Name"), userKey("alice"));
    EXPECT_EQ(view.entries.size(), 3u);
    const Row after = stored("alice");
    // From byte 1970 on, the row is held against alice's own earlier bytes; a new account is
    // compared with the source there instead.
    for (std::size_t i = 1970; i < after.size(); ++i)
        ASSERT_EQ(after[i], targetBefore[i]);
}

TEST_F(UserSessionTest, CopyStopsAtEveryRefusal)
{
    // Each case queues exactly the answers the copy should use up before it stops. No pending
    // answers afterwards shows that it got as far as the intended prompt. An empty input acts as a
    // cancel and gives no message.
    struct Case {
        const char* what;
        std::function<void(ScriptedPrompter&)> answers;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no to the warning", [](ScriptedPrompter& p) { p.answerNo(); }, {}},
        {"no account name",
         [](ScriptedPrompter& p) {
             p.answerYes();
             p.answerInput("");
         },
         {}},
        {"no first name",
         [](ScriptedPrompter& p) {
             p.answerYes();
             p.answerInput("fresh");
             p.answerInput("");
         },
         {}},
        {"a name longer than the key",
         [](ScriptedPrompter& p) {
             p.answerYes();
             // One character more than the 30-byte key can hold, so it is refused with an error
             // before a first name is asked for.
             p.answerInput(std::string(31, 'n'));
         },
         {"Error: 5"}},
    };
    for (const Case& c : cases) {
        open();
        c.answers(prompter);
        session->copy();
        EXPECT_EQ(prompter.messages(), c.messages) << c.what;
        EXPECT_EQ(view.entries.size(), 3u) << c.what;
        EXPECT_EQ(prompter.pendingAnswers(), 0u) << c.what;
    }
}

// Unlike an empty input, which cancels silently, a name made only of blanks is reported.
TEST_F(UserSessionTest, CopyRefusesAnAccountNameOfSpaces)
{
    for (const char* name : {" ", "     ", " \t "}) {
        open();
        const Row before = stored("Sysop");
        prompter.answerYes();
        prompter.answerInput(name);
        // Must stay unused, as the single input prompt below confirms. It is then dropped so that
        // the next round does not take it as an answer.
        prompter.answerInput("Twin");
        session->copy();
        EXPECT_EQ(
            prompter.messages(),
            std::vector<std::string>{"The BBS Name to copy to is empty once its spaces are removed, and "
                                     "names no account. Nothing was copied."});
        EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Input).size(), 1u);
        prompter.clearAnswers();
        EXPECT_TRUE(stored("").empty()) << "a character under an account key of NULs";
        EXPECT_EQ(stored("Sysop"), before);
        EXPECT_EQ(view.entries.size(), 3u);
    }
}

TEST_F(UserSessionTest, ACopyWithAValueThatDoesNotFitWritesNothing)
{
    open();
    const Row before = stored("Sysop");
    // 70000 exceeds even the unsigned 16-bit limit of 65535. The failure must come before either
    // row is written, so the source stays unchanged too.
    view.typed = [](WorkingRecord& r) { r.setInteger("CP", 70000); };
    prompter.answerYes();
    prompter.answerInput("fresh");
    session->copy();
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    EXPECT_TRUE(stored("fresh").empty());
    EXPECT_EQ(stored("Sysop"), before);
}

TEST(UserInventoryTest, ClearAllMarkers)
{
    UserInventory inv;
    // Non-zero values first, so that the zeros checked below can only come from the clear calls.
    inv.items.fill(7);
    inv.keys.fill(8);
    inv.spells.fill(9);
    inv.clearItems();
    inv.clearKeys();
    inv.clearSpells();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(inv.items[static_cast<std::size_t>(i)], 0);
        // The uses marker for an empty slot differs by kind: -1 for items, -2 for keys.
        EXPECT_EQ(inv.itemUses[static_cast<std::size_t>(i)], -1);
        EXPECT_EQ(inv.spells[static_cast<std::size_t>(i)], 0);
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(inv.keys[static_cast<std::size_t>(i)], 0);
        EXPECT_EQ(inv.keyUses[static_cast<std::size_t>(i)], -2);
    }
}

TEST(UserInventoryTest, EditPrompts)
{
    ScriptedPrompter p;
    UserInventory inv;
    inv.items[5] = -1;
    inv.itemUses[5] = 4;
    p.answerInput("1234");
    p.answerInput("3");
    EXPECT_TRUE(inv.editItem(5, p));
    EXPECT_EQ(inv.items[5], 1234);
    EXPECT_EQ(inv.itemUses[5], 3);
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.shown[0].title, "Changing inventory item #5");
    // The prompt shows the number as unsigned 32-bit, so a stored -1 appears as 2^32 - 1.
    EXPECT_EQ(p.shown[0].defaultValue, "4294967295");
    EXPECT_EQ(p.shown[1].text, "Enter the number of uses remaining, enter -1 if N/A");
    EXPECT_EQ(p.shown[1].defaultValue, "4");
    // Cancel on the second prompt changes nothing.
    p.answerInput("99");
    p.answerInput("");
    EXPECT_FALSE(inv.editItem(5, p));
    EXPECT_EQ(inv.items[5], 1234);
    // Uses that do not fit change nothing either.
    p.answerInput("99");
    // 40000 does not fit the signed 16-bit uses. The key number 99 was already entered, yet the
    // slot stays 0: nothing is stored until both values are accepted.
    p.answerInput("40000");
    EXPECT_THROW(inv.editKey(0, p), RuntimeError);
    EXPECT_EQ(inv.keys[0], 0);
    // Spells wrap instead of failing: 65535 - 65536 = -1. There is no uses prompt, so one answer
    // is enough; 99 is the last slot.
    p.answerInput("65535");
    EXPECT_TRUE(inv.editSpell(99, p));
    EXPECT_EQ(inv.spells[99], -1);
    EXPECT_EQ(p.shown.back().title, "Changing spellbook #99");
}

TEST_F(UserSessionTest, ClassSaveKeepsTheBytesPastTheRow)
{
    struct View : ListView {
        void setEntries(const std::vector<ListEntry>&) override {}
        int selectedIndex() const override { return selected; }
        void setSelectedIndex(int i) override { selected = i; }
        bool jumpToLast() const override { return false; }
        void showRecord(const WorkingRecord&) override {}
        void copyToRecord(WorkingRecord& r) override { r.setInteger("Combat", 5); }
        int selected = -1;
    } classView;
    DatFile& f = game->file(FileId::Class);
    WorkingRecord& r = game->record(RecordKind::Class);
    std::fill(r.bytes().begin(), r.bytes().end(), std::uint8_t{0});
    r.setInteger("Number", 1);
    game->recordToRow(FileId::Class);
    // Wraps as well: byte 104 gets 0xA0 + 104 = 264, stored as 8.
    for (std::size_t i = r.bytes().size(); i < f.buffer.size(); ++i)
        f.buffer[i] = static_cast<std::uint8_t>(0xA0 + i);
    ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), f, op::Insert), status::Ok);
    // Copied now because the lookup below reads the saved row into this same buffer.
    const Row before = f.buffer;
    ListSession classes(*game, listkind::Classes, classView);
    classes.load();
    classes.save();
    std::int32_t one = 1;
    ASSERT_EQ(f.call(game->recordManager(), op::GetEqual, &one, 4), status::Ok);
    ASSERT_EQ(f.buffer.size(), 156u);
    for (std::size_t i = 104; i < 156; ++i)
        EXPECT_EQ(f.buffer[i], before[i]) << i;
    EXPECT_EQ(f.buffer[72], 5);
}
