/*
 * Exercises writes to the item file and what follows from them: change notices, transactions and
 * an undo history. The helpers fetch or fill the working record, lay it out as a row and send it
 * through game->writes(), which is where listeners and the history hear of it. Contents are
 * compared as whole rows read over a separate connection. Other programs are imitated by
 * connections that change or lock the file without passing through the game, since undo and redo
 * must refuse to overwrite such changes.
 */
#include "core/editing/undohistory.h"
#include "core/game/changenotifier.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "core/tools/bulktools.h"
#include "rawfile.h"
#include "toolfixture.h"
#include "core/game/writetransaction.h"
#include "support/unannounced.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gvt;
using gvt::test::RawFile;

namespace {

using Rows = std::vector<std::vector<std::uint8_t>>;

std::string key4(std::int32_t number)
{
    // The key as a notice carries it: the number's four bytes. The length is given because the
    // zero bytes in small numbers would otherwise end the string.
    return std::string(reinterpret_cast<const char*>(&number), 4);
}

class WriteTest : public test::ToolFixture {
  protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        for (std::int32_t n : {1, 2, 3, 4})
            addItem(n);
        prompter.clear();
    }

    void addItem(std::int32_t number)
    {
        insert(FileId::Item, [&](WorkingRecord& r) {
            r.setInteger("Number", number);
            r.setInteger("Game Limit", 3);
            r.setText("Name", "Item " + std::to_string(number));
        });
    }

    // Positions the item file on that item and loads it into the working record.
    int fetch(std::int32_t number)
    {
        std::uint8_t key[4];
        std::memcpy(key, &number, 4);
        const int st = game->file(FileId::Item).call(game->recordManager(), op::GetEqual, key, 4);
        if (st == status::Ok)
            game->rowToRecord(FileId::Item);
        return st;
    }

    // A save as an editor makes it: fetched, changed, written back.
    int save(std::int32_t number, const std::function<void(WorkingRecord&)>& change)
    {
        // The fetch does two jobs: it fills the working record, so fields the change leaves alone
        // go back as read, and it positions the file on the row that the update replaces.
        if (const int st = fetch(number); st != status::Ok)
            return st;
        change(game->record(RecordKind::Item));
        game->recordToRow(FileId::Item);
        // Writes have to go through writes(): a write operation given to the file's own call() is
        // answered with InvalidOperation.
        return game->writes().write(game->file(FileId::Item), op::Update);
    }
    int rename(std::int32_t number, const std::string& name)
    {
        return save(number, [&](WorkingRecord& r) { r.setText("Name", name); });
    }
    int insertItem(std::int32_t number)
    {
        // Nothing is fetched or cleared here, so apart from number and name the new row carries
        // whatever the working record last held.
        WorkingRecord& r = game->record(RecordKind::Item);
        r.setInteger("Number", number);
        r.setText("Name", "New Item");
        game->recordToRow(FileId::Item);
        return game->writes().write(game->file(FileId::Item), op::Insert);
    }
    int removeItem(std::int32_t number)
    {
        if (const int st = fetch(number); st != status::Ok)
            return st;
        return game->writes().write(game->file(FileId::Item), op::Delete);
    }

    Rows rows() { return allRows(path(FileId::Item)); }
    static Rows allRows(const std::string& file)
    {
        // A connection of its own, so the rows come from the file and not from the game's buffers.
        // Ordering by key means index 0 is the lowest item number, which the tests that look at
        // single rows rely on.
        RawFile raw(file);
        Rows out;
        for (std::int64_t number : raw.column("SELECT key_0 FROM data_t ORDER BY key_0"))
            out.push_back(raw.row(number));
        return out;
    }
};

// --- change notices ---------------------------------------------------------

struct Heard {
    FileId file;
    ChangeKind kind;
    std::string key;
    std::optional<std::int32_t> number;
    bool operator==(const Heard&) const = default;
};

class Listener {
  public:
    explicit Listener(ChangeNotifier& n)
        : subscription(n.subscribe([this](const RecordChange& c) {
              heard.push_back({c.file, c.kind, c.key, c.number});
          }))
    {
    }
    // Declared before the subscription and so destroyed after it: no notice can arrive at a vector
    // that is already gone.
    std::vector<Heard> heard;
    ChangeNotifier::Subscription subscription;
};

TEST_F(WriteTest, NoticesReachEveryListenerUntilItUnsubscribes)
{
    Listener a(game->notifier());
    auto b = std::make_unique<Listener>(game->notifier());

    ASSERT_EQ(rename(1, "Sword"), status::Ok);
    const Heard renamed{FileId::Item, ChangeKind::Updated, key4(1), 1};
    EXPECT_EQ(a.heard, std::vector<Heard>{renamed});
    EXPECT_EQ(b->heard, std::vector<Heard>{renamed});

    a.subscription.reset();
    ASSERT_EQ(removeItem(2), status::Ok);
    ASSERT_EQ(insertItem(7), status::Ok);
    EXPECT_EQ(a.heard.size(), 1u) << "unsubscribed";
    EXPECT_EQ(b->heard, (std::vector<Heard>{renamed,
                                            {FileId::Item, ChangeKind::Deleted, key4(2), 2},
                                            {FileId::Item, ChangeKind::Inserted, key4(7), 7}}));

    // Every move saves the shown record; a save that changes nothing is no change.
    ASSERT_EQ(rename(1, "Sword"), status::Ok);
    EXPECT_EQ(b->heard.size(), 3u);

    // A failed write announces nothing.
    EXPECT_EQ(insertItem(7), status::DuplicateKey);
    EXPECT_EQ(b->heard.size(), 3u);

    b.reset(); // a subscription gone with its listener
    // Both subscriptions have ended, and a write with nobody listening must still succeed.
    EXPECT_EQ(rename(3, "Shield"), status::Ok);
}

// --- write transactions ----------------------------------------------------

TEST_F(WriteTest, ATransactionKeepsItsWritesOnlyWhenCommitted)
{
    Listener heard(game->notifier());
    UndoHistory history(*game);
    DatFile& items = game->file(FileId::Item);
    const Rows before = rows();

    // Gone without a commit (an early return, a run-time error): nothing of
    // it reaches the file, nothing is announced, nothing can be undone.
    {
        WriteTransaction tx(game->writes(), items);
        ASSERT_TRUE(tx.began());
        ASSERT_EQ(rename(1, "Sword"), status::Ok);
        ASSERT_EQ(removeItem(2), status::Ok);
    }
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_FALSE(history.canUndo());

    // Rolled back by hand: the same.
    {
        WriteTransaction tx(game->writes(), items);
        ASSERT_EQ(insertItem(9), status::Ok);
        tx.rollback();
        // Ok here means only that there was nothing left to end. Code that commits after a
        // rollback cannot take it as proof that the writes were kept.
        EXPECT_EQ(tx.commit(), status::Ok) << "a second end does nothing";
    }
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(heard.heard.empty());

    // Committed: every write stands, as one undo step with one notice.
    {
        WriteTransaction tx(game->writes(), items);
        ASSERT_EQ(rename(1, "Sword"), status::Ok);
        ASSERT_EQ(removeItem(2), status::Ok);
        EXPECT_TRUE(heard.heard.empty()) << "nothing is announced before the commit";
        EXPECT_EQ(tx.commit(), status::Ok);
    }
    // The rename keeps the count and the delete takes one away. The two writes give a single
    // notice of kind Many, which carries neither key nor number.
    EXPECT_EQ(rows().size(), before.size() - 1);
    EXPECT_EQ(heard.heard, (std::vector<Heard>{{FileId::Item, ChangeKind::Many, {}, std::nullopt}}));
    EXPECT_EQ(history.undoSteps(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(rows(), before);
}

TEST_F(WriteTest, ATransactionOnAFileAnotherProgramHoldsWritesNothing)
{
    Listener heard(game->notifier());
    const Rows before = rows();
    RawFile other(path(FileId::Item));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, while other connections may still read.
    other.exec("BEGIN IMMEDIATE");

    WriteTransaction tx(game->writes());
    EXPECT_EQ(tx.take(game->file(FileId::Monster)), status::Ok);
    // The monster file was taken without trouble, yet one refusal is enough: the whole transaction
    // counts as not begun, and its status and message come from the file that failed.
    const int st = tx.take(game->file(FileId::Item));
    EXPECT_NE(st, status::Ok);
    EXPECT_FALSE(tx.began());
    EXPECT_EQ(tx.beginStatus(), st);
    EXPECT_EQ(tx.beginFailure(), game->file(FileId::Item).path + ": " + statusText(st));
    tx.rollback();
    other.exec("ROLLBACK");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(WriteTest, ATransactionOfSingleWritesAnnouncesEachAsItIsMade)
{
    Listener heard(game->notifier());
    // With EachWrite the notice goes out at the write itself, so the listener has it before the
    // commit, and the commit adds none.
    WriteTransaction tx(game->writes(), game->file(FileId::Item), WriteTransaction::Notices::EachWrite);
    ASSERT_EQ(rename(3, "Shield"), status::Ok);
    EXPECT_EQ(heard.heard, (std::vector<Heard>{{FileId::Item, ChangeKind::Updated, key4(3), 3}}));
    EXPECT_EQ(tx.commit(), status::Ok);
    EXPECT_EQ(heard.heard.size(), 1u);
}

TEST_F(WriteTest, AFileCallRefusesToWrite)
{
    Listener heard(game->notifier());
    const Rows before = rows();
    ASSERT_EQ(fetch(1), status::Ok);
    DatFile& items = game->file(FileId::Item);
    // Flipping a byte makes the buffer differ from the stored row, so an update that slipped
    // through would show in the rows.
    items.buffer[40] ^= 0xFF;
    for (int operation : {op::Update, op::Delete, op::Insert})
        EXPECT_EQ(items.call(game->recordManager(), operation), status::InvalidOperation) << operation;
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(heard.heard.empty());
}

TEST_F(WriteTest, AnUpdateThatChangesNoByteIsNotMade)
{
    Listener heard(game->notifier());
    UndoHistory history(*game);
    RawFile other(path(FileId::Item));
    // SQLite's data_version changes for a connection when some other connection has committed. The
    // reading connection therefore stays open for the whole test, and even a write of identical
    // bytes would be noticed.
    const auto version = [&] { return other.column("PRAGMA data_version"); };
    const auto storage = RecordManager::storagePath(path(FileId::Item));
    const auto before = version();
    const auto modified = std::filesystem::last_write_time(storage);
    const Rows start = rows();

    // Fetched and written back as read: no call reaches the file.
    ASSERT_EQ(save(2, [](WorkingRecord&) {}), status::Ok);
    EXPECT_EQ(version(), before) << "another program saw a write";
    EXPECT_EQ(std::filesystem::last_write_time(storage), modified);
    EXPECT_TRUE(heard.heard.empty());
    EXPECT_EQ(history.undoSteps(), 0u);

    // One byte changed: one write, one notice, one step.
    ASSERT_EQ(save(2, [](WorkingRecord& r) { r.setInteger("Game Limit", 4); }), status::Ok);
    EXPECT_NE(version(), before);
    EXPECT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(history.undoSteps(), 1u);
    const Rows after = rows();
    ASSERT_EQ(after.size(), start.size());
    // Rows are in key order, so index 1 is item 2: that row must differ and the other three must
    // be equal.
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i] == start[i], i != 1) << "item " << i + 1;
}

TEST(ChangeNotifierTest, ListenerMayDropAnotherWhileANoticeIsDelivered)
{
    ChangeNotifier notifier;
    int secondCalls = 0;
    // Declared before the first listener so that its callback can reach it. That callback drops
    // the second subscription while the same notice is still going round, and the second listener
    // must not be called even for that one.
    ChangeNotifier::Subscription second;
    auto first = notifier.subscribe([&](const RecordChange&) { second.reset(); });
    second = notifier.subscribe([&](const RecordChange&) { ++secondCalls; });
    notifier.notify(RecordChange{});
    notifier.notify(RecordChange{});
    EXPECT_EQ(secondCalls, 0);

    // A subscription may outlive its notifier.
    auto orphan = std::make_unique<ChangeNotifier>();
    auto kept = orphan->subscribe([](const RecordChange&) {});
    // The notifier goes first; the subscription must notice, report itself inactive and cope with
    // being reset afterwards.
    orphan.reset();
    EXPECT_FALSE(kept.active());
    kept.reset();
}

TEST_F(WriteTest, BulkRunSendsOneNoticeForTheFile)
{
    Listener l(game->notifier());
    prompter.answerYes();
    // The run asks for confirmation, which is why a yes is queued first. However many items it
    // changes, one notice without key or number stands for them.
    ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
    EXPECT_EQ(l.heard, (std::vector<Heard>{{FileId::Item, ChangeKind::Many, {}, std::nullopt}}));
}

// --- undo and redo ----------------------------------------------------------

class UndoTest : public WriteTest {
  protected:
    void SetUp() override
    {
        WriteTest::SetUp();
        // Made after the base setup has inserted its four items, so those inserts are not steps
        // and each test starts with nothing to undo.
        history = std::make_unique<UndoHistory>(*game);
    }
    void TearDown() override
    {
        // The history was built on *game and so goes before the base class takes the fixture down.
        history.reset();
        WriteTest::TearDown();
    }
    std::unique_ptr<UndoHistory> history;
};

TEST_F(UndoTest, EachWriteIsUndoneAndRedoneByteForByte)
{
    struct Case {
        const char* name;
        std::function<void()> write;
        ChangeKind undoneKind; // what the undo did to the record it shows
        std::optional<std::int32_t> shownNumber;
    };
    // An undo is reported by its own effect: taking back an insert is Deleted and taking back a
    // delete is Inserted. A bulk run has no single record to show, hence Many and no number.
    const Case cases[] = {
        {"save",
         [this] {
             ASSERT_EQ(save(2,
                            [](WorkingRecord& r) {
                                r.setText("Name", "Renamed");
                                r.setInteger("Weight", 777);
                            }),
                       status::Ok);
         },
         ChangeKind::Updated, 2},
        {"insert", [this] { ASSERT_EQ(insertItem(9), status::Ok); }, ChangeKind::Deleted, 9},
        {"delete", [this] { ASSERT_EQ(removeItem(3), status::Ok); }, ChangeKind::Inserted, 3},
        {"bulk run",
         [this] {
             prompter.answerYes();
             ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
         },
         ChangeKind::Many, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows before = rows();
        c.write();
        const Rows after = rows();
        // Guards the rest of the case: if the write had changed nothing, finding the old rows
        // after the undo would prove nothing.
        ASSERT_NE(after, before);
        ASSERT_EQ(history->undoSteps(), 1u);

        const auto undone = history->undo();
        ASSERT_TRUE(undone);
        EXPECT_EQ(undone->kind, c.undoneKind);
        EXPECT_EQ(undone->number, c.shownNumber);
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(history->canUndo());

        ASSERT_TRUE(history->redo());
        EXPECT_EQ(rows(), after);
        ASSERT_TRUE(history->undo());
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(prompter.messages().empty() || std::string(c.name) == "bulk run");
        // The last undo leaves a step that could be redone; clearing it lets the next case start
        // from an empty history.
        history->clear();
        prompter.clear();
    }
}

TEST_F(UndoTest, StepsUndoNewestFirstAndANewWriteEndsRedo)
{
    const Rows start = rows();
    ASSERT_EQ(rename(1, "One"), status::Ok);
    const Rows first = rows();
    ASSERT_EQ(rename(1, "Uno"), status::Ok);
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(rows(), first);
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(rows(), start);
    EXPECT_FALSE(history->undo());

    // Both renames are undone at this point and one is redone. "Uno" is still waiting to be redone
    // when the rename of item 4 drops it.
    ASSERT_TRUE(history->redo());
    ASSERT_EQ(rename(4, "Four"), status::Ok);
    EXPECT_FALSE(history->canRedo());
    EXPECT_FALSE(history->redo());
}

TEST_F(UndoTest, SavesWithNothingTypedGoWithTheNextChange)
{
    const Rows start = rows();
    ASSERT_EQ(rename(1, "One"), status::Ok);
    const Rows first = rows();
    // Browsing lays item 2 out anew, then the person renames item 3.
    game->writes().markIncidental();
    ASSERT_EQ(rename(2, "Laid out"), status::Ok);
    ASSERT_EQ(rename(3, "Three"), status::Ok);
    // Three writes but two steps: "One" by itself, and "Laid out" joined with "Three". The mark
    // covers only the write that follows it, since the rename of item 3 counts as a real change.
    EXPECT_EQ(history->undoSteps(), 2u);

    const auto undone = history->undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->number, 3); // the record the person changed, not the one browsed
    EXPECT_EQ(rows(), first);
    ASSERT_TRUE(history->undo());
    EXPECT_EQ(rows(), start);

    // An incidental save after an undo keeps what can be redone; the next
    // undo takes it back together with the step below it.
    ASSERT_TRUE(history->redo());
    game->writes().markIncidental();
    ASSERT_EQ(rename(4, "Browsed"), status::Ok);
    EXPECT_TRUE(history->canRedo());
    // This undo puts item 4 back along with item 1, and reports item 1 because the marked save has
    // no step of its own.
    const auto again = history->undo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->number, 1);
    EXPECT_EQ(rows(), start);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(UndoTest, RefusedWhenAnotherProgramChangedTheRecord)
{
    const std::string tail = "\r\n\r\nNothing was written.";
    struct Case {
        const char* name;
        std::function<void()> write;
        std::function<void()> otherProgram;
        bool redo; // the step is undone first; the redo is refused
        std::string message;
    };
    // Replaces the single byte at offset 100 with 0x5A and keeps the row's length: the 100 bytes
    // before it and everything from the 102nd on stay. One differing byte is enough for a refusal.
    auto changeRow = [this](std::int32_t number) {
        return [this, number] {
            RawFile(path(FileId::Item))
                .exec("UPDATE data_t SET data = substr(data, 1, 100) || x'5A' || substr(data, 102) WHERE "
                      "key_0 = " +
                      std::to_string(number));
        };
    };
    const Case cases[] = {
        {"changed after a save", [this] { ASSERT_EQ(rename(1, "Sword"), status::Ok); }, changeRow(1), false,
         "Cannot undo: Item 1 has been changed by another program since." + tail},
        {"deleted after an insert", [this] { ASSERT_EQ(insertItem(9), status::Ok); },
         [this] { RawFile(path(FileId::Item)).exec("DELETE FROM data_t WHERE key_0 = 9"); }, false,
         "Cannot undo: Item 9 has been deleted by another program since." + tail},
        {"added again after a delete", [this] { ASSERT_EQ(removeItem(2), status::Ok); },
         [this] {
             // Another program's own connection through the record manager.
             RecordManager other;
             // The open reads the path from the key area, and the item number goes into the first
             // four bytes of the row. The insert does not pass through the game's writes(), so the
             // history is not told of it.
             DatFile f(fileDef(FileId::Item));
             const std::string p = path(FileId::Item);
             std::memcpy(f.keyArea.data(), p.data(), p.size());
             ASSERT_EQ(f.call(other, op::Open), status::Ok);
             const std::int32_t two = 2;
             std::memcpy(f.buffer.data(), &two, 4);
             ASSERT_EQ(gvt::test::writeUnannounced(other, f, op::Insert), status::Ok);
             f.call(other, op::Close);
         },
         false, "Cannot undo: Item 2 has been added by another program since." + tail},
        {"one record of a bulk run changed",
         [this] {
             // Only item 3 is touched afterwards, yet the undo of the whole run is refused: a step
             // is taken back entirely or not at all.
             prompter.answerYes();
             ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
         },
         changeRow(3), false, "Cannot undo: Item 3 has been changed by another program since." + tail},
        {"changed after an undo", [this] { ASSERT_EQ(rename(4, "Helm"), status::Ok); }, changeRow(4), true,
         "Cannot redo: Item 4 has been changed by another program since." + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history->clear();
        c.write();
        if (c.redo) {
            ASSERT_TRUE(history->undo());
        }
        c.otherProgram();
        prompter.clear();
        // Taken after the other program's change, so the comparison shows that the refusal left
        // that change alone as well.
        const Rows before = rows();

        EXPECT_FALSE(c.redo ? history->redo() : history->undo());
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(rows(), before) << "nothing written";
        EXPECT_TRUE(c.redo ? history->canRedo() : history->canUndo()) << "the step is kept";
    }
}

TEST_F(UndoTest, RefusedWhileAnotherProgramHoldsTheFile)
{
    ASSERT_EQ(rename(1, "Sword"), status::Ok);
    const Rows before = rows();
    sqlite3* other = nullptr;
    sqlite3_open(RecordManager::storagePath(path(FileId::Item)).c_str(), &other);
    // An exclusive transaction locks the file; the short busy timeout makes the undo give up soon
    // instead of waiting long for the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    game->recordManager().setBusyTimeout(20);

    EXPECT_FALSE(history->undo());
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Cannot undo: the Item file could not be written.\r\n\r\nFile In Use "
                                       "(85)\r\n\r\nNothing was written."});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(history->undo()) << "and goes through once the file is free";
}

TEST_F(UndoTest, HistoryEndsWhenTheGameIsOpenedAgain)
{
    ASSERT_EQ(rename(1, "Sword"), status::Ok);
    ASSERT_TRUE(history->canUndo());
    game->closeAll();
    EXPECT_FALSE(history->canUndo());
    ASSERT_TRUE(game->openAll());
    ASSERT_EQ(rename(1, "Axe"), status::Ok);
    ASSERT_TRUE(history->undo());
    // Opening again without closing first ends the history too: the undone "Axe" can no longer be
    // redone.
    game->openAll();
    EXPECT_FALSE(history->canRedo());
}

TEST_F(UndoTest, OldestStepsAreDroppedBeyondTheMemoryBound)
{
    ASSERT_EQ(rename(1, "a"), status::Ok);
    // One rename is measured to size the bound: room for three and a half steps, so the last of
    // the four renames below pushes out the first.
    const std::size_t step = history->bytes();
    history.reset();
    history = std::make_unique<UndoHistory>(*game, 3 * step + step / 2);
    const Rows start = rows();
    for (std::int32_t n : {1, 2, 3, 4})
        ASSERT_EQ(rename(n, "Renamed"), status::Ok);
    EXPECT_EQ(history->undoSteps(), 3u);
    EXPECT_LE(history->bytes(), 3 * step + step / 2);
    while (history->undo()) {
    }
    const Rows end = rows();
    EXPECT_NE(end[0], start[0]) << "the oldest step was dropped";
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(end[i], start[i]);

    // A run larger than the bound is not kept, nor anything before it.
    ASSERT_EQ(rename(1, "b"), status::Ok);
    history.reset();
    // The rename of item 2 fits in this bound, but the run after it does not. The earlier step
    // goes as well, which leaves nothing to undo and no bytes counted.
    history = std::make_unique<UndoHistory>(*game, 2 * step);
    ASSERT_EQ(rename(2, "c"), status::Ok);
    prompter.answerYes();
    ASSERT_TRUE(runNoLimitedItems(*game, prompter, hooks));
    EXPECT_FALSE(history->canUndo());
    EXPECT_EQ(history->bytes(), 0u);
}

} // namespace
