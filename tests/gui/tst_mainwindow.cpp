#include "core/game/kindtraits.h"
#include "core/settings/inifile.h"
#include "gui/shell/childframe.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/logostrip.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/menutable.h"
#include "gui/shell/progresswindow.h"
#include "gui/shell/splashwindow.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace gvt;
using gvt::test::TestGame;
using gvt::test::TestGameOptions;

namespace {

// What a user sees in the menu bar, top to bottom. `enabled` is the state
// while no editor or tool window is hooked in.
struct ExpectedEntry {
    const char* name;
    const char* parent; // null: the menu bar
    // Not compared for separator rows, which carry an empty text here.
    const char* caption;
    const char* shortcut;
    bool separator;
    bool enabled;
};

// Row order matters: menuOrder() groups the rows by parent and expects the entries of a menu in
// the order listed here. The names double as data tags and as object names to look up, so a name
// may appear only once.
constexpr ExpectedEntry kMenu[] = {
    {"mnuFile", nullptr, "&File", "", false, true},
    {"mnuSettings", "mnuFile", "&Settings", "", false, false},
    {"mnusep", "mnuFile", "", "", true, true},
    {"mnuExit", "mnuFile", "E&xit", "", false, true},
    {"mnuEditMenu", nullptr, "Edit", "", false, true},
    {"mnuUndo", "mnuEditMenu", "&Undo", "Ctrl+Z", false, false},
    {"mnuRedo", "mnuEditMenu", "&Redo", "Ctrl+Shift+Z", false, false},
    {"mnuEdit", nullptr, "&Editors", "", false, true},
    {"mnuEditAction", "mnuEdit", "Actio&ns", "Ctrl+N", false, false},
    {"mnuEditBankbooks", "mnuEdit", "&Bankbooks", "Ctrl+B", false, false},
    {"mnuEditClass", "mnuEdit", "C&lasses", "Ctrl+L", false, false},
    {"mnuEditItem", "mnuEdit", "&Items", "Ctrl+I", false, false},
    {"mnuEditMessage", "mnuEdit", "M&essages", "Ctrl+E", false, false},
    {"mnuEditMonster", "mnuEdit", "&Monsters", "Ctrl+M", false, false},
    {"mnuEditRace", "mnuEdit", "&Races", "Ctrl+R", false, false},
    {"mnuEditRoom", "mnuEdit", "R&ooms", "Ctrl+O", false, false},
    {"mnuEditShop", "mnuEdit", "S&hops", "Ctrl+H", false, false},
    {"mnuEditSpell", "mnuEdit", "&Spells", "Ctrl+S", false, false},
    {"mnuEditTextblock", "mnuEdit", "&Textblocks", "Ctrl+T", false, false},
    {"mnuEditUser", "mnuEdit", "&Users", "Ctrl+U", false, false},
    {"mnuTools", nullptr, "&Tools", "", false, true},
    {"mnuDatabase", "mnuTools", "&Databases", "", false, true},
    {"mnuDatabaseImporter", "mnuDatabase", "&Import", "", false, false},
    {"mnuDatabaseExporter", "mnuDatabase", "&Export", "", false, false},
    {"mnuDatabaseDeleter", "mnuDatabase", "&Delete", "", false, false},
    {"mnuItem", "mnuTools", "&Item", "", false, true},
    {"mnuNoLimited", "mnuItem", "No Limited &Items", "", false, false},
    {"mnuNoLevelRestrictions", "mnuItem", "No Level &Restrictions", "", false, false},
    {"mnuMonster", "mnuTools", "&Monster", "", false, true},
    {"mnuDivideExp", "mnuMonster", "&Divide All Exp", "", false, false},
    {"mnuExp", "mnuMonster", "&Multiply All Exp", "", false, false},
    {"mnuResetMonsterKills", "mnuMonster", "&Reset Last Killed Times", "", false, false},
    {"mnuRooms", "mnuTools", "&Rooms", "", false, true},
    {"mnuMassRoomEditor", "mnuRooms", "&Mass Room Editor", "F5", false, false},
    {"mnuAbilityEditor", "mnuTools", "&Ability Editor", "F6", false, false},
    {"mnuCompileUpdate", "mnuTools", "&Compile Update File", "F8", false, false},
    {"mnuDeepCheck", "mnuTools", "Check Game &Files", "", false, false},
    {"mnuCheckReferences", "mnuTools", "Chec&k References", "", false, false},
    {"mnuQuestOrganizer", "mnuTools", "&Quest Organizer", "F9", false, false},
    {"mnuWindow", nullptr, "&Window", "", false, true},
    {"mnuArrage", "mnuWindow", "Arrange Minimized", "", false, true},
    {"mnuCascade", "mnuWindow", "Cascade Windows", "", false, true},
    {"mnuHelp", nullptr, "&Help", "", false, true},
    {"mnuHelpGeneral", "mnuHelp", "&General Info/Help", "F1", false, false},
    {"mnuHelpMessages", "mnuHelp", "&Messages", "", false, false},
    {"mnuHelpMonsters", "mnuHelp", "&Monsters", "", false, false},
    {"mnuHelpRooms", "mnuHelp", "&Rooms", "", false, false},
    {"mnuHelpTextblocks", "mnuHelp", "&Textblocks", "", false, false},
    {"mnuSep2", "mnuHelp", "", "", true, true},
    {"mnuAbout2", "mnuHelp", "&About", "", false, true},
};

// The stored position tests compare these texts in full, so a change in wording or punctuation
// makes them fail.
const char* const kTypeMismatch = "Error 13, Type mismatch -- One of your values was probably not entered";
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// A child window standing in for an editor: it notes its closing steps.
class StandIn : public QWidget {
  public:
    // The log is borrowed and may be null, in which case closing is not recorded. A list passed in
    // has to stay alive for as long as the window can still be closed.
    StandIn(QString title, QStringList* log) : m_log(log)
    {
        setWindowTitle(title);
        setMinimumSize(220, 140);
    }
    // Runs after the name is logged and before the close is refused or accepted, so a test can
    // look at the game while the window is still in the middle of closing.
    std::function<void()> onClose;
    // May be switched while the window is open; it is read afresh at each close attempt.
    bool refuseClose = false;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The object name is not set in this class. The main window gives the widget its form name
        // after creating it, which is why the log shows names such as "frmItem".
        if (m_log)
            m_log->append(objectName());
        if (onClose)
            onClose();
        // Ignoring the event makes QWidget::close() return false and keeps the window open. The
        // name has already been logged by then, so a refused close also leaves an entry.
        if (refuseClose) {
            event->ignore();
            return;
        }
        QWidget::closeEvent(event);
    }

  private:
    QStringList* m_log;
};

// A text box that claims every key combination for itself, as QLineEdit does
// with Ctrl+E, Ctrl+U and the like under X11 key bindings.
class GreedyBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    bool event(QEvent* e) override
    {
        // Accepting ShortcutOverride tells Qt to deliver the key to this widget as an ordinary key
        // press and not to match it against shortcuts. A menu shortcut therefore works from this
        // box only if the main window deals with the key itself.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

TestGameOptions bare()
{
    TestGameOptions o;
    o.registerWindows = false;
    return o;
}

// The factory keeps the log pointer and uses it again for later openings, so the list must outlive
// the opened windows. An empty title falls back to the form name.
void registerStandIn(MainWindow& mw, const QString& form, QStringList* log = nullptr, QString title = {})
{
    if (title.isEmpty())
        title = form;
    mw.registerWindow(form, [title, log](Game&, WindowHost&) { return new StandIn(title, log); });
}

// Gives null when no action has that name, so callers use names listed in kMenu.
QAction* menuAction(MainWindow& mw, const char* name)
{
    return mw.findChild<QAction*>(QString::fromLatin1(name));
}

// Opens the file anew at each call, so the result is what has reached the disk and not what a
// settings object holds in memory. The "<missing>" text keeps an absent key apart from one with an
// empty value.
std::string windowsValue(TestGame& t, const char* key)
{
    return IniFile(t.settingsFile()).read("Windows", key).value_or("<missing>");
}

int px(double twips, int dpi)
{
    return static_cast<int>(std::round(twips * dpi / 1440.0));
}

QStringList objectNames(const QList<QAction*>& actions)
{
    QStringList names;
    for (QAction* a : actions)
        names << a->objectName();
    return names;
}

// Objects released with deleteLater() stay children of their parent until the event loop gets to
// them, and a test slot does not return to that loop. Without this call, findChild() and the
// window list could still show something that is already closed.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once per row, so
// the names of such pairs must be changed together.
class TstMainWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void captionAfterStartUp();

    void menuEntry_data();
    void menuEntry();
    void menuOrder();
    void registeringEnablesEntry_data();
    void registeringEnablesEntry();
    void shortcutOpensWindow_data();
    void shortcutOpensWindow();

    void windowMenuListsOpenWindows();
    void menuReopensWindowAtSavedPlace();
    void storedPosition_data();
    void storedPosition();
    void closingSavesPosition_data();
    void closingSavesPosition();
    void helpWindowKeepsOpenAndTakesSavedSize();
    void aboutOpensOnce();
    void unloadAllExceptClosesInFixedOrder();
    void everyWindowHasItsUnloadRank();
    void arrangeMinimizedLinesUpIcons();

    void startUpWithAllFilesMissing();
    void startUpSettingsFile_data();
    void startUpSettingsFile();
    void splashDuringStartUp();
    void logoFollowsResize_data();
    void logoFollowsResize();

    void shutdown_data();
    void shutdown();
    void exitStopsWhenAWindowKeepsUnsavedEdits();
    void closeWaitsWhileALongRunHasTheMainWindowOff();
    void reopenGameStopsWhileAWindowKeepsUnsavedEdits();
    void reopenGameClosesWindowsFirst();

    void guiPrompterQuestion_data();
    void guiPrompterQuestion();
    void guiPrompterWhileMainWindowOff();
    void guiPrompterInput_data();
    void guiPrompterInput();
    void guiPrompterProgress();

    void screenshots();

  private:
    // A main window that is not started, for the menu checks.
    std::unique_ptr<TestGame> m_menuGame;
};

// Leaving out both the start-up and the demo files is enough for the menu checks, which only read
// the menu structure built with the window.
void TstMainWindow::initTestCase()
{
    TestGameOptions o = bare();
    o.startUp = false;
    o.writeDemo = false;
    m_menuGame = std::make_unique<TestGame>(o);
}

// Widgets must be destroyed while the application object still exists, so the shared window is
// released here and does not depend on when the test object goes away.
void TstMainWindow::cleanupTestCase()
{
    m_menuGame.reset();
}

void TstMainWindow::captionAfterStartUp()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QCOMPARE(mw.objectName(), QStringLiteral("MDIForm1"));
    // The caption first, then which game every window edits.
    QCOMPARE(mw.windowTitle(), QStringLiteral("Gloomvane Vorth -- v0.7.1  BETA -- %1 (cc)")
                                   .arg(QString::fromStdString(t.demoFolder())));
    QVERIFY(mw.isVisible());
    QVERIFY(mw.isMaximized());
    QVERIFY(mw.minimumWidth() >= 640 && mw.minimumHeight() >= 480);
    // A start with a complete demo game must not ask or report anything; a single prompt of
    // whatever kind fails the test.
    QVERIFY(t.prompter().shown.empty());
}

void TstMainWindow::menuEntry_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<bool>("enabled");
    // The entry's name becomes the row tag, and menuEntry() reads it back from there, so it has no
    // column of its own. A null parent turns into an empty string, which stands for the menu bar.
    for (const ExpectedEntry& e : kMenu)
        QTest::newRow(e.name) << QString::fromLatin1(e.parent ? e.parent : "")
                              << QString::fromLatin1(e.caption) << QString::fromLatin1(e.shortcut)
                              << e.separator << e.enabled;
}

void TstMainWindow::menuEntry()
{
    QFETCH(QString, parent);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, separator);
    QFETCH(bool, enabled);
    MainWindow& mw = m_menuGame->mainWindow();
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    // Searches the whole window and asks for exactly one hit, so two actions sharing a name fail
    // here even if both look right. Lookups by name elsewhere rely on this.
    const QList<QAction*> found = mw.findChildren<QAction*>(name);
    QCOMPARE(found.size(), 1);
    QAction* action = found.first();
    QCOMPARE(action->isSeparator(), separator);
    if (!separator)
        QCOMPARE(action->text(), caption);
    // An empty text makes an empty key sequence, so rows without a shortcut also prove that none
    // was assigned by accident.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->isEnabled(), enabled);

    // Only membership in the right menu is checked here; the position inside the menu is left to
    // menuOrder().
    const QList<QAction*> siblings =
        parent.isEmpty() ? mw.menuBar()->actions() : mw.findChild<QMenu*>(parent)->actions();
    QVERIFY(siblings.contains(action));
    // An entry that opens a submenu shares its object name with that menu. This lets the parent
    // column find a QMenu by the same name that identifies the action.
    if (action->menu())
        QCOMPARE(action->menu()->objectName(), name);
}

void TstMainWindow::menuOrder()
{
    MainWindow& mw = m_menuGame->mainWindow();
    // The map sorts its keys, but the list under a key keeps the table order. For "mnuFile" it
    // becomes mnuSettings, mnusep, mnuExit.
    QMap<QString, QStringList> expected;
    for (const ExpectedEntry& e : kMenu)
        expected[QString::fromLatin1(e.parent ? e.parent : "")] << QString::fromLatin1(e.name);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QList<QAction*> actions =
            it.key().isEmpty() ? mw.menuBar()->actions() : mw.findChild<QMenu*>(it.key())->actions();
        // Compares complete lists, so an additional entry in a menu fails just like a missing or
        // misplaced one.
        QCOMPARE(objectNames(actions), it.value());
    }
}

void TstMainWindow::registeringEnablesEntry_data()
{
    // A row fills either form or command. An empty form makes the test register a plain callback
    // under the command name, while a filled one registers a window.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("entry");
    QTest::newRow("editor") << "frmItem"
                            << ""
                            << "mnuEditItem";
    QTest::newRow("tool window") << "frmDatabaseExport"
                                 << ""
                                 << "mnuDatabaseExporter";
    QTest::newRow("settings") << "frmSettings"
                              << ""
                              << "mnuSettings";
    QTest::newRow("help") << "frmHelpRooms"
                          << ""
                          << "mnuHelpRooms";
    QTest::newRow("bulk tool") << ""
                               << "mnuDivideExp"
                               << "mnuDivideExp";
    QTest::newRow("compiler") << ""
                              << "mnuCompileUpdate"
                              << "mnuCompileUpdate";
}

void TstMainWindow::registeringEnablesEntry()
{
    QFETCH(QString, form);
    QFETCH(QString, command);
    QFETCH(QString, entry);
    TestGameOptions o = bare();
    o.startUp = false;
    TestGame t(o);
    MainWindow& mw = t.mainWindow();
    QAction* action = mw.findChild<QAction*>(entry);
    // The entry has to be disabled first, otherwise the check after registration would prove
    // nothing.
    QVERIFY(!action->isEnabled());
    int runs = 0;
    if (!form.isEmpty())
        registerStandIn(mw, form);
    else
        mw.registerCommand(command, [&runs] { ++runs; });
    // Registration alone must enable the entry; nothing is opened or refreshed in between.
    QVERIFY(action->isEnabled());
    action->trigger();
    // For a form, the trigger must leave an open window named after the form. For a command, the
    // callback must have run exactly once, so a doubled connection would show up as 2.
    if (!form.isEmpty()) {
        QVERIFY(mw.window(form));
        QCOMPARE(mw.window(form)->objectName(), form);
    } else {
        QCOMPARE(runs, 1);
    }
}

void TstMainWindow::shortcutOpensWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("form");
    // Rows with true send the key to a focused text box that claims it, which is the harder case;
    // the plain row sends it to the main window itself.
    QTest::addColumn<bool>("fromTextBox");
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << "frmItem" << false;
    QTest::newRow("Ctrl+I in a text box") << int(Qt::Key_I) << "frmItem" << true;
    QTest::newRow("Ctrl+E in a text box") << int(Qt::Key_E) << "frmMessage" << true;
    QTest::newRow("Ctrl+U in a text box") << int(Qt::Key_U) << "frmUser" << true;
    QTest::newRow("F9 in a text box") << int(Qt::Key_F9) << "frmQuests" << true;
}

void TstMainWindow::shortcutOpensWindow()
{
    QFETCH(int, key);
    QFETCH(QString, form);
    QFETCH(bool, fromTextBox);
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    registerStandIn(mw, form);
    // This form serves as the place to type in. Its box holds "Human" and claims key combinations,
    // so the shortcut has to get past it.
    mw.registerWindow(QStringLiteral("frmRace"), [](Game&, WindowHost&) {
        auto* w = new QWidget;
        auto* box = new GreedyBox(QStringLiteral("Human"), w);
        box->setObjectName(QStringLiteral("txtName"));
        return w;
    });
    mw.activateWindow();
    // Focus and shortcut handling depend on the window being active, so sending keys earlier would
    // make the result depend on the window system's timing.
    QVERIFY(QTest::qWaitForWindowActive(&mw));
    QWidget* target = &mw;
    if (fromTextBox) {
        auto* box =
            mw.openWindow(QStringLiteral("frmRace"))->findChild<QLineEdit*>(QStringLiteral("txtName"));
        box->setFocus();
        // Puts the cursor in front of the text, so the letter typed at the end of the test gives
        // "xHuman" and not "Humanx".
        box->setCursorPosition(0);
        QTRY_VERIFY(box->hasFocus());
        target = box;
    }
    // Function keys in the menu have no modifier, while the letter shortcuts used here need Ctrl.
    // Qt numbers F1 to F35 in one run, which makes the range check enough.
    const auto modifier = key >= Qt::Key_F1 && key <= Qt::Key_F35 ? Qt::NoModifier : Qt::ControlModifier;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifier);
    QVERIFY(mw.window(form));
    if (fromTextBox) {
        // Typing still reaches the box.
        auto* box = mw.window(QStringLiteral("frmRace"))->findChild<QLineEdit*>(QStringLiteral("txtName"));
        // Opening the other window moved the focus away, so it has to be set again before typing.
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("x"));
        QCOMPARE(box->text(), QStringLiteral("xHuman"));
    }
}

void TstMainWindow::windowMenuListsOpenWindows()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    registerStandIn(mw, QStringLiteral("frmItem"), nullptr, QStringLiteral("Items"));
    registerStandIn(mw, QStringLiteral("frmRoom"), nullptr, QStringLiteral("Rooms"));
    menuAction(mw, "mnuEditItem")->trigger();
    menuAction(mw, "mnuEditRoom")->trigger();

    QMenu* menu = mw.findChild<QMenu*>(QStringLiteral("mnuWindow"));
    // popup() emits aboutToShow and returns at once, unlike exec(), so the entries can be read
    // while the menu is on screen.
    menu->popup(mw.geometry().center());
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    QAction* items = nullptr;
    for (QAction* a : menu->actions()) {
        // The fixed entries of this menu have names starting with "mnu". Whatever is left after
        // dropping them and the separators is the list of open windows.
        if (a->isSeparator() || a->objectName().startsWith(QLatin1String("mnu")))
            continue;
        texts << a->text();
        if (a->text().endsWith(QLatin1String("Items")))
            items = a;
    }
    menu->close();
    // The numbers follow the order of opening and also serve as the access keys, hence the
    // ampersand before the digit.
    QCOMPARE(texts, (QStringList{QStringLiteral("&1 Items"), QStringLiteral("&2 Rooms")}));
    // The room window was opened last and is the current one, so the item entry must not carry the
    // check mark until it is chosen.
    QVERIFY(!items->isChecked());
    items->trigger();
    QCOMPARE(mw.mdiArea()->currentSubWindow(), mw.subWindow(QStringLiteral("frmItem")));

    // A closed window leaves the list.
    mw.closeWindow(QStringLiteral("frmItem"));
    flushDeletes();
    menu->popup(mw.geometry().center());
    QTRY_VERIFY(menu->isVisible());
    // Adds 1 for a text that starts with an ampersand and does not belong to a fixed entry.
    // Separators have an empty text and count as 0, so only the room window remains.
    int listed = 0;
    for (QAction* a : menu->actions())
        listed += a->text().startsWith(QLatin1Char('&')) && !a->objectName().startsWith(QLatin1String("mnu"));
    menu->close();
    QCOMPARE(listed, 1);
}

void TstMainWindow::menuReopensWindowAtSavedPlace()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QStringList closed;
    registerStandIn(mw, QStringLiteral("frmItem"), &closed);
    menuAction(mw, "mnuEditItem")->trigger();
    QWidget* first = mw.window(QStringLiteral("frmItem"));
    QVERIFY(first);
    // Moves the window without saving anything; the position reaches the settings only when the
    // window closes.
    mw.subWindow(QStringLiteral("frmItem"))->move(40, 24);

    menuAction(mw, "mnuEditItem")->trigger();
    QWidget* second = mw.window(QStringLiteral("frmItem"));
    // The first pointer is only compared from here on and must not be used, because the window
    // behind it has been closed. For an editor, choosing the menu entry again closes the old
    // window and builds a new one.
    QVERIFY(second && second != first);
    QCOMPARE(closed, QStringList{QStringLiteral("frmItem")});
    // Pixels go back to twips on saving: at 96 dpi, 40 pixels become 600 and 24 become 360. The
    // new window then reads these values and lands on the same spot.
    QCOMPARE(windowsValue(t, "ItemLeft"), std::to_string(40 * 1440 / mw.logicalDpiX()));
    QCOMPARE(windowsValue(t, "ItemTop"), std::to_string(24 * 1440 / mw.logicalDpiY()));
    QCOMPARE(mw.subWindow(QStringLiteral("frmItem"))->pos(), QPoint(40, 24));
    // The replaced frame must already be out of the list here, without deleted objects being
    // flushed first.
    QCOMPARE(mw.mdiArea()->subWindowList().size(), 1);
}

void TstMainWindow::storedPosition_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<double>("topTwips"); // NaN: the window stays where it opened
    QTest::addColumn<double>("leftTwips");
    QTest::addColumn<QString>("message");
    // Only marks the rows for the reader. NaN is unequal even to itself, so the test looks at the
    // message column and does not compare this value.
    const double stays = std::nan("");
    QTest::newRow("whole") << "1440"
                           << "2880" << 1440.0 << 2880.0 << "";
    QTest::newRow("fraction and blanks") << " 720.5 "
                                         << "15" << 720.5 << 15.0 << "";
    QTest::newRow("new file value") << "0"
                                    << "0" << 0.0 << 0.0 << "";
    // An empty entry counts as 1 twip, which rounds to 0 pixels at 96 dpi. The position alone
    // could not tell it from "0", so the test also checks the value written back.
    QTest::newRow("empty reads as 1") << ""
                                      << "" << 1.0 << 1.0 << "";
    QTest::newRow("exponent") << "1.5e3"
                              << "3E2" << 1500.0 << 300.0 << "";
    QTest::newRow("text top") << "abc"
                              << "1440" << stays << stays << kTypeMismatch;
    // The top value is fine in this row, yet the window must stay where it opened: one unreadable
    // half drops the whole position.
    QTest::newRow("text left") << "1440"
                               << "12px" << stays << stays << kTypeMismatch;
    // The number parses, but single precision ends near 3.4e38, so the expected message is the
    // overflow one and not the type mismatch.
    QTest::newRow("beyond single") << "1e39"
                                   << "0" << stays << stays << kOverflow;
}

void TstMainWindow::storedPosition()
{
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(double, topTwips);
    QFETCH(double, leftTwips);
    QFETCH(QString, message);
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    // Both values must be in the settings before the window opens, since that is when the position
    // is read.
    t.settings().write("Windows", "MonsterTop", top.toStdString());
    t.settings().write("Windows", "MonsterLeft", left.toStdString());
    registerStandIn(mw, QStringLiteral("frmMonster"));
    menuAction(mw, "mnuEditMonster")->trigger();

    // The window must open even when its stored position cannot be used; the message is only a
    // report.
    QVERIFY(mw.window(QStringLiteral("frmMonster")));
    const QPoint at = mw.subWindow(QStringLiteral("frmMonster"))->pos();
    if (message.isEmpty()) {
        QVERIFY(t.prompter().messages().empty());
        // The columns come as top and left, while QPoint takes x first, so the order is swapped
        // here. With 1440 and 2880 twips at 96 dpi the window sits at x 192, y 96.
        QCOMPARE(at, QPoint(px(leftTwips, mw.logicalDpiX()), px(topTwips, mw.logicalDpiY())));
    } else {
        QCOMPARE(t.prompter().messages(), std::vector<std::string>{message.toStdString()});
        QCOMPARE(at, QPoint(0, 0)); // where the first child window opens
    }
    // Reading an empty entry also stores the 1 in its place, so the file holds a number from then
    // on.
    if (top.isEmpty())
        QCOMPARE(windowsValue(t, "MonsterTop"), std::string("1"));
}

void TstMainWindow::closingSavesPosition_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved");
    QTest::newRow("close box") << "frame" << true;
    QTest::newRow("window closes itself") << "widget" << true;
    // A minimized window has the position of its icon, which must not replace the last real
    // position. The stored values stay as they were.
    QTest::newRow("minimized") << "minimized" << false;
    QTest::newRow("all closed") << "unload" << true;
}

void TstMainWindow::closingSavesPosition()
{
    QFETCH(QString, how);
    QFETCH(bool, saved);
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QStringList closed;
    registerStandIn(mw, QStringLiteral("frmTextblock"), &closed);
    // The starting value in the settings file, which the minimized row expects to find unchanged
    // at the end.
    QCOMPARE(windowsValue(t, "TextTop"), std::string("675"));
    menuAction(mw, "mnuEditTextblock")->trigger();
    QMdiSubWindow* frame = mw.subWindow(QStringLiteral("frmTextblock"));
    const int dpiX = mw.logicalDpiX();
    const int dpiY = mw.logicalDpiY();
    // At 96 dpi this is x 17, y 45. Opening at the stored place first makes sure that the later
    // move really changes the position.
    QCOMPARE(frame->pos(), QPoint(px(255, dpiX), px(675, dpiY)));
    frame->move(33, 7);

    if (how == QLatin1String("frame")) {
        QVERIFY(frame->close());
    } else if (how == QLatin1String("widget")) {
        // Closes the inner widget and not its frame, as a window does when its own button ends it.
        // The frame has to follow and the position still has to be saved.
        QVERIFY(mw.window(QStringLiteral("frmTextblock"))->close());
    } else if (how == QLatin1String("minimized")) {
        frame->showMinimized();
        QVERIFY(frame->close());
    } else {
        // No window is called "none", so nothing is spared and all of them close.
        mw.UnloadAllExcept(QStringLiteral("none"));
    }
    // Whatever the route, the close event must run exactly once; a frame and a widget closing each
    // other in turn would log the name twice.
    QCOMPARE(closed, QStringList{QStringLiteral("frmTextblock")});
    // The main window must forget the form at once, before the deferred deletion that the next
    // check needs.
    QVERIFY(!mw.window(QStringLiteral("frmTextblock")));
    flushDeletes();
    QVERIFY(mw.mdiArea()->subWindowList().isEmpty());

    // Saved numbers have at most seven significant digits. At 96 dpi the top is 7 * 15 = 105; at
    // 110 dpi it would be 91.63636, where whole-number arithmetic would give a different text.
    const auto asText = [](double twips) { return QString::number(twips, 'g', 7).toStdString(); };
    QCOMPARE(windowsValue(t, "TextTop"), saved ? asText(7 * 1440.0 / dpiY) : std::string("675"));
    QCOMPARE(windowsValue(t, "TextLeft"), saved ? asText(33 * 1440.0 / dpiX) : std::string("255"));
}

void TstMainWindow::helpWindowKeepsOpenAndTakesSavedSize()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    // Room for the stored size: a window never opens beyond the work area.
    mw.showNormal();
    mw.resize(1024, 900);
    const int dpiX = mw.logicalDpiX();
    const int dpiY = mw.logicalDpiY();
    registerStandIn(mw, QStringLiteral("frmHelpGeneral"));
    menuAction(mw, "mnuHelpGeneral")->trigger();
    QWidget* help = mw.window(QStringLiteral("frmHelpGeneral"));
    QMdiSubWindow* frame = mw.subWindow(QStringLiteral("frmHelpGeneral"));
    // At 96 dpi the stored size is 504 by 554 pixels, which fits inside the window as resized
    // above.
    QCOMPARE(frame->geometry(), QRect(0, 0, px(7560, dpiX), px(8310, dpiY)));

    frame->setGeometry(30, 45, 300, 240);
    menuAction(mw, "mnuHelpGeneral")->trigger();
    // Unlike an editor, a help window is not rebuilt: the same widget stays open and its frame
    // goes back to the stored place and size. The change made by hand is not saved by this.
    QCOMPARE(mw.window(QStringLiteral("frmHelpGeneral")), help);
    QCOMPARE(frame->geometry(), QRect(0, 0, px(7560, dpiX), px(8310, dpiY)));

    // The menu entry has just reset the frame, so the geometry is set once more to have something
    // new to save on closing.
    frame->setGeometry(30, 45, 300, 240);
    QVERIFY(frame->close());
    // Help windows save their size besides their position. At 96 dpi the four values are 675, 450,
    // 4500 and 3600.
    QCOMPARE(windowsValue(t, "HelpGeneralTop"), std::to_string(45 * 1440 / dpiY));
    QCOMPARE(windowsValue(t, "HelpGeneralLeft"), std::to_string(30 * 1440 / dpiX));
    QCOMPARE(windowsValue(t, "HelpGeneralWidth"), std::to_string(300 * 1440 / dpiX));
    QCOMPARE(windowsValue(t, "HelpGeneralHeight"), std::to_string(240 * 1440 / dpiY));
}

void TstMainWindow::aboutOpensOnce()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QAction* about = menuAction(mw, "mnuAbout2");
    // The helper registered no windows here, so an enabled entry shows that the main window brings
    // this one itself.
    QVERIFY(about->isEnabled());
    about->trigger();
    QWidget* first = mw.window(QStringLiteral("frmAbout"));
    QVERIFY(first);
    QVERIFY(first->isVisible());
    about->trigger();
    // A second trigger must bring back the window that is already open. The count below also rules
    // out a second frame that window() would not report.
    QCOMPARE(mw.window(QStringLiteral("frmAbout")), first);
    QCOMPARE(mw.mdiArea()->subWindowList().size(), 1);

    first->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    // The lookup by name must be empty right after the click, without waiting for the deferred
    // deletion.
    QVERIFY(!mw.window(QStringLiteral("frmAbout")));
}

void TstMainWindow::unloadAllExceptClosesInFixedOrder()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QStringList closed;
    // The opening order is deliberately unlike the expected closing order, so a loop that merely
    // closed windows as they were opened would fail. The last name has no rank in the fixed order.
    const QStringList forms{QStringLiteral("frmHelpMessages"), QStringLiteral("frmDatabaseExport"),
                            QStringLiteral("frmBank"),         QStringLiteral("frmRoom"),
                            QStringLiteral("frmItem"),         QStringLiteral("frmMapEditor"),
                            QStringLiteral("frmNotInTheOrder")};
    for (const QString& form : forms) {
        registerStandIn(mw, form, &closed);
        QVERIFY(mw.openWindow(form));
    }
    mw.UnloadAllExcept(QStringLiteral("frmDatabaseExport"));
    // Ranked windows close first in their fixed order, and the unranked one follows at the end.
    // The spared form sits between others in the list, so sparing it must not stop the windows
    // after it from closing.
    QCOMPARE(closed, (QStringList{QStringLiteral("frmItem"), QStringLiteral("frmMapEditor"),
                                  QStringLiteral("frmRoom"), QStringLiteral("frmBank"),
                                  QStringLiteral("frmHelpMessages"), QStringLiteral("frmNotInTheOrder")}));
    QVERIFY(mw.window(QStringLiteral("frmDatabaseExport")));

    closed.clear();
    mw.UnloadAllExcept(QStringLiteral("none"));
    // The second call closes the one window spared before, and nothing that is already closed is
    // logged again.
    QCOMPARE(closed, QStringList{QStringLiteral("frmDatabaseExport")});
}

// A window missing from the fixed order would be closed last by the code
// above, but its place in the order is part of its declaration.
void TstMainWindow::everyWindowHasItsUnloadRank()
{
    TestGame t;
    const QStringList registered = t.mainWindow().registeredWindows();
    const auto order = unloadOrder();
    // Missing names are collected and sorted before comparing, so one failure shows the first gap
    // in a stable order and not whatever was registered first.
    QStringList unranked;
    for (const QString& form : registered)
        if (std::none_of(order.begin(), order.end(), [&](const char* f) { return form == QLatin1String(f); }))
            unranked << form;
    unranked.sort();
    QCOMPARE(unranked, QStringList());
    // The reverse direction: an editor form named in the traits table must have been registered.
    // The form name is passed as the failure message.
    for (const KindTraits& kind : allKindTraits())
        QVERIFY2(registered.contains(QLatin1String(kind.editorForm)), kind.editorForm);
}

void TstMainWindow::arrangeMinimizedLinesUpIcons()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    registerStandIn(mw, QStringLiteral("frmItem"));
    registerStandIn(mw, QStringLiteral("frmShop"));
    mw.openWindow(QStringLiteral("frmItem"));
    mw.openWindow(QStringLiteral("frmShop"));
    QMdiSubWindow* a = mw.subWindow(QStringLiteral("frmItem"));
    QMdiSubWindow* b = mw.subWindow(QStringLiteral("frmShop"));
    a->showMinimized();
    b->showMinimized();
    // Both icons are put on the same spot, so the checks below can pass only if the command really
    // moves them apart.
    a->move(200, 100);
    b->move(200, 100);

    menuAction(mw, "mnuArrage")->trigger();
    const int bottom = mw.mdiArea()->viewport()->height();
    // Child frames are placed in the viewport's coordinates. QRect::bottom() is top + height - 1,
    // so the 1 is added back before comparing with the height.
    QCOMPARE(a->geometry().bottom() + 1, bottom);
    QCOMPARE(b->geometry().bottom() + 1, bottom);
    QVERIFY(!a->geometry().intersects(b->geometry()));
    // Which of the two comes first is left open; the row only has to begin at the left edge.
    QCOMPARE(std::min(a->x(), b->x()), 0);
}

void TstMainWindow::startUpWithAllFilesMissing()
{
    TestGameOptions o = bare();
    o.writeDemo = false;
    o.startUp = false;
    TestGame t(o);
    // The folder exists but is empty, so what fails is the single file and not the path.
    std::filesystem::create_directories(t.demoFolder());
    // Start-up asks while it runs and does not come back in between, so the twelve answers have to
    // be queued beforehand, one for each game file.
    for (int i = 0; i < 12; ++i)
        t.prompter().answerYes();
    t.mainWindow().startUp();

    // The order is part of the check: the index of a row is also cast to FileId below, so this
    // table has to follow that enumeration.
    const char* const kinds[12][2] = {
        {"Race", "race2.dat"},      {"Class", "clas2.dat"}, {"Spell", "spel2.dat"},  {"Monster", "knms2.dat"},
        {"Item", "item2.dat"},      {"Shop", "shop2.dat"},  {"Room", "mp002.dat"},   {"Message", "msg2.dat"},
        {"Textblock", "text2.dat"}, {"User", "user2.dat"},  {"Action", "acts2.dat"}, {"Bank", "bank2.dat"},
    };
    const std::vector<std::string> questions = t.prompter().texts(ScriptedPrompter::Kind::Question);
    // Checked before indexing, because reading entries of a shorter list would crash and hide the
    // reason.
    QCOMPARE(questions.size(), std::size_t(12));
    // Spelled out once in full for the first file, so the exact text can be read here while the
    // loop below builds it from parts.
    QCOMPARE(questions[0],
             "Form_Load, BOPEN, Race, Error: " + t.demoFolder() +
                 "wccrace2.dat\r\n\r\nFile Not Found (12)\r\n\r\nGo to File --> Settings and set "
                 "your Datfile Path and Call Letters\r\n\r\nContinue Loading?");
    for (std::size_t i = 0; i < 12; ++i) {
        const std::string expected =
            std::string("Form_Load, BOPEN, ") + kinds[i][0] + ", Error: " + t.demoFolder() + "wcc" +
            kinds[i][1] +
            "\r\n\r\nFile Not Found (12)\r\n\r\nGo to File --> "
            "Settings and set your Datfile Path and Call Letters\r\n\r\nContinue Loading?";
        QCOMPARE(questions[i], expected);
        QVERIFY(!t.game().isOpen(static_cast<FileId>(i)));
    }
    QVERIFY(t.prompter().messages().empty());
    // With no race file open, the name list still holds one entry and is not empty.
    QCOMPARE(t.game().raceNames().count, 1);
    QVERIFY(t.mainWindow().isVisible());
    // The splash window is released with a deferred delete, so it has to be flushed before
    // asserting that it is gone.
    flushDeletes();
    QVERIFY(!t.mainWindow().findChild<SplashWindow*>());
}

void TstMainWindow::startUpSettingsFile_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<std::string>("textTop");
    // The default of 675 can only come from a file that start-up created, while 9 differs from it
    // and would be lost if an existing file were rewritten.
    QTest::newRow("missing: created before the files open") << false << std::string("675");
    QTest::newRow("present: used as it is") << true << std::string("9");
}

void TstMainWindow::startUpSettingsFile()
{
    QFETCH(bool, present);
    QFETCH(std::string, textTop);
    TestGameOptions o = bare();
    o.writeSettings = false;
    o.startUp = false;
    TestGame t(o);
    if (present) {
        IniFile ini(t.settingsFile());
        QVERIFY(ini.write("Settings", "WGPath", t.demoFolder()));
        QVERIFY(ini.write("Windows", "TextTop", "9"));
    }
    // The hook only records and the checks come after start-up, because a failing QVERIFY inside a
    // lambda would return from the lambda and not from the test.
    bool existed = false;
    std::string seenTextTop;
    t.game().setBeforeOpenHook([&](Game&) {
        existed = fileCheck(t.settingsFile());
        // Reads the file from disk just before the game files are opened, which is the moment by
        // which the settings have to exist.
        seenTextTop = IniFile(t.settingsFile()).read("Windows", "TextTop").value_or("<missing>");
    });
    t.mainWindow().startUp();

    QVERIFY(existed);
    QCOMPARE(seenTextTop, textTop);
    QVERIFY(t.prompter().shown.empty());
    QCOMPARE(t.game().gamePath(), t.demoFolder());
    for (int i = 0; i < 12; ++i)
        QVERIFY(t.game().isOpen(static_cast<FileId>(i)));
}

void TstMainWindow::splashDuringStartUp()
{
    TestGameOptions o = bare();
    o.startUp = false;
    TestGame t(o);
    MainWindow& mw = t.mainWindow();
    QStringList texts;
    bool visible = false;
    bool mainShown = false;
    QSize size;
    // The splash window lives only inside startUp(), so it has to be looked at from a hook that
    // runs in the middle. Results are copied out, since the widget is gone by the time they are
    // checked.
    t.game().setBeforeOpenHook([&](Game&) {
        auto* splash = mw.findChild<SplashWindow*>(QStringLiteral("frmSplash"));
        // Leaving here keeps visible at false, so a missing splash fails the first check after
        // start-up and does not crash on a null pointer.
        if (!splash)
            return;
        visible = splash->isVisible();
        mainShown = mw.isVisible();
        size = splash->size();
        for (QLabel* l : splash->findChildren<QLabel*>())
            texts << l->text();
    });
    mw.startUp();
    QVERIFY(visible);
    QVERIFY(mainShown);
    // At 96 dpi this is 366 by 291 pixels.
    QCOMPARE(size, QSize(px(5490, mw.logicalDpiX()), px(4365, mw.logicalDpiY())));
    // The order of child labels is only a matter of construction, so the texts are sorted and the
    // expected list is written in sorted order.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Gloomvane Vorth"), QStringLiteral("Loading ..."),
                                 QStringLiteral("v0.7.1 BETA")}));
    flushDeletes();
    QVERIFY(!mw.findChild<SplashWindow*>());
}

void TstMainWindow::logoFollowsResize_data()
{
    QTest::addColumn<QSize>("size");
    // A default QSize is invalid and tells the test to leave the window maximized, as start-up
    // made it.
    QTest::newRow("maximized") << QSize();
    QTest::newRow("small") << QSize(700, 520);
    QTest::newRow("wide") << QSize(1000, 600);
}

void TstMainWindow::logoFollowsResize()
{
    QFETCH(QSize, size);
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    if (size.isValid()) {
        mw.showNormal();
        mw.resize(size);
    }
    QApplication::processEvents();
    auto* logo = mw.findChild<LogoStrip*>(QStringLiteral("frmLogo"));
    QVERIFY(logo);
    QVERIFY(logo->isVisible());
    QVERIFY(!logo->isEnabled());
    const int dpiX = mw.logicalDpiX();
    const int dpiY = mw.logicalDpiY();
    const QWidget* area = mw.mdiArea()->viewport();
    // The strip is tied to the bottom right corner. At 96 dpi it lies 413 pixels from the right
    // edge and 73 from the bottom, 394 by 15 in size. The comparison is retried, because the
    // resize may arrive over several events.
    QTRY_COMPARE(logo->geometry(), QRect(area->width() - px(6200, dpiX), area->height() - px(1100, dpiY),
                                         px(5910, dpiX), px(225, dpiY)));
}

void TstMainWindow::shutdown_data()
{
    QTest::addColumn<QString>("autoCompile");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("compiles");
    QTest::newRow("close box, 1") << "1" << false << true;
    QTest::newRow("Exit, 1") << "1" << true << true;
    QTest::newRow("Exit, 0") << "0" << true << false;
    QTest::newRow("close box, 0") << "0" << false << false;
    // Only the value 1 asks for a compile; another number that is not zero does not.
    QTest::newRow("2") << "2" << false << false;
    // The setting is compared as a number, so "1.0" counts the same as "1".
    QTest::newRow("1 with fraction zero") << "1.0" << true << true;
}

void TstMainWindow::shutdown()
{
    QFETCH(QString, autoCompile);
    QFETCH(bool, fromMenu);
    QFETCH(bool, compiles);
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    t.settings().write("Settings", "AutoCompile", autoCompile.toStdString());
    QStringList log;
    registerStandIn(mw, QStringLiteral("frmRoom"), &log);
    // Notes at the moment of the call whether the room window is still open, so the log shows
    // where the compile falls among the closing steps.
    mw.registerCommand(QStringLiteral("mnuCompileUpdate"), [&] {
        log << (mw.window(QStringLiteral("frmRoom")) ? QStringLiteral("compile, room open")
                                                     : QStringLiteral("compile, room closed"));
    });
    // The cast holds because the form was registered with registerStandIn(), whose factory creates
    // nothing else.
    auto* room = static_cast<StandIn*>(mw.openWindow(QStringLiteral("frmRoom")));
    room->onClose = [&] {
        log << (t.game().isOpen(FileId::Room) ? QStringLiteral("files open")
                                              : QStringLiteral("files closed"));
    };
    QSignalSpy finished(&mw, &MainWindow::shutdownFinished);

    if (fromMenu)
        menuAction(mw, "mnuExit")->trigger();
    else
        QVERIFY(mw.close());

    QStringList expected;
    // The expected order is compile, then close windows, then close the game files. The name comes
    // before "files open" because StandIn logs itself before calling onClose.
    if (compiles)
        expected << QStringLiteral("compile, room open");
    expected << QStringLiteral("frmRoom") << QStringLiteral("files open");
    QCOMPARE(log, expected);
    // Both ways out must announce the end exactly once, even if closing the window leads through
    // the same code again.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!mw.isVisible());
    for (int i = 0; i < 12; ++i)
        QVERIFY(!t.game().isOpen(static_cast<FileId>(i)));
}

void TstMainWindow::exitStopsWhenAWindowKeepsUnsavedEdits()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    registerStandIn(mw, QStringLiteral("frmMessage"), nullptr);
    auto* messages = static_cast<StandIn*>(mw.openWindow(QStringLiteral("frmMessage")));
    messages->refuseClose = true;
    QSignalSpy finished(&mw, &MainWindow::shutdownFinished);

    // One refusing window must cancel the whole exit: no signal, the window still there and its
    // game file still open for saving.
    QVERIFY(!mw.close());
    QCOMPARE(finished.count(), 0);
    QVERIFY(mw.window(QStringLiteral("frmMessage")));
    QVERIFY(t.game().isOpen(FileId::Message));

    // Once the window lets go, exit goes through.
    messages->refuseClose = false;
    // The first attempt must leave nothing behind that blocks or shortens a later one, so the exit
    // is tried again through the menu.
    menuAction(mw, "mnuExit")->trigger();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!t.game().isOpen(FileId::Message));
}

void TstMainWindow::closeWaitsWhileALongRunHasTheMainWindowOff()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QSignalSpy finished(&mw, &MainWindow::shutdownFinished);
    // A disabled main window is the sign that a long run is at work. Closing is then refused, as
    // the run still needs the open files.
    mw.setEnabled(false);
    QVERIFY(!mw.close());
    QCOMPARE(finished.count(), 0);
    QVERIFY(t.game().isOpen(FileId::Item));
    mw.setEnabled(true);
    // After the window is enabled again, a new close request has to go through normally.
    QVERIFY(mw.close());
    QCOMPARE(finished.count(), 1);
}

void TstMainWindow::reopenGameStopsWhileAWindowKeepsUnsavedEdits()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    registerStandIn(mw, QStringLiteral("frmItem"), nullptr);
    auto* items = static_cast<StandIn*>(mw.openWindow(QStringLiteral("frmItem")));
    items->refuseClose = true;
    // The path is kept for comparison, since an open file alone would not show whether it had been
    // closed and opened again from another place.
    const std::string before = t.game().file(FileId::Item).path;
    QVERIFY(!mw.reopenGame());
    QVERIFY(mw.window(QStringLiteral("frmItem")));
    QVERIFY(t.game().isOpen(FileId::Item));
    QCOMPARE(t.game().file(FileId::Item).path, before);
}

void TstMainWindow::reopenGameClosesWindowsFirst()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    QStringList log;
    registerStandIn(mw, QStringLiteral("frmMessage"), &log);
    auto* messages = static_cast<StandIn*>(mw.openWindow(QStringLiteral("frmMessage")));
    messages->onClose = [&] {
        log << (t.game().isOpen(FileId::Message) ? QStringLiteral("files open")
                                                 : QStringLiteral("files closed"));
    };
    // The demo game has no files with these letters, so reopening must fail at its first file.
    // That shows the new setting was read and the old files were really let go.
    t.settings().write("Settings", "DatCallLetters", "zz");
    mw.reopenGame();
    // The window closes while its game file is still open, so it can save its edits; the files may
    // be closed only after that.
    QCOMPARE(log, (QStringList{QStringLiteral("frmMessage"), QStringLiteral("files open")}));
    QVERIFY(!mw.window(QStringLiteral("frmMessage")));
    QCOMPARE(t.game().callLetters(), std::string("zz"));
    QCOMPARE(t.prompter().texts(ScriptedPrompter::Kind::Question).size(), std::size_t(1)); // No at Race
    QVERIFY(!t.game().isOpen(FileId::Race));
    flushDeletes();
    QVERIFY(!mw.findChild<SplashWindow*>());
}

// Answers the next modal box the way a person would.
static void answerModal(std::function<void(QWidget*)> act)
{
    // A zero timer fires once an event loop runs, which here is the loop inside the modal box. It
    // must therefore be set up before the blocking call, and variables captured by reference must
    // live until that call returns. With no modal box up, nothing is done.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            act(modal);
    });
}

void TstMainWindow::guiPrompterQuestion_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << "Yes"
                         << "" << true;
    QTest::newRow("No") << "No"
                        << "Compile an update file?" << false;
    QTest::newRow("Escape") << "Escape"
                            << "" << false;
    // The Enter row checks that Yes is the default button, while Escape must count as No.
    QTest::newRow("Enter takes Yes") << "Enter"
                                     << "" << true;
}

void TstMainWindow::guiPrompterQuestion()
{
    QFETCH(QString, press);
    QFETCH(QString, title);
    QFETCH(bool, yes);
    GuiPrompter prompter;
    QString shownTitle, shownText;
    answerModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return;
        shownTitle = box->windowTitle();
        shownText = box->text();
        // An unknown value of press falls through to the Return key, so a new row needs its own
        // branch if it means something else.
        if (press == QLatin1String("Yes"))
            box->button(QMessageBox::Yes)->click();
        else if (press == QLatin1String("No"))
            box->button(QMessageBox::No)->click();
        else if (press == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    const bool answer =
        prompter.askYesNo("Form_Load, BOPEN, Race, Error: x\r\n\r\nContinue Loading?", title.toStdString());
    QCOMPARE(answer, yes);
    // An empty title is replaced by the program's name; a given one is shown unchanged.
    QCOMPARE(shownTitle, title.isEmpty() ? QStringLiteral("Gloomvane Vorth") : title);
    // Messages come with CR LF line ends, and the box must show plain line feeds.
    QCOMPARE(shownText, QStringLiteral("Form_Load, BOPEN, Race, Error: x\n\nContinue Loading?"));
}

void TstMainWindow::guiPrompterWhileMainWindowOff()
{
    // Long runs switch the main window off; their questions must still take an answer.
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    GuiPrompter prompter;
    prompter.setHost(mw.mdiArea());
    mw.setEnabled(false);
    // Starts as false, so the test also fails if no box ever appeared to set it.
    bool enabled = false;
    answerModal([&](QWidget* w) {
        enabled = w->isEnabled();
        QTest::keyClick(w, Qt::Key_Return);
    });
    QVERIFY(prompter.askYesNo("Are you sure?"));
    QVERIFY(enabled);
}

void TstMainWindow::guiPrompterInput_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    // An empty typed column means that the text is not touched, which leaves the default of 42 to
    // be returned.
    QTest::newRow("OK keeps the default") << true << ""
                                          << "42";
    QTest::newRow("OK with typed text") << true << "7"
                                        << "7";
    // The text is changed before cancelling, so the empty answer shows that neither the typed text
    // nor the default gets through.
    QTest::newRow("Cancel is empty") << false << "7"
                                     << "";
}

void TstMainWindow::guiPrompterInput()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    GuiPrompter prompter;
    QString label, title, shownDefault;
    answerModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        if (!dialog)
            return;
        label = dialog->labelText();
        title = dialog->windowTitle();
        shownDefault = dialog->textValue();
        if (!typed.isEmpty())
            dialog->setTextValue(typed);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    const std::string got = prompter.input("Divide by how much?", "", "42");
    QCOMPARE(QString::fromStdString(got), answer);
    QCOMPARE(label, QStringLiteral("Divide by how much?"));
    QCOMPARE(title, QStringLiteral("Gloomvane Vorth"));
    QCOMPARE(shownDefault, QStringLiteral("42"));
}

void TstMainWindow::guiPrompterProgress()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    GuiPrompter prompter;
    prompter.setHost(mw.mdiArea());
    prompter.progressOpen("Multiply All Exp", "Multiplying experience...");
    ProgressWindow* progress = prompter.progressWindow();
    QVERIFY(progress);
    QCOMPARE(progress->objectName(), QStringLiteral("frmProgressBar"));
    // The host set above decides where the window goes: it must sit inside the main window and not
    // float as one of its own.
    QVERIFY(mw.isAncestorOf(progress));
    QVERIFY(progress->isVisible());
    auto* frame = qobject_cast<QMdiSubWindow*>(progress->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->windowTitle(), QStringLiteral("Multiply All Exp"));
    // Without a close button the user cannot dismiss the window while the run goes on; only
    // progressClose() takes it away.
    QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(),
             QStringLiteral("Multiplying experience..."));

    auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    // Values reach the window when the run next lets events run: the first
    // time after opening, then now and then, and always for a full bar.
    prompter.progressValue(37);
    // The value is held back at this point, so a run can report often without a repaint each time.
    // A caller that never lets events run would not see the bar move.
    QCOMPARE(bar->value(), 0);
    prompter.processEvents();
    QCOMPARE(bar->value(), 37);
    prompter.progressPanel(1, "wccknms2.dat");
    prompter.progressPanel(2, "120");
    // A value above the range is cut to 100. That counts as a full bar, so it is shown at the next
    // chance even though the last update was just before.
    prompter.progressValue(250);
    prompter.processEvents();
    QCOMPARE(bar->value(), 100);
    QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("wccknms2.dat"));
    QCOMPARE(progress->findChild<QLabel*>(QStringLiteral("Panel2"))->text(), QStringLiteral("120"));
    QVERIFY(progress->findChild<QStatusBar*>(QStringLiteral("StatusBar"))
                ->isAncestorOf(progress->findChild<QLabel*>(QStringLiteral("Panel2"))));
    GVT_VERIFY_SCREENSHOT(mw, QStringLiteral("mainwindow-progress"));

    prompter.progressClose();
    // The prompter must drop its pointer at once, while the frame itself leaves the window list
    // only after the deferred deletion.
    QVERIFY(!prompter.progressWindow());
    flushDeletes();
    QVERIFY(mw.mdiArea()->subWindowList().isEmpty());
}

void TstMainWindow::screenshots()
{
    TestGame t(bare());
    MainWindow& mw = t.mainWindow();
    mw.showNormal();
    mw.resize(1000, 720);
    registerStandIn(mw, QStringLiteral("frmItem"), nullptr, QStringLiteral("Items"));
    menuAction(mw, "mnuEditItem")->trigger();
    menuAction(mw, "mnuAbout2")->trigger();
    QTest::qWait(300); // let the credits scroll a little
    const QStringList faults = gvt::test::layoutFaults(&mw);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    const QString main = gvt::test::saveScreenshot(mw, QStringLiteral("mainwindow"));
    QVERIFY(!main.isEmpty());

    // Clears the work area for the second picture; the flush that follows makes sure the closed
    // frames are really gone.
    mw.UnloadAllExcept(QStringLiteral("none"));
    flushDeletes();
    GVT_VERIFY_SCREENSHOT(mw, QStringLiteral("mainwindow-empty"));

    for (const char* name : {"mnuEdit", "mnuTools", "mnuHelp"}) {
        QMenu* menu = mw.findChild<QMenu*>(QString::fromLatin1(name));
        // popup() returns at once, whereas exec() would block the loop until someone chose an
        // entry.
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        GVT_VERIFY_SCREENSHOT(*menu, QStringLiteral("menu-") + QString::fromLatin1(name));
        menu->close();
    }

    SplashWindow splash;
    GVT_VERIFY_SCREENSHOT(splash, QStringLiteral("splash"));
    qInfo("screenshots in %s", qPrintable(QFileInfo(main).absolutePath()));
}

// The test class is declared in a .cpp file, so the code moc generates for Q_OBJECT has to be
// included here, after the class definition.
GVT_WINDOW_TEST(TstMainWindow)
#include "tst_mainwindow.moc"
