/*
 * Runs the tools that work on whole game files from their menu actions and checks the questions,
 * the progress display, the state of the main window and the files afterwards. Some tests use
 * TestGame with its scripted prompter; those about the real progress window use a GuiPrompter
 * subclass with a WindowWorld, where a timer clicks the message boxes because the menu action does
 * not return until the tool is done. Helpers read the records before and after a run to tell what
 * changed.
 */
#include "core/base/codecs.h"
#include "core/demo/demoworld.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "gui/registerwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/progresswindow.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <vector>

#include <sqlite3.h>

using namespace gvt;

namespace {

// Records every switch of a widget between enabled and disabled.
class EnabledWatch : public QObject {
  public:
    // The watch sees only what happens after this point, so it is created once the windows are set
    // up. Qt drops the event filter by itself when the watch is destroyed.
    explicit EnabledWatch(QWidget& widget) : m_widget(widget) { widget.installEventFilter(this); }
    QList<bool> changes;

  protected:
    // Qt sends EnabledChange after the switch, so isEnabled() already gives the new state.
    // Returning false lets the event go on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && event->type() == QEvent::EnabledChange)
            changes.append(m_widget.isEnabled());
        return false;
    }

  private:
    QWidget& m_widget;
};

// Experience of every monster, by number, as the file holds it.
std::map<std::int32_t, double> monsterExperience(Game& game)
{
    // Each step decodes the buffer into the game's one Monster record, so the values are taken out
    // before the next call.
    std::map<std::int32_t, double> out;
    DatFile& f = game.file(FileId::Monster);
    WorkingRecord& rec = game.record(RecordKind::Monster);
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext)) {
        game.rowToRecord(FileId::Monster);
        out[rec.integer("Number")] = u32Read(rec.integer("Experience"));
    }
    return out;
}

// Every stored row of a file, in key order.
std::vector<std::vector<std::uint8_t>> allRows(Game& game, FileId id)
{
    // Takes the whole buffer for each record, so a change in any field shows in a comparison.
    std::vector<std::vector<std::uint8_t>> out;
    DatFile& f = game.file(id);
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext))
        out.emplace_back(f.buffer.begin(), f.buffer.end());
    return out;
}

// A window standing in for the Monster editor, so the test sees it closed.
void registerStandInMonsterEditor(MainWindow& mw)
{
    // A bare QWidget has no edits to save, so nothing can hold up its closing. Register it before
    // opening frmMonster.
    mw.registerWindow(QStringLiteral("frmMonster"), [](Game&, WindowHost&) { return new QWidget; });
}

// The window program's prompter, which stops once while the progress
// window shows a count, so a test can look at the screen mid-run.
class LookingPrompter : public GuiPrompter {
  public:
    // Code to run once mid-run; left empty, the prompter behaves like its base class.
    std::function<void()> look;
    // Compared as text with the count label, so it must be a count that the run really shows.
    QString lookAtCount = QStringLiteral("10");

    void processEvents() override
    {
        // The base class goes first, so that pending events are handled before the test looks at
        // the window.
        GuiPrompter::processEvents();
        ProgressWindow* progress = progressWindow();
        if (!look || !progress)
            return;
        auto* count = progress->findChild<QLabel*>(QStringLiteral("Panel2"));
        if (count && count->text() == lookAtCount) {
            // Taken out and cleared before the call: the look may itself process events, for a
            // screenshot say, and would otherwise start again from here.
            auto once = std::move(look);
            // A moved-from std::function need not be empty, so it is emptied explicitly.
            look = nullptr;
            once();
        }
    }
};

// A demo world in a folder of its own, opened in a main window through a
// window prompter, as at start-up; closed again at the end.
struct WindowWorld {
    // Members are set up in the order they are declared below, not as listed here. Writing the
    // demo needs folder and error, the game needs settings and the main window needs the game, so
    // that order must stay.
    explicit WindowWorld(GuiPrompter& prompter)
        : written(writeDemoWorld(folder + "demo", DemoOptions{}, &error)),
          settings(folder + "settings.ini", folder, folder + "demo/"), game(settings, prompter),
          mw(game, prompter)
    {
        settings.createDefaults();
        // Set before start-up, so that the prompter has its host by the time the first window or
        // message may appear.
        prompter.setHost(mw.mdiArea());
        registerAllWindows(mw);
        mw.resize(900, 650);
        // If the demo could not be written nothing is opened; tests check error first.
        if (written)
            mw.startUp();
    }
    // Runs before the members are destroyed, so the files are closed by the time the temporary
    // folder is removed.
    ~WindowWorld() { game.closeAll(); }

    // Declared first and so destroyed last: the folder outlives the settings, the game and the
    // window.
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString() + "/";
    std::string error;
    bool written;
    Settings settings;
    Game game;
    MainWindow mw;
};

} // namespace

class TstBulkTools : public QObject {
    Q_OBJECT
  private slots:
    void divideThroughTheMenu();
    void decliningLeavesTheMainWindowAlone();
    void progressWindowWhileTheToolRuns();
    void runsStopWhileAnEditorKeepsEditsItCouldNotSave();
    void progressShowsAtIntervalsAndEndsOnTheLastCount();
    void deepCheckShowsTheReportAndWritesNothing();
};

// Follows one complete run: questions, progress, closing of the editor, the lock on the main
// window and the new values in the file.
void TstBulkTools::divideThroughTheMenu()
{
    test::TestGame t;
    MainWindow& mw = t.mainWindow();
    registerStandInMonsterEditor(mw);
    QVERIFY(mw.openWindow(QStringLiteral("frmMonster")));
    const auto before = monsterExperience(t.game());
    QVERIFY(!before.empty());
    EnabledWatch watch(mw);
    ScriptedPrompter& prompter = t.prompter();
    prompter.clear();

    auto* action = mw.findChild<QAction*>(QStringLiteral("mnuDivideExp"));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QCOMPARE(action->text(), QStringLiteral("&Divide All Exp"));
    // The divisor is asked for first and the confirmation second; both answers are queued before
    // trigger(), which runs the tool to its end.
    prompter.answerInput("2");
    prompter.answerYes();
    action->trigger();

    const auto inputs = prompter.texts(ScriptedPrompter::Kind::Input);
    QCOMPARE(inputs.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(inputs[0]),
             QStringLiteral("Divide monster exp by how many times (2-20)?\r\n(Minimum exp will be 1)"));
    QCOMPARE(prompter.texts(ScriptedPrompter::Kind::Question),
             std::vector<std::string>{"Are you sure you want to DIVIDE monster EXP by 2?"});
    QCOMPARE(prompter.progress.openCount, 1);
    QCOMPARE(QString::fromStdString(prompter.progress.caption), QStringLiteral("Dividing Monster EXP"));
    QCOMPARE(QString::fromStdString(prompter.progress.label), QStringLiteral("Dividing Monster EXP ..."));
    QCOMPARE(QString::fromStdString(prompter.progress.panels[1]), QStringLiteral("wccknms2.dat"));
    // The recorded value stays readable after the progress display has closed, so a full bar and a
    // closed display can both be checked.
    QCOMPARE(prompter.progress.value, 100);
    QVERIFY(!prompter.progress.open);
    QCOMPARE(prompter.messages(), std::vector<std::string>{"Monster experience successfully divided by 2"});

    // The editor was closed first; the main window was off for the run and is on again.
    QVERIFY(!mw.window(QStringLiteral("frmMonster")));
    // Exactly one switch off and one on, so the window was not released halfway.
    QCOMPARE(watch.changes, (QList<bool>{false, true}));
    QVERIFY(mw.isEnabled());

    const auto after = monsterExperience(t.game());
    QCOMPARE(after.size(), before.size());
    // Half of the old value, with halves going to the even neighbour and 1 as the least: 7 gives
    // 3.5 and so 4, 5 gives 2.5 and so 2, and 1 gives 0.5, which rounds to 0 and is raised to 1.
    for (const auto& [number, exp] : before)
        QCOMPARE(after.at(number), std::max(1.0, roundHalfEven(exp / 2)));
}

// The question has to come before any other step: after No the editor is still open, the main
// window was never switched off and no progress was shown.
void TstBulkTools::decliningLeavesTheMainWindowAlone()
{
    test::TestGame t;
    MainWindow& mw = t.mainWindow();
    registerStandInMonsterEditor(mw);
    QVERIFY(mw.openWindow(QStringLiteral("frmMonster")));
    EnabledWatch watch(mw);
    t.prompter().clear();
    t.prompter().answerNo();
    mw.findChild<QAction*>(QStringLiteral("mnuResetMonsterKills"))->trigger();
    QCOMPARE(t.prompter().texts(ScriptedPrompter::Kind::Question),
             std::vector<std::string>{"Are you sure you want to reset the monster's Last killed times?"});
    QVERIFY(mw.window(QStringLiteral("frmMonster")));
    QVERIFY(watch.changes.isEmpty());
    QCOMPARE(t.prompter().progress.openCount, 0);
}

void TstBulkTools::progressWindowWhileTheToolRuns()
{
    // Declared before the world, which holds on to it, and so destroyed after it.
    LookingPrompter prompter;
    WindowWorld world(prompter);
    QVERIFY2(world.error.empty(), world.error.c_str());
    Game& game = world.game;
    MainWindow& mw = world.mw;
    QVERIFY(game.isOpen(FileId::Item));

    // Answers the boxes as a user would: Yes to the question, OK to the end message.
    QStringList boxes;
    QTimer answer;
    // trigger() blocks in the message boxes' own event loops, but timers still fire there, so this
    // timer does the clicking.
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box is up yet, or something else is modal; the next tick tries again.
        if (!box)
            return;
        boxes << box->text();
        // button() gives null for a button the box lacks, so the question gets its Yes and the end
        // message its OK.
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
    answer.start();

    bool looked = false;
    // Looks at the first item, a count that comes up however many items the demo holds.
    prompter.lookAtCount = QStringLiteral("1");
    prompter.look = [&] {
        // Set before any check: a failing QVERIFY leaves just this lambda, and the test can still
        // tell that the look took place.
        looked = true;
        ProgressWindow* progress = prompter.progressWindow();
        QVERIFY(progress->isVisible());
        // The progress window sits inside the main window, which is disabled, so its caption would
        // turn grey unless its palette prevents that.
        QVERIFY(mw.isAncestorOf(progress));
        QVERIFY(!mw.isEnabled());
        QCOMPARE(progress->windowTitle(), QStringLiteral("Removing Limits on Items"));
        auto* caption = progress->findChild<QLabel*>(QStringLiteral("lblCaption"));
        QCOMPARE(caption->text(), QStringLiteral("Removing Limits on Items..."));
        // Read while the main window is off, it is not greyed out with it.
        QCOMPARE(caption->palette().color(caption->palette().currentColorGroup(), QPalette::WindowText),
                 caption->palette().color(QPalette::Active, QPalette::WindowText));
        QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("Panel1"))->text(),
                 QStringLiteral("wccitem2.dat"));
        QCOMPARE(progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value(), 1);
        GVT_VERIFY_SCREENSHOT(mw, QStringLiteral("bulktools-progress"));
    };
    // Returns after the end message has been answered, so the checks below see the finished run.
    mw.findChild<QAction*>(QStringLiteral("mnuNoLimited"))->trigger();
    answer.stop();

    QVERIFY(looked);
    QCOMPARE(boxes,
             (QStringList{QStringLiteral("Are you sure you want to remove the game limits from all items?"),
                          QStringLiteral("Only the items listed in the general help are now limited.")}));
    QVERIFY(!prompter.progressWindow());
    QVERIFY(mw.isEnabled());
}

// An editor that cannot save its edits refuses to close, and the tool then has to stop before it
// touches a record or a file.
void TstBulkTools::runsStopWhileAnEditorKeepsEditsItCouldNotSave()
{
    const std::string overflow = "Error 6, Overflow -- One of your values is too large";
    test::TestGame t;
    MainWindow& mw = t.mainWindow();
    ScriptedPrompter& prompter = t.prompter();
    QWidget* editor = mw.openWindow(QStringLiteral("frmItem"));
    QVERIFY(editor);
    auto* weight = editor->findChild<QLineEdit*>(QStringLiteral("txtWeight"));
    weight->selectAll();
    // A weight the editor refuses to save, whereas the 7 typed further down is accepted.
    QTest::keyClicks(weight, QStringLiteral("40000"));
    const auto items = allRows(t.game(), FileId::Item);
    namespace fs = std::filesystem;
    // Sorted, because a directory iterator gives its entries in no fixed order.
    auto folderFiles = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(t.demoFolder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto files = folderFiles();
    // storagePath gives the name of the file really on disk for a .dat name. It must not exist
    // yet, or finding it at the end would prove nothing.
    const std::string update = RecordManager::storagePath(t.demoFolder() + "wccupda2.dat");
    QVERIFY(!fs::exists(update));

    // The update tool creates a file of its own, so the folder listing is compared as well as the
    // item rows.
    for (const char* tool : {"mnuNoLimited", "mnuNoLevelRestrictions", "mnuCompileUpdate"}) {
        prompter.clear();
        prompter.answerYes();
        mw.findChild<QAction*>(QString::fromLatin1(tool))->trigger();
        // The editor said why it stayed open; the run did not start.
        QCOMPARE(prompter.messages(), std::vector<std::string>{overflow});
        QCOMPARE(prompter.progress.openCount, 0);
        QVERIFY(mw.window(QStringLiteral("frmItem")));
        QCOMPARE(weight->text(), QStringLiteral("40000"));
        QVERIFY(mw.isEnabled());
        QVERIFY(allRows(t.game(), FileId::Item) == items);
        QCOMPARE(folderFiles(), files);
    }

    // Put right, the editor saves and closes and the run goes ahead.
    weight->selectAll();
    QTest::keyClicks(weight, QStringLiteral("7"));
    prompter.clear();
    prompter.answerYes();
    // The same action as in the last round above; just the weight has changed since.
    mw.findChild<QAction*>(QStringLiteral("mnuCompileUpdate"))->trigger();
    QVERIFY(!mw.window(QStringLiteral("frmItem")));
    QCOMPARE(prompter.messages(), std::vector<std::string>{"Update file compiled successfully."});
    QVERIFY(fs::exists(update));
}

// Counts the turns of the event loop while a run shows its progress.
class CountingPrompter : public GuiPrompter {
  public:
    int turns = 0;
    bool counting = false;
    CountingPrompter()
    {
        // A zero interval fires once each time the event loop has dealt with its pending events,
        // so the ticks count the turns.
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (counting)
                ++turns;
        });
        m_tick.start();
    }
    // Answers without a box, which leaves the end message as the one thing the timer in the test
    // must click.
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return true; }
    void progressOpen(const std::string& caption, const std::string& label) override
    {
        // Counting starts once the window is open, so turns spent on opening it are left out.
        GuiPrompter::progressOpen(caption, label);
        counting = true;
    }
    void message(const std::string& text, MessageIcon icon, const std::string& title) override
    {
        // Stopped before the box opens: its own event loop would add turns that have nothing to do
        // with the run.
        counting = false;
        messages.push_back(text);
        GuiPrompter::message(text, icon, title);
    }
    std::vector<std::string> messages;

  private:
    QTimer m_tick;
};

// Handling events after each item would slow a long run, so the display may be refreshed only now
// and then, yet it must end on the final state.
void TstBulkTools::progressShowsAtIntervalsAndEndsOnTheLastCount()
{
    CountingPrompter prompter;
    WindowWorld world(prompter);
    QVERIFY2(world.error.empty(), world.error.c_str());
    Game& game = world.game;
    MainWindow& mw = world.mw;
    const auto items = static_cast<int>(allRows(game, FileId::Item).size());
    // Keeps the limit at the end meaningful: 20 items allow at most 4 turns, since turns must stay
    // below 20 / 4 = 5.
    QVERIFY(items >= 20);

    // The end message is answered once seen, with the progress window behind it.
    QString panelAtEnd;
    // Stays at -1 if no progress window was there when the box came up, which then fails the check
    // for 100.
    int valueAtEnd = -1;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Read before OK is clicked, while the progress window is still behind the box.
        if (ProgressWindow* p = prompter.progressWindow()) {
            panelAtEnd = p->findChild<QLabel*>(QStringLiteral("Panel2"))->text();
            valueAtEnd = p->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value();
        }
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    mw.findChild<QAction*>(QStringLiteral("mnuNoLimited"))->trigger();
    answer.stop();
    QCOMPARE(prompter.messages,
             std::vector<std::string>{"Only the items listed in the general help are now limited."});
    // The last count and a full bar show when the run ends, though the
    // window was painted only now and then on the way.
    QCOMPARE(panelAtEnd, QString::number(items + 1));
    // The panel checked above ends one past the number of items: 20 items would show 21.
    QCOMPARE(valueAtEnd, 100);
    QVERIFY2(prompter.turns < items / 4,
             qPrintable(QStringLiteral("%1 turns for %2 items").arg(prompter.turns).arg(items)));
}

// Checks an intact game, then one damaged record, and compares the damaged file's bytes to show
// that the check leaves it as it was.
void TstBulkTools::deepCheckShowsTheReportAndWritesNothing()
{
    test::TestGame t;
    MainWindow& mw = t.mainWindow();
    auto* action = mw.findChild<QAction*>(QStringLiteral("mnuDeepCheck"));
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    QCOMPARE(action->text(), QStringLiteral("Check Game &Files"));

    // Triggers the check and gives the one visible report, or null if there is none or more than
    // one. Closed reports that still exist are passed over.
    auto report = [&]() -> QDialog* {
        action->trigger();
        QList<QDialog*> shown;
        for (QDialog* d : mw.findChildren<QDialog*>(QStringLiteral("frmDeepCheck")))
            if (d->isVisible())
                shown << d;
        return shown.size() == 1 ? shown.front() : nullptr;
    };
    QDialog* intact = report();
    QVERIFY(intact);
    QCOMPARE(intact->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
             QStringLiteral("No problems found in the game files."));
    GVT_VERIFY_SCREENSHOT(*intact, QStringLiteral("deepcheck-intact"));
    intact->close();
    // The test runs no event loop here, so deletions queued by closing are carried out by hand.
    // The pointer must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const std::string monsters = RecordManager::storagePath(t.demoFolder() + "wccknms2.dat");
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(monsters.c_str(), &db), SQLITE_OK);
    // Cuts the record with id 2 down to its first 100 bytes, which gives the check exactly one
    // problem to find.
    QCOMPARE(sqlite3_exec(db, "UPDATE data_t SET data = substr(data, 1, 100) WHERE id = 2", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    // Closed before the file is read as plain bytes, so the copy holds the finished damage.
    sqlite3_close(db);
    QFile file(QString::fromStdString(monsters));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QDialog* damaged = report();
    QVERIFY(damaged);
    QCOMPARE(damaged->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
             QStringLiteral("1 problem found in the game files:"));
    // The report names the storage file, the position, the length found and the 756 bytes
    // expected.
    QCOMPARE(
        damaged->findChild<QPlainTextEdit*>(QStringLiteral("txtReport"))->toPlainText(),
        QString::fromStdString(monsters) +
            QStringLiteral(": record at position 2: the record is 100 bytes long; the file's records are "
                           "756 bytes"));
    GVT_VERIFY_SCREENSHOT(*damaged, QStringLiteral("deepcheck-damaged"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte the same as before the check: it reported the damage without repairing it.
    QVERIFY(file.readAll() == before);
    damaged->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Settings that name another game since it was opened (recreated, say)
    // do not change which files are checked.
    t.settings().write("Settings", "WGPath", t.folder());
    QDialog* again = report();
    QVERIFY(again);
    QCOMPARE(again->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
             QStringLiteral("1 problem found in the game files:"));
    again->close();
}

// Lets this class be started by the file's base name in a process of its own.
GVT_WINDOW_TEST(TstBulkTools)
#include "tst_bulktools.moc"
