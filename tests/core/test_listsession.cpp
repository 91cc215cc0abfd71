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
    void copyToRecord(WorkingRecord& record) override
    {
        if (typed)
            typed(record);
    }

    std::vector<ListEntry> entries;
    int selected = -1;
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
        prompter.clear();
    }
    std::int32_t storedWeight(std::int32_t number)
    {
        WorkingRecord r(layoutOf(RecordKind::Item));
        const auto row = RawFile(path(FileId::Item)).row(number);
        r.fromRow(row.data());
        return r.integer("Weight");
    }

    FakeListView view;
    std::unique_ptr<ListSession> session;
};

// Another program in the middle of a write: reads go on, writes wait and fail.
class WriterHolding {
  public:
    explicit WriterHolding(const std::string& gamePath)
    {
        sqlite3_open(RecordManager::storagePath(gamePath).c_str(), &m_db);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriterHolding() { release(); }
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
    game->recordManager().setBusyTimeout(20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(session->shownIndex(), 0);
        view.shown.clear();
        prompter.clear();
        view.typed = c.typed;
        {
            WriterHolding other(path(FileId::Item));
            if (!c.fileHeld)
                other.release();

            session->select(1);
            EXPECT_EQ(view.selected, 0) << "the old selection back";
            EXPECT_EQ(session->shownIndex(), 0);
            session->insert();
            EXPECT_TRUE(prompter.texts(ScriptedPrompter::Kind::Input).empty()) << "no insert asked";
            EXPECT_TRUE(view.shown.empty()) << "the typed values were not shown over";
            EXPECT_EQ(prompter.messages(), (std::vector<std::string>{c.message, c.message}));
        }
        view.typed = nullptr;
    }

    // Once the file is free, the kept value is saved by the next click.
    view.typed = [](WorkingRecord& r) { r.setInteger("Weight", 777); };
    prompter.clear();
    session->select(1);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_EQ(view.shown, (std::vector<std::int32_t>{1, 2})) << "saved, then the click goes on";
    EXPECT_EQ(storedWeight(1), 777);
}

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
