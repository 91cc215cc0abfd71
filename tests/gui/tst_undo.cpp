/*
 * Drives the item and message editors through their widgets and checks undo, redo and failed saves
 * in two places: the row stored on disk and the values on screen. storedRow() reads through a
 * separate SQLite connection, so the tests compare committed bytes and not the program's own
 * buffers. ItemWindow gives a test a game with the item editor open, and WriterHolding takes the
 * write lock that makes a save fail. The undo tests capture the original row first, then type and
 * save, undo, compare both places, and last try a redo.
 */
#include "core/editing/undohistory.h"
#include "core/game/recordchange.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <sqlite3.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <cstring>
#include <vector>

using namespace gvt;
using gvt::test::TestGame;

namespace {

using Row = std::vector<std::uint8_t>;

// A record's stored row (an item's unless the file says otherwise), read
// through a connection of its own, as another program would see it.
Row storedRow(TestGame& t, std::int32_t number, const char* suffix = "item2.dat")
{
    sqlite3* db = nullptr;
    const std::string file =
        RecordManager::storagePath(t.demoFolder() + "w" + t.game().callLetters() + suffix);
    // Opened read-only, so looking at a row can neither create the file nor take a write lock that
    // would disturb the save under test.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM data_t WHERE key_0 = ?", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, number);
    Row row;
    // A number with no stored row leaves the result empty.
    if (sqlite3_step(s) == SQLITE_ROW) {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
        // SQLite owns the blob and frees it with the statement, so the bytes are copied out before
        // the finalize.
        row.assign(p, p + sqlite3_column_bytes(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return row;
}

// Decodes the row with the item layout. fromRow() gets a bare pointer and no length, so the row
// must be a complete item row, not the empty one storedRow() gives for an unknown number.
std::int32_t weight(const Row& row)
{
    WorkingRecord r(layoutOf(RecordKind::Item));
    r.fromRow(row.data());
    return r.integer("Weight");
}

// Another program in the middle of a write on the item file: reads go on,
// writes wait and fail.
class WriterHolding {
  public:
    explicit WriterHolding(TestGame& t)
    {
        const std::string file =
            RecordManager::storagePath(t.demoFolder() + "w" + t.game().callLetters() + "item2.dat");
        sqlite3_open(file.c_str(), &m_db);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write
        // statement, and since none follows here, nothing would be held.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriterHolding()
    {
        // Ends the transaction without a change to the file and lets other writers in again.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // A copy would roll back and close the same connection a second time.
    WriterHolding(const WriterHolding&) = delete;
    WriterHolding& operator=(const WriterHolding&) = delete;

  private:
    sqlite3* m_db = nullptr;
};

struct ItemWindow {
    TestGame t;
    QWidget* w = nullptr;

    ItemWindow()
    {
        MainWindow& mw = t.mainWindow();
        mw.activateWindow();
        w = mw.openWindow(QStringLiteral("frmItem"));
        // Drops whatever was reported while the window opened, so later checks of messages() see
        // only what the test itself caused.
        t.prompter().clear();
    }
    QLineEdit* box(const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QListWidget* list() { return w->findChild<QListWidget*>(QStringLiteral("lstDatabase")); }
    QAction* action(const char* name)
    {
        return t.mainWindow().findChild<QAction*>(QString::fromLatin1(name));
    }
    // Replaces the box's text by key events: with everything selected, the first key overwrites
    // the old value. setText() would not do, because it clears the undo history of a QLineEdit.
    void type(const char* name, const QString& text)
    {
        QLineEdit* b = box(name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    // A mouse click on a list entry, as a person selects it.
    void clickEntry(int row)
    {
        QListWidget* l = list();
        // The click position is in viewport coordinates, so an entry scrolled out of view would be
        // missed.
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QCoreApplication::processEvents();
    }
    // Selection and current row are separate states in a list widget and can disagree, so the
    // tests check this beside currentRow().
    QList<int> highlighted()
    {
        QList<int> rows;
        for (QListWidgetItem* i : list()->selectedItems())
            rows << list()->row(i);
        return rows;
    }
};

} // namespace

class TstUndo : public QObject {
    Q_OBJECT
  private slots:
    void editUndoAfterASaveRestoresTheFileAndTheShownValue();
    void ctrlZInATextBoxUndoesTypingFirst();
    void aSequentialEditorShowsTheRestoredRecord();
    // Qt Test runs the _data slot first and then the test of the same name once for every row it
    // added.
    void aFailedSaveKeepsTheListOnTheShownItem_data();
    void aFailedSaveKeepsTheListOnTheShownItem();
};

void TstUndo::editUndoAfterASaveRestoresTheFileAndTheShownValue()
{
    ItemWindow e;
    QVector<RecordChange> shownByHook;
    // Collects the records the window is told to show. The later size of 1 means that the undo
    // reported one change and the save before it none.
    e.t.mainWindow().setShowRecordHook([&](const RecordChange& c) { shownByHook << c; });
    const Row original = storedRow(e.t, 1);
    QVERIFY(!e.action("mnuUndo")->isEnabled());

    e.type("txtWeight", QStringLiteral("555"));
    e.w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    const Row saved = storedRow(e.t, 1);
    QCOMPARE(weight(saved), 555);
    QVERIFY(e.action("mnuUndo")->isEnabled());

    e.action("mnuUndo")->trigger();
    // The file must be back as soon as trigger() returns, so it is compared at once. The box may
    // follow through the event loop, so its check retries.
    QCOMPARE(storedRow(e.t, 1), original);
    QTRY_COMPARE(e.box("txtWeight")->text(), QString::number(weight(original)));
    QCOMPARE(e.box("txtNumber")->text(), QStringLiteral("1"));
    QCOMPARE(shownByHook.size(), 1);
    QCOMPARE(shownByHook[0].file, FileId::Item);
    QCOMPARE(shownByHook[0].number, std::optional<std::int32_t>(1));
    QVERIFY(e.t.prompter().messages().empty());
    QVERIFY(!e.action("mnuUndo")->isEnabled());
    QVERIFY(e.action("mnuRedo")->isEnabled());

    e.action("mnuRedo")->trigger();
    QCOMPARE(storedRow(e.t, 1), saved);
    QTRY_COMPARE(e.box("txtWeight")->text(), QStringLiteral("555"));
    GVT_VERIFY_SCREENSHOT(e.t.mainWindow(), QStringLiteral("undo-after-redo"));
}

void TstUndo::ctrlZInATextBoxUndoesTypingFirst()
{
    ItemWindow e;
    MainWindow& mw = e.t.mainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mw));
    const Row original = storedRow(e.t, 1);
    e.type("txtWeight", QStringLiteral("555"));
    e.w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    const Row saved = storedRow(e.t, 1);

    QLineEdit* name = e.box("txtName");
    const QString shownName = name->text();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    // Puts the cursor at the end with nothing selected, so the X is appended and replaces nothing.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("X"));
    QCOMPARE(name->text(), shownName + QStringLiteral("X"));

    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(name->text(), shownName);
    QCOMPARE(storedRow(e.t, 1), saved); // the box's own undo writes nothing

    // Nothing left to undo in the box: the key reaches Edit > Undo.
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(storedRow(e.t, 1), original);
    QTRY_COMPARE(e.box("txtWeight")->text(), QString::number(weight(original)));

    // Focus is set again so that the key starts from this box whatever the refresh did.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(storedRow(e.t, 1), saved);
    QTRY_COMPARE(e.box("txtWeight")->text(), QStringLiteral("555"));
    QVERIFY(e.t.prompter().messages().empty());
}

void TstUndo::aSequentialEditorShowsTheRestoredRecord()
{
    TestGame t;
    QWidget* w = t.mainWindow().openWindow(QStringLiteral("frmMessage"));
    QVERIFY(w);
    auto* line = w->findChild<QLineEdit*>(QStringLiteral("txtMessageLine1"));
    const QString shownBefore = line->text();
    const Row original = storedRow(t, 1, "msg2.dat");
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, QStringLiteral("Undone soon"));
    w->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QVERIFY(storedRow(t, 1, "msg2.dat") != original);

    t.mainWindow().findChild<QAction*>(QStringLiteral("mnuUndo"))->trigger();

    QCOMPARE(storedRow(t, 1, "msg2.dat"), original);
    QTRY_COMPARE(line->text(), shownBefore);
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("1"));

    // Typed values are saved first, as by any move, never shown over; being
    // a new write, the save ends the redo.
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("!"));
    t.mainWindow().findChild<QAction*>(QStringLiteral("mnuRedo"))->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(line->text(), shownBefore + QStringLiteral("!"));
    const Row typed = storedRow(t, 1, "msg2.dat");
    // The first line's text starts 4 bytes into the row. One character more than the old text is
    // compared, to take in the added "!": a line of 10 characters compares 11 bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(typed.data()) + 4, shownBefore.size() + 1),
             (shownBefore + QStringLiteral("!")).toLatin1());
    QVERIFY(!t.mainWindow().undoHistory().canRedo());
}

void TstUndo::aFailedSaveKeepsTheListOnTheShownItem_data()
{
    QTest::addColumn<bool>("fileHeld");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // 777 is stored without trouble when the file is free, so this row fails through the lock
    // alone. The overflow row fails on its value with the file free.
    QTest::newRow("file held by another writer")
        << true << QStringLiteral("777") << QStringLiteral("SaveRecord, BUPDATE: File In Use (85)");
    QTest::newRow("overflow") << false << QStringLiteral("99999")
                              << QStringLiteral("Error 6, Overflow -- One of your values is too large");
}

void TstUndo::aFailedSaveKeepsTheListOnTheShownItem()
{
    QFETCH(bool, fileHeld);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ItemWindow e;
    // Keeps the wait for the held file short before the save gives up.
    e.t.game().recordManager().setBusyTimeout(20);
    const Row before = storedRow(e.t, 1);
    e.type("txtWeight", typed);
    {
        // Stays null in the overflow row. Otherwise the lock lasts to the end of this block, also
        // when a failed check returns early.
        std::unique_ptr<WriterHolding> other;
        if (fileHeld)
            other = std::make_unique<WriterHolding>(e.t);
        // Leaving item 1 saves it first. As that save fails, the list has to come back to row 0
        // with the typed value still in the box.
        e.clickEntry(1);
        QCOMPARE(e.t.prompter().messages(), std::vector<std::string>{message.toStdString()});
        QCOMPARE(e.list()->currentRow(), 0);
        QCOMPARE(e.highlighted(), QList<int>{0});
        QCOMPARE(e.box("txtNumber")->text(), QStringLiteral("1"));
        QCOMPARE(e.box("txtWeight")->text(), typed);
        GVT_VERIFY_SCREENSHOT(*e.w, fileHeld ? QStringLiteral("failed-save-held")
                                             : QStringLiteral("failed-save-overflow"));

        e.t.prompter().clear();
        // Insert has to stop at the same failing save, before it asks for any input.
        e.w->findChild<QPushButton*>(QStringLiteral("cmdInsert"))->click();
        QVERIFY(e.t.prompter().texts(ScriptedPrompter::Kind::Input).empty());
        QCOMPARE(e.box("txtWeight")->text(), typed);
    }
    QCOMPARE(storedRow(e.t, 1), before);
}

GVT_WINDOW_TEST(TstUndo)
#include "tst_undo.moc"
