// Opening a game whose message file exists only as a legacy ".DAT": the open
// sequence converts it, a large file behind the progress window.
#include "core/demo/demoworld.h"
#include "core/game/game.h"
#include "core/game/gamefilekeys.h"
#include "core/settings/settings.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/progresswindow.h"
#include "support/legacydatwriter.h"
#include "support/recordrows.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

using namespace gvt;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Files above this size convert behind the progress window.
constexpr std::uintmax_t ProgressFrom = 2u << 20;

// Puts the game's message file in the legacy format: its own records, then
// `extra` made-up messages numbered from 100000, as wccmsg2.dat, and the game
// file removed. Returns the file's bytes.
std::string messagesAsDat(const std::string& gameFolder, int extra)
{
    const fs::path db = fs::path(gameFolder) / "WCCMSG2.DB";
    // The legacy layout takes its record length and key segments from the program's own
    // definitions for the Message file. Only the version and the page length are fixed here, and
    // the test that cuts the file short relies on the same 4096-byte pages.
    test::LegacyDatLayout s;
    s.version = 6;
    s.pageLength = 4096;
    s.recordLength = gameFileRecordLength(FileId::Message);
    s.segments = gameFileKey(FileId::Message);
    sqlite3* h = nullptr;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h, "SELECT data FROM data_t ORDER BY id", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW) {
            // The blob pointer is only valid until the next step of the query, so the bytes are
            // copied into a record straight away.
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 0));
            s.records.emplace_back(p, p + sqlite3_column_bytes(q, 0));
        }
    // The statement is finalized before the close because sqlite3_close refuses a connection that
    // still has one. Both must be done before the database file is removed, since Windows does not
    // delete a file that is held open.
    sqlite3_finalize(q);
    sqlite3_close(h);
    for (int i = 0; i < extra; ++i) {
        Bytes r(static_cast<std::size_t>(s.recordLength), ' ');
        const int number = 100000 + i;
        // The number goes into the first four bytes, lowest byte first, and the rest stays blanks.
        // For 100000 (0x186A0) the bytes are A0 86 01 00.
        for (int b = 0; b < 4; ++b)
            r[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(number >> (8 * b));
        s.records.push_back(r);
    }
    const Bytes bytes = test::writeLegacyDat(s);
    fs::remove(db);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns.
    std::ofstream(fs::path(gameFolder) / "wccmsg2.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return {bytes.begin(), bytes.end()};
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to let two listings be
    // compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// The window program's prompter: looks at the progress window once it shows
// a value part way, counts the turns of the event loop while it is open, and
// keeps the texts of message boxes and questions (answering Yes) instead of
// stopping on them.
class WatchingPrompter : public GuiPrompter {
  public:
    // Called at most once per assignment, from processEvents(), and dropped before the call.
    std::function<void(ProgressWindow&)> look;
    // Counted only between progressOpen() and progressClose(). The large-file test sets it against
    // openMs: 1000 ms open allows 1000 / 40 + 3 = 28 turns.
    int turns = 0;
    qint64 openMs = 0;
    std::vector<std::string> messages;
    std::vector<std::string> questions;

    WatchingPrompter()
    {
        // A timer with interval 0 fires whenever the event loop has worked through its pending
        // events, so its timeouts stand for turns of the loop.
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            if (m_open.isValid())
                ++turns;
        });
        m_tick.start();
    }
    void message(const std::string& text, MessageIcon, const std::string&) override
    {
        messages.push_back(text);
    }
    bool askYesNo(const std::string& text, const std::string&, DefaultButton) override
    {
        questions.push_back(text);
        return true;
    }
    void progressOpen(const std::string& caption, const std::string& label) override
    {
        GuiPrompter::progressOpen(caption, label);
        // Started after the base class has opened the window, so any turns taken while opening are
        // not counted.
        m_open.start();
    }
    void progressClose() override
    {
        // The time is read before invalidate(), after which elapsed() has no meaning. Invalidating
        // before the base class closes the window also keeps turns made during closing out of the
        // count.
        openMs = m_open.elapsed();
        m_open.invalidate();
        GuiPrompter::progressClose();
    }
    void processEvents() override
    {
        // Pending events are handled first, so the look sees the window after its latest updates.
        GuiPrompter::processEvents();
        ProgressWindow* progress = progressWindow();
        if (!look || !progress)
            return;
        const int value = progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->value();
        // Only 1 to 99 counts as part way; a conversion that jumps from 0 to 100 never triggers
        // the look.
        if (value > 0 && value < 100) {
            // The callback is moved out and the member cleared before the call, so that if the
            // callback itself leads back into processEvents() it is not run a second time. The
            // explicit null is needed because a moved-from std::function may still hold something.
            auto once = std::move(look);
            look = nullptr;
            once(*progress);
        }
    }

  private:
    QTimer m_tick;
    QElapsedTimer m_open;
};

} // namespace

// Qt Test runs each private slot as a test of its own. As Q_OBJECT stands in a .cpp file, the moc
// output has to be included at the end.
class TstLegacyOpen : public QObject {
    Q_OBJECT
  private slots:
    void aLargeDatConvertsBehindTheProgressWindowAndTheGameOpens();
    void aSmallDatConvertsWithoutAProgressWindow();
    void aDamagedDatIsShownAndLeavesNoGameFile();
};

void TstLegacyOpen::aLargeDatConvertsBehindTheProgressWindowAndTheGameOpens()
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string game = folder + "demo/";
    std::string error;
    QVERIFY2(writeDemoWorld(game, DemoOptions{}, &error), error.c_str());
    const std::string dat = messagesAsDat(game, 40000);
    QVERIFY(dat.size() > 4 * ProgressFrom);
    // The file is dated 30 hours back so that a rewrite during the conversion shows up as a
    // changed time, however coarse the file system's clock is.
    const auto stamp = fs::last_write_time(game + "wccmsg2.dat") - std::chrono::hours(30);
    fs::last_write_time(game + "wccmsg2.dat", stamp);

    WatchingPrompter prompter;
    Settings settings(folder + "settings.ini", folder, game);
    settings.createDefaults();
    // The game and the window are declared after the prompter and settings they are given, so they
    // are destroyed before them.
    Game g(settings, prompter);
    MainWindow mw(g, prompter);
    prompter.setHost(mw.mdiArea());
    mw.resize(900, 650);

    bool looked = false;
    prompter.look = [&](ProgressWindow& progress) {
        // Set first, because a failing QVERIFY below returns only from this lambda and startUp()
        // carries on.
        looked = true;
        QVERIFY(progress.isVisible());
        QVERIFY(mw.isAncestorOf(&progress));
        QCOMPARE(progress.windowTitle(), QStringLiteral("Converting wccmsg2.dat"));
        auto* label = progress.findChild<QLabel*>(QStringLiteral("lblCaption"));
        QCOMPARE(label->text(), QStringLiteral("Converting wccmsg2.dat into WCCMSG2.DB ..."));
        // Read whole, inside the main window.
        QVERIFY(label->width() >= label->sizeHint().width());
        // The parent's geometry is compared, as the progress window's own position is relative to
        // that parent.
        QVERIFY(mw.mdiArea()->viewport()->rect().contains(progress.parentWidget()->geometry()));
        GVT_VERIFY_SCREENSHOT(mw, QStringLiteral("legacy-convert-progress"));
    };
    mw.startUp();

    // Without this, a window that never showed a part-way value would skip all the checks in the
    // lambda unnoticed.
    QVERIFY(looked);
    QCOMPARE(prompter.messages, std::vector<std::string>{});
    QCOMPARE(prompter.questions, std::vector<std::string>{});
    QVERIFY(!prompter.progressWindow());
    QVERIFY(g.isOpen(FileId::Message));
    const auto numbers = test::recordNumbers(g, FileId::Message);
    // Strictly more than the 40000 added messages, so the game's own records must have come across
    // too.
    QVERIFY(numbers.size() > 40000);
    QCOMPARE(numbers.back(), 100000 + 39999);
    // The legacy file is only read.
    QVERIFY(readAll(game + "wccmsg2.dat") == dat);
    QVERIFY(fs::last_write_time(game + "wccmsg2.dat") == stamp);
    QVERIFY(!fs::exists(game + "WCCMSG2.DB.converting"));
    // The window was brought up to date now and then, not once a page.
    QVERIFY2(prompter.turns <= prompter.openMs / 40 + 3,
             qPrintable(QStringLiteral("%1 turns in %2 ms").arg(prompter.turns).arg(prompter.openMs)));
    // The files are closed before the temporary folder is deleted at the end of the scope.
    g.closeAll();
}

void TstLegacyOpen::aSmallDatConvertsWithoutAProgressWindow()
{
    test::TestGameOptions options;
    // Start-up is held back so that the message file can be swapped for the legacy one first.
    options.startUp = false;
    test::TestGame t(options);
    const std::string dat = messagesAsDat(t.demoFolder(), 0);
    QVERIFY(dat.size() < ProgressFrom);
    t.mainWindow().startUp();
    ScriptedPrompter& prompter = t.prompter();
    QCOMPARE(prompter.shown.size(), std::size_t{0});
    QCOMPARE(prompter.progress.openCount, 0);
    QVERIFY(t.game().isOpen(FileId::Message));
    QVERIFY(!test::recordNumbers(t.game(), FileId::Message).empty());
    // messagesAsDat() removed this file, so its presence now comes from the conversion.
    QVERIFY(fs::exists(t.demoFolder() + "WCCMSG2.DB"));
}

void TstLegacyOpen::aDamagedDatIsShownAndLeavesNoGameFile()
{
    test::TestGameOptions options;
    options.startUp = false;
    test::TestGame t(options);
    const std::string folder = t.demoFolder();
    std::string dat = messagesAsDat(folder, 20000);
    // Cut short in the middle of its data pages.
    const std::size_t pages = dat.size() / 4096 / 2;
    // Pages count from 0, so keeping 2500 of 5000 leaves 0 to 2499, and page 2500 is the first one
    // missing. That is the number the expected message names.
    dat.resize(pages * 4096);
    {
        std::ofstream(folder + "wccmsg2.dat", std::ios::binary | std::ios::trunc) << dat;
    }
    // Checked after the cut: the remaining half must still be large enough to take the path with
    // the progress window.
    QVERIFY(dat.size() > ProgressFrom);
    // Listed after the cut and before start-up, so the comparison at the end catches a new
    // WCCMSG2.DB as well as a leftover temporary file.
    const auto before = folderNames(folder);
    ScriptedPrompter& prompter = t.prompter();
    prompter.setDefaultYesNo(true); // go on loading the other files
    t.mainWindow().startUp();

    // The whole list is compared, so a second message would fail the test as well as a wrong text.
    QCOMPARE(prompter.messages(),
             std::vector<std::string>{"Could not convert " + folder +
                                      "wccmsg2.dat into WCCMSG2.DB:\r\n\r\npage " + std::to_string(pages) +
                                      " lies past the end of the file (the file is cut short)"});
    QCOMPARE(prompter.texts(ScriptedPrompter::Kind::Question),
             std::vector<std::string>{"Form_Load, BOPEN, Message, Error: " + folder +
                                      "wccmsg2.dat\r\n\r\nNot A Btrieve File (30)\r\n\r\nContinue Loading?"});
    // The progress window opened for the large file and closed again.
    QCOMPARE(prompter.progress.openCount, 1);
    QCOMPARE(prompter.progress.closeCount, 1);
    QVERIFY(!prompter.progress.open);
    QVERIFY(!t.game().isOpen(FileId::Message));
    // One file that fails to open does not stop the others from loading once the question is
    // answered Yes.
    QVERIFY(t.game().isOpen(FileId::Item));
    QCOMPARE(folderNames(folder), before);
    QVERIFY(readAll(folder + "wccmsg2.dat") == dat);
}

GVT_WINDOW_TEST(TstLegacyOpen)
#include "tst_legacyopen.moc"
