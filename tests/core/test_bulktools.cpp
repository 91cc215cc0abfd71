/*
 * Runs five tools that pass over the item or monster records and rewrite them, and checks their
 * prompts, progress window, messages and stored results. A test fills the file with addItem or
 * addMonster, queues the answers in the order the tool will ask, runs it, and then reads the rows
 * through RawFile, so the results come from the file and not from the game's memory. EveryTool
 * applies the rules the tools share to each entry of Tools, above all that a pass is kept whole or
 * not at all. The tests after it cover the arithmetic and exceptions of single tools.
 */
#include "core/game/game.h"
#include "core/game/gamefilekeys.h"
#include "core/records/workingrecord.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "core/tools/bulktools.h"
#include "core/tools/toolhooks.h"
#include "rawfile.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "toolfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace gvt;
using gvt::test::RawFile;

namespace {

using Tool = bool (*)(Game&, Prompter&, const ToolHooks&);

const std::string EndOfFileText =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";

class BulkToolsTest : public test::ToolFixture {
  protected:
    // Pairs of ability and value fill the slots from 0 up; slots beyond the given ones are not
    // set.
    void addItem(std::int32_t number, std::int32_t limit, std::vector<std::pair<int, int>> slots = {})
    {
        insert(FileId::Item, [&](WorkingRecord& r) {
            r.setInteger("Number", number);
            r.setInteger("Game Limit", limit);
            r.setText("Name", "Item " + std::to_string(number));
            for (std::size_t i = 0; i < slots.size(); ++i) {
                r.setInteger("Ability " + std::to_string(i), slots[i].first);
                r.setInteger("Ability Value " + std::to_string(i), slots[i].second);
            }
        });
    }
    // Experience is a double so that a test can name the whole unsigned range, up to 4294967295.
    void addMonster(std::int32_t number, double experience, std::int32_t date = 0, std::int32_t time = 0)
    {
        insert(FileId::Monster, [&](WorkingRecord& r) {
            r.setInteger("Number", number);
            r.setInteger("Experience", u32(experience));
            r.setInteger("Date Killed", date);
            r.setInteger("Time Killed", time);
            r.setText("Name", "Monster " + std::to_string(number));
        });
    }
    // Goes through the unsigned type because a double above 2147483647 cannot be converted to
    // int32_t directly. 4294967295 is stored as -1, with the same bits.
    static std::int32_t u32(double v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

    // The record as stored in the file.
    std::optional<WorkingRecord> stored(FileId id, std::int64_t number)
    {
        const auto row = RawFile(path(id)).row(number);
        if (row.empty())
            return std::nullopt;
        WorkingRecord rec(layoutOf(fileDef(id).record));
        rec.fromRow(row.data());
        return rec;
    }
    // A missing record gives -999, which no test expects, so it fails the comparison instead of
    // passing as 0.
    std::int32_t field(FileId id, std::int64_t number, const std::string& name)
    {
        auto rec = stored(id, number);
        return rec ? rec->integer(name) : -999;
    }
    // Undoes u32: a stored -1 reads as 4294967295 again.
    double experience(std::int64_t number)
    {
        return static_cast<double>(static_cast<std::uint32_t>(field(FileId::Monster, number, "Experience")));
    }

    // Every row of a file, to see that a run changed nothing.
    std::vector<std::vector<std::uint8_t>> allRows(FileId id)
    {
        RawFile raw(path(id));
        std::vector<std::vector<std::uint8_t>> rows;
        for (std::int64_t number : raw.column("SELECT key_0 FROM data_t ORDER BY id"))
            rows.push_back(raw.row(number));
        return rows;
    }

    // Keeps the key of every updated row in a table of the file.
    void logRewrites(FileId id)
    {
        RawFile raw(path(id));
        // The trigger lives in the file, so it logs updates made by the game's own connection. It
        // fires for each updated row even if the bytes stay the same, which is what tells a
        // rewritten record from a skipped one.
        raw.exec("CREATE TABLE rewrites(number INTEGER);"
                 "CREATE TRIGGER log_rewrite AFTER UPDATE ON data_t BEGIN "
                 "INSERT INTO rewrites VALUES(OLD.key_0); END;");
    }
    std::vector<std::int64_t> rewrites(FileId id)
    {
        return RawFile(path(id)).column("SELECT number FROM rewrites ORDER BY number");
    }

    std::vector<std::string> messages() const { return prompter.messages(); }
    std::vector<std::string> questions() const { return prompter.texts(ScriptedPrompter::Kind::Question); }
};

// The five tools with the answers that make each run.
struct ToolCase {
    const char* name;
    Tool tool;
    FileId file;
    std::vector<const char*> inputs; // input boxes, before the question
    // Start of the message when the first read fails. It has to contain BGETFIRST, since one test
    // swaps that word for BGETNEXT.
    const char* firstFailure;
    const char* updateFailure;
    // Window the tool closes before it starts, as the close hook records it.
    const char* editor;
};

// Some texts are shared, such as the update failure of both item tools, so the message alone does
// not tell which tool ran. The inputs stand in the order of the prompts: for multiplying, the
// factor 2 and then 0, which asks for the highest cap.
const ToolCase Tools[] = {
    {"NoLimitedItems",
     runNoLimitedItems,
     FileId::Item,
     {},
     "mnuNoLimited_Click, BGETFIRST, item, Error: ",
     "mnuNoLimited BUPDATE, Error: ",
     "frmItem"},
    {"NoLevelRestrictions",
     runNoLevelRestrictions,
     FileId::Item,
     {},
     "mnuNoLevelRestrictions_Click, BGETFIRST, item, Error: ",
     "mnuNoLimited BUPDATE, Error: ",
     "frmItem"},
    {"DivideAllExp",
     runDivideAllExp,
     FileId::Monster,
     {"2"},
     "mnuExp_Click BGETFIRST, Error: ",
     "Update record Error, ",
     "frmMonster"},
    {"MultiplyAllExp",
     runMultiplyAllExp,
     FileId::Monster,
     {"2", "0"},
     "mnuExp_Click BGETFIRST, Error: ",
     "mnuExp_Click BUPDATE, Error: ",
     "frmMonster"},
    {"ResetLastKilledTimes",
     runResetLastKilledTimes,
     FileId::Monster,
     {},
     "mnuExp_Click BGETFIRST, Error: ",
     "Update record Error, ",
     "frmMonster"},
};

class EveryTool : public BulkToolsTest, public ::testing::WithParamInterface<ToolCase> {
  protected:
    // Three records, so that others can be passed before one fails at 2 or 3. The values give each
    // tool something to change: limits, level abilities, experience and kill times are all
    // nonzero.
    void fill()
    {
        if (GetParam().file == FileId::Item) {
            addItem(1, 3, {{135, 10}});
            addItem(2, 4, {{136, 20}});
            addItem(3, 5, {{135, 30}});
        } else {
            addMonster(1, 1000, 5000, 6000);
            addMonster(2, 2000, 5000, 6000);
            addMonster(3, 3000, 5000, 6000);
        }
    }
    void answerInputs()
    {
        for (const char* in : GetParam().inputs)
            prompter.answerInput(in);
    }
    bool run() { return GetParam().tool(*game, prompter, hooks); }
};

// Names the case after its tool; googletest accepts letters, digits and underscores here and wants
// no duplicates.
std::string toolName(const ::testing::TestParamInfo<ToolCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(EveryTool, RunsThroughTheProgressWindowWithTheMainWindowOff)
{
    fill();
    answerInputs();
    prompter.answerYes();
    ASSERT_TRUE(run());
    const ToolCase& c = GetParam();
    // The editor is closed before the main window is turned off, and the main window comes back on
    // at the end.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{std::string("close ") + c.editor, "off", "on"}));
    EXPECT_EQ(prompter.progress.openCount, 1);
    EXPECT_EQ(prompter.progress.closeCount, 1);
    EXPECT_FALSE(prompter.progress.open);
    EXPECT_EQ(prompter.progress.value, 100);
    EXPECT_EQ(prompter.progress.panels[1], "wcc" + std::string(fileDef(c.file).suffix));
    ASSERT_EQ(messages().size(), 1u);
    const auto end = std::find_if(prompter.shown.begin(), prompter.shown.end(),
                                  [](const auto& s) { return s.kind == ScriptedPrompter::Kind::Message; });
    EXPECT_EQ(end->icon, MessageIcon::Information);
    // The end message is shown before the progress window closes.
    EXPECT_EQ(prompter.shown.back().kind, ScriptedPrompter::Kind::ProgressClose);
}

TEST_P(EveryTool, AnEmptyFileShowsTheFirstRecordTextAndEnds)
{
    answerInputs();
    prompter.answerYes();
    EXPECT_FALSE(run());
    // The pass has begun by the time the first read fails, so the progress window and the main
    // window have to be put back as after a full run.
    EXPECT_EQ(messages(), std::vector<std::string>{GetParam().firstFailure + EndOfFileText});
    EXPECT_EQ(prompter.progress.closeCount, 1);
    EXPECT_EQ(hookCalls.back(), "on");
}

TEST_P(EveryTool, AWindowThatKeepsUnsavedEditsStopsTheRun)
{
    fill();
    const auto before = allRows(GetParam().file);
    answerInputs();
    prompter.answerYes();
    // Makes the editor stay open when the tool asks it to close. The run ends there, before the
    // main window is turned off, so nothing has to be turned on again.
    windowsClose = false;
    EXPECT_FALSE(run());
    EXPECT_EQ(allRows(GetParam().file), before);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{std::string("close ") + GetParam().editor}));
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_P(EveryTool, DecliningTheQuestionChangesNothing)
{
    fill();
    const auto before = allRows(GetParam().file);
    answerInputs();
    prompter.answerNo();
    EXPECT_FALSE(run());
    EXPECT_EQ(allRows(GetParam().file), before);
    // The question comes before the editor is closed, so a No leaves the open windows alone.
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(prompter.progress.openCount, 0);
    EXPECT_TRUE(messages().empty());
    // Enter alone must not start a pass over every record.
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown.back().defaultButton, DefaultButton::No);
}

TEST_P(EveryTool, AFailingUpdateShowsItsTextAndLeavesTheFileAsItWas)
{
    fill();
    const auto before = allRows(GetParam().file);
    // Refuses record 2 alone. ABORT undoes just that one statement, so the update of record 1 has
    // to be taken back with the pass as a whole.
    RawFile(path(GetParam().file))
        .exec("CREATE TRIGGER refuse BEFORE UPDATE ON data_t WHEN OLD.key_0 = 2 BEGIN "
              "SELECT RAISE(ABORT, 'refused'); END;");
    answerInputs();
    prompter.answerYes();
    EXPECT_FALSE(run());
    EXPECT_EQ(messages(), std::vector<std::string>{GetParam().updateFailure +
                                                   std::string("Modifiable Index Value Error (10)")});
    // Record 1 was written before the failure; it is not kept.
    EXPECT_EQ(allRows(GetParam().file), before);
    EXPECT_EQ(hookCalls.back(), "on");
    EXPECT_EQ(prompter.progress.closeCount, 1);
}

TEST_P(EveryTool, AFailingReadEndsThePassWithoutWritingTheRecordBefore)
{
    fill();
    // A row longer than the record is damage and cannot be read.
    RawFile(path(GetParam().file)).exec("UPDATE data_t SET data = data || zeroblob(4096) WHERE key_0 = 3");
    // Taken after the damage, so the comparison shows what the tool itself changed.
    const auto before = allRows(GetParam().file);
    answerInputs();
    prompter.answerYes();
    EXPECT_FALSE(run());
    std::string text = GetParam().firstFailure;
    // BGETFIRST has nine letters, and each entry of Tools holds it; if it were not found, replace
    // would throw.
    text.replace(text.find("BGETFIRST"), 9, "BGETNEXT");
    EXPECT_EQ(messages(), std::vector<std::string>{text + "Disk I/O Error (2)"});
    EXPECT_EQ(allRows(GetParam().file), before);
    EXPECT_EQ(hookCalls.back(), "on");
}

TEST_P(EveryTool, OtherFilesSeeNoChangeUntilThePassEnds)
{
    fill();
    const auto before = allRows(GetParam().file);
    std::vector<std::vector<std::vector<std::uint8_t>>> seen;
    // Runs when the tool lets events through. The count starts at 1 and grows after each record,
    // so a 3 means two records have been passed while the third is still to come.
    prompter.onEvents = [&] {
        if (prompter.progress.panels[2] == "3")
            seen.push_back(allRows(GetParam().file));
    };
    answerInputs();
    prompter.answerYes();
    ASSERT_TRUE(run());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], before);
    EXPECT_NE(allRows(GetParam().file), before);
}

// Seven tests times five tools make 35 runs, with names ending in the tool's name.
INSTANTIATE_TEST_SUITE_P(BulkTools, EveryTool, ::testing::ValuesIn(Tools), toolName);

TEST_F(BulkToolsTest, NoLimitedItemsKeepsTheExceptedItems)
{
    struct Case {
        std::int32_t number;
        std::int32_t limitAfter; // of a limit of 3
        // Tells apart two ways to keep a limit: 1008, 1010 and 1065 are written back with 3, while
        // 839 and 1078 are not written at all.
        bool rewritten;
    };
    // 1007 and 1066 lose their limit while 1008 and 1065 keep it, which tests both edges of a run.
    // The numbers must rise, because rewrites() sorts by key and the expected list follows this
    // order.
    const Case cases[] = {
        {1, 0, true},     {839, 3, false},  {1007, 0, true},  {1008, 3, true},  {1010, 3, true},
        {1065, 3, true},  {1066, 0, true},  {1078, 3, false}, {1326, 3, false}, {1531, 3, false},
        {1643, 3, false}, {1686, 3, false}, {1749, 3, false}, {1750, 0, true},
    };
    for (const Case& c : cases)
        addItem(c.number, 3);
    logRewrites(FileId::Item);
    prompter.answerYes();
    ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
    EXPECT_EQ(questions(),
              std::vector<std::string>{"Are you sure you want to remove the game limits from all items?"});
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Only the items listed in the general help are now limited."});
    EXPECT_EQ(prompter.progress.caption, "Removing Limits on Items");
    EXPECT_EQ(prompter.progress.label, "Removing Limits on Items...");
    std::vector<std::int64_t> expectRewritten;
    for (const Case& c : cases) {
        EXPECT_EQ(field(FileId::Item, c.number, "Game Limit"), c.limitAfter) << "item " << c.number;
        if (c.rewritten)
            expectRewritten.push_back(c.number);
    }
    EXPECT_EQ(rewrites(FileId::Item), expectRewritten);
}

TEST_F(BulkToolsTest, NoLevelRestrictionsClearsTheLevelAbilitiesWithTheirValues)
{
    // 135 and 136 are cleared along with their values; 134 and 137, the numbers on either side,
    // must stay.
    addItem(1, 2, {{135, 10}, {134, 7}, {136, 50}, {0, 0}, {137, 9}});
    // Fills 20 slots to show that clearing reaches index 19, while slot 18 beside it keeps its
    // ability and value.
    std::vector<std::pair<int, int>> lastSlot(20, {0, 0});
    lastSlot[19] = {136, 12};
    lastSlot[18] = {1, 5};
    addItem(2, 2, lastSlot);
    prompter.answerYes();
    ASSERT_TRUE(runNoLevelRestrictions(*game, prompter, hooks));
    EXPECT_EQ(questions(),
              std::vector<std::string>{"Are you sure you remove the level restrictions from all items?"});
    EXPECT_EQ(messages(), std::vector<std::string>{"Complete!"});
    EXPECT_EQ(prompter.progress.caption, "Removing Level Restrictions on Items");
    EXPECT_EQ(prompter.progress.label, "Removing Level Restrictions on Items...");

    const std::pair<int, int> first[] = {{0, 0}, {134, 7}, {0, 0}, {0, 0}, {137, 9}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(field(FileId::Item, 1, "Ability " + std::to_string(i)), first[i].first) << i;
        EXPECT_EQ(field(FileId::Item, 1, "Ability Value " + std::to_string(i)), first[i].second) << i;
    }
    EXPECT_EQ(field(FileId::Item, 2, "Ability 19"), 0);
    EXPECT_EQ(field(FileId::Item, 2, "Ability Value 19"), 0);
    EXPECT_EQ(field(FileId::Item, 2, "Ability 18"), 1);
    EXPECT_EQ(field(FileId::Item, 2, "Ability Value 18"), 5);
    EXPECT_EQ(field(FileId::Item, 2, "Game Limit"), 2);
}

TEST_F(BulkToolsTest, DivideReadsTheDivisorFromItsPrompt)
{
    struct Case {
        const char* answer;
        int divisor; // 0: the tool ends at the prompt
    };
    // The number at the start of the answer is rounded, halves to even, then raised to 2 or cut to
    // 20: 2.5 gives 2, 3.5 gives 4, 25 gives 20. A rounded 0 or less ends the tool, so 0.4 stops
    // it, while 0.6 becomes 1 and then 2.
    const Case cases[] = {{"2", 2},       {"1", 2}, {"2.5", 2}, {"3.5", 4}, {"25", 20}, {"20", 20},
                          {"7 times", 7}, {"", 0},  {"abc", 0}, {"0.4", 0}, {"-3", 0},  {"0.6", 2}};
    addMonster(1, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        prompter.clear();
        prompter.answerInput(c.answer);
        // A No at the question keeps the record at 1000 through all the cases.
        prompter.answerNo();
        EXPECT_FALSE(runDivideAllExp(*game, prompter, hooks));
        ASSERT_FALSE(prompter.shown.empty());
        const auto& box = prompter.shown.front();
        EXPECT_EQ(box.text, "Divide monster exp by how many times (2-20)?\r\n(Minimum exp will be 1)");
        EXPECT_EQ(box.title, "Monster EXP Divider");
        EXPECT_EQ(box.defaultValue, "2");
        if (c.divisor == 0) {
            EXPECT_TRUE(questions().empty());
            // The question did not come up, so its No is still queued and must not answer a later
            // round.
            prompter.clearAnswers();
        } else {
            EXPECT_EQ(questions(),
                      std::vector<std::string>{"Are you sure you want to DIVIDE monster EXP by " +
                                               std::to_string(c.divisor) + "?"});
        }
        EXPECT_TRUE(messages().empty());
    }
    EXPECT_EQ(experience(1), 1000.0);
    EXPECT_TRUE(hookCalls.empty());
}

TEST_F(BulkToolsTest, ADivisorBeyondSixteenBitsIsAnOverflow)
{
    addMonster(1, 1000);
    // A signed 16-bit number ends at 32767. The overflow is reported before the upper limit of 20
    // could cut the value, unlike 25.
    prompter.answerInput("40000");
    EXPECT_FALSE(runDivideAllExp(*game, prompter, hooks));
    EXPECT_EQ(messages(), std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    EXPECT_TRUE(questions().empty());
    EXPECT_EQ(experience(1), 1000.0);
}

TEST_F(BulkToolsTest, DivideRoundsAndNeverStoresLessThanOne)
{
    struct Case {
        double before;
        double by3;
        double by2;
    };
    // Halves go to the even neighbour before the minimum of 1 applies: 5 / 2 is 2.5 and gives 2, 7
    // / 2 is 3.5 and gives 4, and 1 / 2 is 0.5, rounds to 0 and is raised to 1. 10 / 3 is 3.33 and
    // gives 3.
    const Case cases[] = {
        {0, 1, 1},
        {1, 1, 1},
        {2, 1, 1},
        {3, 1, 2},
        {5, 2, 2},
        {7, 2, 4},
        {10, 3, 5},
        // 4294967295 / 2 = 2147483647.5, to the even neighbour.
        {4294967295.0, 1431655765, 2147483648.0},
    };
    for (int divisor : {3, 2}) {
        SCOPED_TRACE(divisor);
        // The rows are deleted through a separate connection, so the game lets go of the file
        // first and opens it again afterwards.
        game->closeAll();
        RawFile(path(FileId::Monster)).exec("DELETE FROM data_t");
        game->openAll();
        prompter.clear();
        for (std::size_t i = 0; i < std::size(cases); ++i)
            addMonster(static_cast<std::int32_t>(i + 1), cases[i].before);
        prompter.clear();
        prompter.answerInput(std::to_string(divisor));
        prompter.answerYes();
        ASSERT_TRUE(runDivideAllExp(*game, prompter, hooks));
        EXPECT_EQ(messages(), std::vector<std::string>{"Monster experience successfully divided by " +
                                                       std::to_string(divisor)});
        EXPECT_EQ(prompter.progress.caption, "Dividing Monster EXP");
        EXPECT_EQ(prompter.progress.label, "Dividing Monster EXP ...");
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(experience(static_cast<std::int64_t>(i + 1)),
                      divisor == 3 ? cases[i].by3 : cases[i].by2)
                << "experience " << cases[i].before;
    }
}

TEST_F(BulkToolsTest, MultiplyHoldsTheProductToTheCap)
{
    struct Case {
        const char* factor;
        const char* cap;
        const char* shownFactor;
        // The cap as the question names it, which can differ from the typed one: 0, nothing, -5
        // and 99999999999 become 4294967295.
        const char* shownCap;
        double before;
        double after;
    };
    // The product is held to the cap and then rounded, halves to even: 600 x 2 is 1200, so a cap
    // of 1000.5 stores 1000 and one of 1001.5 stores 1002. 300000000 x 20 is 6000000000, more than
    // 32 bits hold, and stores 4294967295. A factor of 1 is raised to 2, and 2.5 rounds to 2.
    const Case cases[] = {
        {"20", "0", "20", "4294967295", 300000000, 4294967295.0},
        {"20", "", "20", "4294967295", 4294967295.0, 4294967295.0},
        {"2", "1000", "2", "1000", 700, 1000},
        {"2", "1000", "2", "1000", 400, 800},
        {"2", "1000", "2", "1000", 0, 0},
        {"1", "-5", "2", "4294967295", 1234, 2468},
        {"3", "99999999999", "3", "4294967295", 2000000000, 4294967295.0},
        {"2", "1000.5", "2", "1000.5", 600, 1000},
        {"2.5", "1001.5", "2", "1001.5", 600, 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.factor) + " capped at '" + c.cap + "'");
        game->closeAll();
        RawFile(path(FileId::Monster)).exec("DELETE FROM data_t");
        game->openAll();
        prompter.clear();
        addMonster(1, c.before);
        prompter.clear();
        prompter.answerInput(c.factor);
        prompter.answerInput(c.cap);
        prompter.answerYes();
        ASSERT_TRUE(runMultiplyAllExp(*game, prompter, hooks));
        const auto inputs = prompter.texts(ScriptedPrompter::Kind::Input);
        EXPECT_EQ(inputs,
                  (std::vector<std::string>{"Multiply monster exp by how many times (2-20)?",
                                            "Do you want to place a cap on the monster exp?\r\n(enter 0 "
                                            "for a max of 4,294,967,295)"}));
        EXPECT_EQ(prompter.shown[0].title, "Monster EXP multiplier");
        EXPECT_EQ(prompter.shown[0].defaultValue, "2");
        EXPECT_EQ(prompter.shown[1].title, "Monster EXP multiplier");
        EXPECT_EQ(prompter.shown[1].defaultValue, "0");
        EXPECT_EQ(questions(), std::vector<std::string>{"Are you sure you want to increase monster EXP by " +
                                                        std::string(c.shownFactor) +
                                                        "x, and cap the experience at " + c.shownCap + "?"});
        EXPECT_EQ(messages(), std::vector<std::string>{"Monster experience successfully multiplied by " +
                                                       std::string(c.shownFactor)});
        EXPECT_EQ(prompter.progress.caption, "Multiplying Monster EXP");
        EXPECT_EQ(prompter.progress.label, "Multiplying Monster EXP ...");
        EXPECT_EQ(experience(1), c.after);
    }
}

TEST_F(BulkToolsTest, MultiplyEndsAtACancelledFactor)
{
    addMonster(1, 700);
    // None of these gives a number above 0, so the tool takes them as a cancel; a 1 would have
    // been raised to 2.
    for (const char* answer : {"", "0", "x"}) {
        prompter.clear();
        prompter.answerInput(answer);
        EXPECT_FALSE(runMultiplyAllExp(*game, prompter, hooks));
        // No cap prompt, no question.
        EXPECT_EQ(prompter.shown.size(), 1u) << answer;
    }
    EXPECT_EQ(experience(1), 700.0);
}

TEST_F(BulkToolsTest, ResetClearsOnlyTheKillDateAndTime)
{
    addMonster(1, 1234, 0x5A21, 0x6B3F);
    // -1 has all bits set, so a reset that cleared part of the field would show.
    addMonster(2, 99, -1, -1);
    prompter.answerYes();
    ASSERT_TRUE(runResetLastKilledTimes(*game, prompter, hooks));
    EXPECT_EQ(questions(),
              std::vector<std::string>{"Are you sure you want to reset the monster's Last killed times?"});
    EXPECT_EQ(messages(), std::vector<std::string>{"Complete!"});
    EXPECT_EQ(prompter.progress.caption, "Reseting Monster Last Killed Date/Time");
    EXPECT_EQ(prompter.progress.label, "Reseting Monster Last Killed Date/Time ...");
    for (std::int64_t n : {1, 2}) {
        EXPECT_EQ(field(FileId::Monster, n, "Date Killed"), 0);
        EXPECT_EQ(field(FileId::Monster, n, "Time Killed"), 0);
    }
    EXPECT_EQ(experience(1), 1234.0);
    EXPECT_EQ(experience(2), 99.0);
}

TEST_F(BulkToolsTest, TheCountShowsEachRecordPassed)
{
    for (std::int32_t n = 1; n <= 4; ++n)
        addItem(n, 1);
    std::vector<std::string> counts;
    // Samples the count at each event call rather than at each change, hence the repeated 5 below.
    prompter.onEvents = [&] { counts.push_back(prompter.progress.panels[2]); };
    prompter.answerYes();
    ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
    // Shown with the window, then after each record; the bar ends full.
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "4", "5", "5"}));
}
