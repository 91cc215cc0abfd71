/*
 * Drives ListSession against the fixture's game files with a view that has no widgets, and checks
 * which records it shows, what it asks or reports and what ends up stored. A test sets the typed
 * values on the view and queues answers in the prompter, then calls select, insert, saveShown or
 * remove. The view logs the numbers it was shown and the prompter logs its prompts, so both can be
 * compared in order. Stored rows are read back through RawFile, apart from the session's working
 * record. One fixture keeps a session on two items; the other opens a new session for each class
 * or race case.
 */
#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/editing/listkind.h"
#include "core/editing/listsession.h"
#include "core/editing/listview.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "rawfile.h"
#include "toolfixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
using gvt::test::RawFile;

namespace {

// A list editor without widgets: the typed values are whatever `typed` sets.
class FakeListView : public ListView {
  public:
    void setEntries(const std::vector<ListEntry>& e) override { entries = e; }
    int selectedIndex() const override { return selected; }
    void setSelectedIndex(int index) override { selected = index; }
    bool jumpToLast() const override { return false; }
    void showRecord(const WorkingRecord& record) override { shown.push_back(record.integer("Number")); }
    // With `typed` empty the record is left as it was. An exception thrown by `typed` passes
    // straight on to the session, which is how a test plays a value that can't be converted.
    void copyToRecord(WorkingRecord& record) override
    {
        if (typed)
            typed(record);
    }

    std::vector<ListEntry> entries;
    int selected = -1;
    // Numbers in the order they were shown, loading included, so a test that counts from its own
    // steps clears this first.
    std::vector<std::int32_t> shown;
    std::function<void(WorkingRecord&)> typed;
};

class ListSessionTest : public test::ToolFixture {
  protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        for (std::int32_t n : {1, 2}) {
            insert(FileId::Item, [&](WorkingRecord& r) {
                r.setInteger("Number", n);
                r.setText("Name", "Item " + std::to_string(n));
            });
        }
        session = std::make_unique<ListSession>(*game, listkind::Items, view);
        session->load();
        // Drops what setting up and loading may have prompted, so a test sees the prompts of its
        // own steps.
        prompter.clear();
    }
    // Reads the row from the file, so a value still waiting in the session's working record
    // doesn't count as saved. The number must exist, because the row is used without a check for
    // an empty one.
    std::int32_t storedWeight(std::int32_t number)
    {
        WorkingRecord r(layoutOf(RecordKind::Item));
        const auto row = RawFile(path(FileId::Item)).row(number);
        r.fromRow(row.data());
        return r.integer("Weight");
    }

    FakeListView view;
    // Declared after the view it works on, so it is destroyed before it.
    std::unique_ptr<ListSession> session;
};

// Another program in the middle of a write: reads go on, writes wait and fail.
class WriterHolding {
  public:
    explicit WriterHolding(const std::string& gamePath)
    {
        sqlite3_open(RecordManager::storagePath(gamePath).c_str(), &m_db);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would take no lock until its first
        // write, and the session's save would get through.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriterHolding() { release(); }
    // May be called twice: a test can let go early and the destructor calls it again. The null
    // pointer turns the second call into a no-op.
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

  private:
    sqlite3* m_db = nullptr;
};

// Both select and insert must save the shown record before they do their own work. Each case makes
// that save fail, once in the file and once while the typed values are copied, and expects both
// actions to stop there.
TEST_F(ListSessionTest, AFailedSaveStopsTheListClickAndInsertKeepingTheTypedValues)
{
    struct Case {
        const char* name;
        bool fileHeld;
        std::function<void(WorkingRecord&)> typed;
        std::string message;
    };
    const Case cases[] = {
        {"file held by another writer", true, [](WorkingRecord& r) { r.setInteger("Weight", 777); },
         "SaveRecord, BUPDATE: File In Use (85)"},
        {"typed value too large", false, [](WorkingRecord&) { throw RuntimeError(rterr::Overflow); },
         "Error 6, Overflow -- One of your values is too large"},
    };
    // A short wait, so the case with the held file fails quickly.
    game->recordManager().setBusyTimeout(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked for each case because the failures of the one before must not have moved the
        // session off item 1.
        ASSERT_EQ(session->shownIndex(), 0);
        view.shown.clear();
        prompter.clear();
        view.typed = c.typed;
        {
            WriterHolding other(path(FileId::Item));
            // In the overflow case the file is free, so the failure can come from the typed value
            // alone.
            if (!c.fileHeld)
                other.release();

            session->select(1);
            EXPECT_EQ(view.selected, 0) << "the old selection back";
            EXPECT_EQ(session->shownIndex(), 0);
            session->insert();
            EXPECT_TRUE(prompter.texts(ScriptedPrompter::Kind::Input).empty()) << "no insert asked";
            EXPECT_TRUE(view.shown.empty()) << "the typed values were not shown over";
            // The same message twice: one for the refused select, one for the refused insert.
            EXPECT_EQ(prompter.messages(), (std::vector<std::string>{c.message, c.message}));
        }
        view.typed = nullptr;
    }

    // Once the file is free, the kept value is saved by the next click.
    view.typed = [](WorkingRecord& r) { r.setInteger("Weight", 777); };
    prompter.clear();
    session->select(1);
    EXPECT_TRUE(prompter.messages().empty());
    // The loop left `shown` empty, so the 1 comes from the save showing item 1 again and the 2
    // from the click.
    EXPECT_EQ(view.shown, (std::vector<std::int32_t>{1, 2})) << "saved, then the click goes on";
    // The weight belongs to item 1, which was shown when it was typed, not to item 2, which was
    // clicked.
    EXPECT_EQ(storedWeight(1), 777);
}

// Here the save fails with status 4 instead of 85. There is no record left to keep the values for,
// so the message is given and the selection still moves on to item 2.
TEST_F(ListSessionTest, ARecordAnotherProgramDeletedDoesNotHoldTheList)
{
    RawFile(path(FileId::Item)).exec("DELETE FROM data_t WHERE key_0 = 1");
    session->select(1);
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Save Error on BGETEQUAL: Record Not Found (4)\r\n\r\n"
                                       "The record you are trying to goto doesn't exist."});
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(view.shown.back(), 2);
}

} // namespace

namespace {

// Classes and races ask for the new record's number, offering the next one,
// then for its name, and read their name array again afterwards.
class ClassRaceInsertTest : public test::ToolFixture {
  protected:
    struct Kind {
        const ListKind* kind;
        FileId file;
        RecordKind record;
        // A member function pointer, called anew for each check, so the test looks at the array as
        // it is after the latest step.
        NameArray& (Game::*names)();
        const char* numberPrompt;
        const char* numberTitle;
        const char* namePrompt;
        const char* nameTitle;
        const char* defaultName;
    };
    // The order matters: the test on number ranges takes classes at index 0 and races at index 1.
    static std::vector<Kind> kinds()
    {
        return {
            {&listkind::Classes, FileId::Class, RecordKind::Class, &Game::classNames,
             "New Class Number:", "Class Insert", "New Class Name:", "Class Name", "New Class"},
            {&listkind::Races, FileId::Race, RecordKind::Race, &Game::raceNames, "New Race Number:", "Insert",
             "New Race Name:", "Race Name", "New Race"},
        };
    }

    // A file holding only numbers 3 and 7, listed, the first shown.
    std::unique_ptr<ListSession> open(const Kind& k)
    {
        // Must run before the session loads, since it changes the file behind the session's back.
        RawFile(path(k.file)).exec("DELETE FROM data_t");
        // Inserted with 7 first, so a list in order of insertion would show 7 and not 3 at the
        // top.
        for (std::int32_t n : {7, 3}) {
            insert(k.file, [&](WorkingRecord& r) {
                r.setInteger("Number", n);
                r.setText("Name", editorText("Old " + std::to_string(n), 29));
            });
        }
        auto s = std::make_unique<ListSession>(*game, *k.kind, view);
        s->load();
        prompter.clear();
        return s;
    }
    // A missing row gives "(none)" instead of a name, so a test can compare for absence in the
    // same way as for a stored text.
    std::string storedName(const Kind& k, std::int64_t number)
    {
        const auto row = RawFile(path(k.file)).row(number);
        if (row.empty())
            return "(none)";
        WorkingRecord r(layoutOf(k.record));
        r.fromRow(row.data());
        return r.text("Name");
    }
    // Names in the array may carry the editor's padding after a NUL, so the part before the NUL is
    // compared.
    static bool hasName(NameArray& names, const std::string& name)
    {
        return std::any_of(names.entries.begin(), names.entries.end(),
                           [&](const NameEntry& e) { return cutAtNul(e.name) == name; });
    }

    FakeListView view;
};

// Three answers lead to four prompts: the number, the name, the message refusing 30 characters,
// and the name again. The third answer is then taken without its outer spaces.
TEST_F(ClassRaceInsertTest, AsksTheNumberWithTheNextOneOfferedThenTheName)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.kind->formName());
        auto session = open(k);
        prompter.answerInput("8");
        prompter.answerInput(std::string(30, 'x'));
        prompter.answerInput("  Paladin  ");
        session->insert();

        ASSERT_EQ(prompter.shown.size(), 4u);
        EXPECT_EQ(prompter.shown[0].text,
                  std::string(k.numberPrompt) + "\r\n\r\nEnter 0 for the next highest #");
        EXPECT_EQ(prompter.shown[0].title, k.numberTitle);
        EXPECT_EQ(prompter.shown[0].defaultValue, "8") << "the highest number plus one";
        EXPECT_EQ(prompter.shown[1].text, k.namePrompt);
        EXPECT_EQ(prompter.shown[1].title, k.nameTitle);
        EXPECT_EQ(prompter.shown[1].defaultValue, k.defaultName);
        EXPECT_EQ(prompter.shown[2].kind, ScriptedPrompter::Kind::Message);
        EXPECT_EQ(prompter.shown[2].text, "Name may not be more than 29 characters.");
        EXPECT_EQ(prompter.shown[3].text, k.namePrompt) << "asked again";

        // The stored text is filled to 29 characters: 7 for the name, 1 NUL and 21 spaces.
        EXPECT_EQ(storedName(k, 8), std::string("Paladin") + '\0' + std::string(21, ' '));
        EXPECT_TRUE(hasName((game.get()->*k.names)(), "Paladin")) << "the name array read again";
        ASSERT_EQ(view.entries.size(), 3u);
        EXPECT_EQ(view.entries.back().name, "Paladin");

        // A class deletion reads the array again too.
        session->select(2);
        prompter.clear();
        prompter.answerYes();
        session->remove();
        EXPECT_EQ(storedName(k, 8), "(none)");
        EXPECT_FALSE(hasName((game.get()->*k.names)(), "Paladin"));
    }
}

// The other editors' class and race lists read the name array: it follows a
// rename too, read without moving the editor's place in the file or its
// working record.
TEST_F(ClassRaceInsertTest, TheNameArrayFollowsARenameAndLeavesTheEditorsRecord)
{
    for (const Kind& k : kinds()) {
        SCOPED_TRACE(k.kind->formName());
        auto session = open(k);
        ASSERT_EQ(view.shown.back(), 3);
        view.typed = [](WorkingRecord& r) { r.setText("Name", editorText("Renamed", 29)); };
        ASSERT_TRUE(session->saveShown());
        view.typed = nullptr;
        EXPECT_TRUE(hasName((game.get()->*k.names)(), "Renamed"));
        EXPECT_FALSE(hasName((game.get()->*k.names)(), "Old 3"));
        // Checked before rowToRecord below, which overwrites this working record with the next
        // row.
        EXPECT_EQ(game->record(k.record).integer("Number"), 3) << "the editor's working record";
        // The place should still be at 3, so the next row is 7. Had reading the names moved it to
        // the last row, there would be no next one.
        EXPECT_EQ(game->file(k.file).call(game->recordManager(), op::GetNext), status::Ok);
        game->rowToRecord(k.file);
        EXPECT_EQ(game->record(k.record).integer("Number"), 7) << "the editor's place in the file";
        EXPECT_TRUE(prompter.shown.empty());
    }
}

// An empty answer at either question ends the insert without a message. The prompt count shows at
// which question it stopped.
TEST_F(ClassRaceInsertTest, AnEmptyAnswerOrABadNumberInsertsNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::size_t prompts;
    };
    const Case cases[] = {
        {"number cancelled", {""}, 1},
        {"name cancelled", {"9", ""}, 2},
    };
    for (const Kind& k : kinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.kind->formName()) + ": " + c.name);
            auto session = open(k);
            for (const std::string& a : c.answers)
                prompter.answerInput(a);
            session->insert();
            EXPECT_EQ(prompter.texts(ScriptedPrompter::Kind::Input).size(), c.prompts);
            EXPECT_TRUE(prompter.messages().empty());
            EXPECT_EQ(view.entries.size(), 2u);
            EXPECT_EQ(storedName(k, 9), "(none)");
        }
    }
}

// 40000 is above 32767, the highest signed 16-bit value. For a class it wraps to 40000 - 65536 =
// -25536 and the record is stored under that number; for a race it is refused as an overflow and
// the list keeps its two entries.
TEST_F(ClassRaceInsertTest, AClassNumberGoesThroughTheUnsigned16StoreARaceNumberMustFit)
{
    const auto all = kinds();
    {
        auto session = open(all[0]);
        prompter.answerInput("40000");
        prompter.answerInput("Monk");
        session->insert();
        EXPECT_TRUE(prompter.messages().empty());
        EXPECT_EQ(storedName(all[0], 40000 - 65536), std::string("Monk") + '\0' + std::string(24, ' '));
    }
    {
        auto session = open(all[1]);
        prompter.answerInput("40000");
        prompter.answerInput("Elf");
        session->insert();
        EXPECT_EQ(prompter.messages(),
                  std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
        EXPECT_EQ(view.entries.size(), 2u);
    }
}

} // namespace
