/*
 * Drives the frmAbilityEdit window through its own controls and checks each outcome in the
 * widgets, in the rows of the shared AbilityDatabase and in what the ScriptedPrompter recorded.
 * Tests that need known rows build a Fixture, which swaps the demo's ability table for numbered
 * rows whose name, colour and description follow from the number, and then call open(). A test
 * that expects a question queues the answer before the click or opening that asks it. Controls are
 * looked up by object name, so renaming one in the window breaks these tests.
 */
#include "core/abilities/abilitydatabase.h"
#include "gui/editors/abilityeditor/abilityeditor.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <sqlite3.h>

using namespace gvt;
using gvt::test::TestGame;
using gvt::test::TestGameOptions;

namespace {

// Compared with the recorded question as a whole, so wording and \r\n breaks must match the
// window's text byte for byte.
const char* const kWarning =
    "NOTE: Changes you make in the ability editor don't actually effect the game.\r\n"
    "This is only used resolve ability numbers to names when making edits.\r\n\r\n"
    "Show this message again?";

// Abilities 0 to count-1, "Ability n", coloured (n, 2n, 3n).
void writeNumbered(const std::string& file, int count, const std::string& firstName = "Ability 0")
{
    // An old file would make CREATE TABLE fail and leave its own rows in place; with the file
    // gone, sqlite3_open starts an empty database.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // TABLE is an SQL keyword, so the table name needs its quotes here and in the INSERT below.
    sqlite3_exec(db,
                 "CREATE TABLE \"TABLE\"(Number INTEGER, Name TEXT, RED INTEGER, GREEN INTEGER, BLUE INTEGER,"
                 " Description TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO \"TABLE\" VALUES(?, ?, ?, ?, ?, ?)", -1, &s, nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string name = i == 0 ? firstName : "Ability " + std::to_string(i);
        // Row 0 alone gets a two-line description, stored with \r\n, for the test of multi-line
        // values.
        const std::string description = i == 0 ? "First line\r\nsecond line" : "About " + std::to_string(i);
        // A statement that has been stepped must be reset before new values can be bound. All six
        // parameters are bound again on each pass, so nothing carries over from the row before.
        sqlite3_reset(s);
        sqlite3_bind_int(s, 1, i);
        // Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the text at once, so the
        // binding does not depend on how long the local string lives.
        sqlite3_bind_text(s, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        // The colour tells the rows apart: ability 5 is (5, 10, 15) and ability 1 is (1, 2, 3),
        // which the colour checks below rely on.
        sqlite3_bind_int(s, 3, i);
        sqlite3_bind_int(s, 4, 2 * i);
        sqlite3_bind_int(s, 5, 3 * i);
        sqlite3_bind_text(s, 6, description.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A game whose ability table holds `count` numbered abilities.
struct Fixture {
    // The member t is complete before this body runs, so start-up has already opened the demo's
    // ability table; the file is written anew and opened again to put the numbered rows in its
    // place.
    explicit Fixture(int count, const std::string& firstName = "Ability 0")
    {
        writeNumbered(t.folder() + "ability.sqlite", count, firstName);
        t.abilities().open(t.folder() + "ability.sqlite").showTo(t.prompter());
        t.settings().write("Settings", "ShowAbilityEditWarning", "0");
        // Forgets whatever was shown up to here, so a test sees just the prompts it causes itself.
        t.prompter().clear();
    }
    TestGame t;
    // Null until open() has run; get() and the helpers built on it need it set.
    AbilityEditor* window = nullptr;

    AbilityEditor* open()
    {
        window = qobject_cast<AbilityEditor*>(t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit")));
        return window;
    }
    // Finds a control by type and name; without a type it looks for a QLineEdit. A wrong name ends
    // the process with that name in the output, where a null pointer would crash later without
    // saying which control was meant.
    template <class T = QLineEdit> T* get(const QString& name)
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // i is the place on the page, 0 to 9, not the ability's number: scrolled to 2, label 3 shows
    // ability 5.
    QLabel* label(int i) { return get<QLabel>(QStringLiteral("lblAbilityList(%1)").arg(i)); }
    void click(const char* name) { get<QPushButton>(QString::fromLatin1(name))->click(); }
    // Tab 1 is the Edit tab and tab 0 the list.
    void edit() { get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(1); }
    // index is the position in the table, which equals the number only while the numbers run from
    // 0 without a gap. at() throws if the position does not exist.
    const AbilityRow& row(int index) { return t.abilities().rows().at(static_cast<std::size_t>(index)); }
};

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name ending in _data. Every test builds a game of its own, so none depends on what another left
// behind.
class TstAbilityEditor : public QObject {
    Q_OBJECT
  private slots:
    void warningAtOpening_data();
    void warningAtOpening();
    void viewListsTenAtATime();
    void editWritesIntoTheShownAbility();
    void addNewAndRemoveLast();
    void longAndMultiLineValuesStayWhole();
    void withoutTheDatabaseNothingFails();
    void screenshots();
};

// Yes leaves the setting at 1, so the second opening asks once more; No stores 0, and the second
// opening asks nothing.
void TstAbilityEditor::warningAtOpening_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questionsOnSecondOpening");
    QTest::newRow("yes") << true << 1;
    QTest::newRow("no") << false << 0;
}

void TstAbilityEditor::warningAtOpening()
{
    QFETCH(bool, answer);
    QFETCH(int, questionsOnSecondOpening);
    TestGame t;
    QCOMPARE(t.settings().read("Settings", "ShowAbilityEditWarning"), std::string("1"));
    // Queued before openWindow, because the question comes up during that call.
    answer ? t.prompter().answerYes() : t.prompter().answerNo();
    QVERIFY(t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit")));
    QCOMPARE(t.prompter().texts(ScriptedPrompter::Kind::Question), std::vector<std::string>{kWarning});
    QCOMPARE(t.settings().read("Settings", "ShowAbilityEditWarning"), std::string(answer ? "1" : "0"));

    // The window is not closed in between. In the "no" case the answer queued here stays unused,
    // as no question is expected.
    t.prompter().clear();
    t.prompter().answerYes();
    QVERIFY(t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit")));
    QCOMPARE(static_cast<int>(t.prompter().texts(ScriptedPrompter::Kind::Question).size()),
             questionsOnSecondOpening);
    QVERIFY(t.prompter().messages().empty());
}

void TstAbilityEditor::viewListsTenAtATime()
{
    Fixture f(12);
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Ability Editor"));
    auto* scroll = f.get<QScrollBar>(QStringLiteral("scrListAbility"));
    QCOMPARE(scroll->minimum(), 0);
    // The highest scroll position is the count less the ten labels: 12 - 10 = 2.
    QCOMPARE(scroll->maximum(), 2);
    QCOMPARE(scroll->pageStep(), 10);
    QCOMPARE(f.label(0)->text(), QStringLiteral("0 - Ability 0"));
    QCOMPARE(f.label(5)->palette().color(QPalette::WindowText), QColor(5, 10, 15));
    QCOMPARE(f.label(5)->palette().color(QPalette::Window), QColor(Qt::black));

    scroll->setValue(2);
    QCOMPARE(f.label(0)->text(), QStringLiteral("2 - Ability 2"));
    // Position 2 puts ability 2 in the first label and 2 + 9 = 11, the last one, in the tenth.
    QCOMPARE(f.label(9)->text(), QStringLiteral("11 - Ability 11"));

    QTest::mouseClick(f.label(3), Qt::LeftButton);
    // The selection colours replace the ability's own: white on blue instead of (5, 10, 15) on
    // black. The description follows as well, 2 + 3 = 5.
    QCOMPARE(f.label(3)->palette().color(QPalette::Window), QColor(Qt::blue));
    QCOMPARE(f.label(3)->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("txtDescription"))->toPlainText(),
             QStringLiteral("About 5"));
    QTest::mouseClick(f.label(4), Qt::LeftButton);
    // Clicking another label gives the former one its black background back, so one label is
    // marked at a time.
    QCOMPARE(f.label(3)->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("txtDescription"))->toPlainText(),
             QStringLiteral("About 6"));
}

// The editor must write to the ability it shows, whatever row the shared database stands on, since
// other windows move that row. The step buttons write the edit before they move; changing tabs
// drops it.
void TstAbilityEditor::editWritesIntoTheShownAbility()
{
    Fixture f(12);
    f.open();
    f.edit();
    QCOMPARE(f.get(QStringLiteral("txtNumber"))->text(), QStringLiteral("0"));
    QVERIFY(f.get(QStringLiteral("txtNumber"))->isReadOnly());
    f.click("cmdNext");
    QCOMPARE(f.get(QStringLiteral("txtName"))->text(), QStringLiteral("Ability 1"));

    // An item's ability slot moves the shared row while the Edit tab shows 1.
    QWidget* items = f.t.mainWindow().openWindow(QStringLiteral("frmItem"));
    auto* slot = items->findChild<QLineEdit*>(QStringLiteral("txtAbilityA(0)"));
    slot->selectAll();
    QTest::keyClicks(slot, QStringLiteral("9"));
    // The database now stands on 9 while the editor shows 1. An editor that wrote to the current
    // row would overwrite ability 9 from here on.
    QCOMPARE(f.t.abilities().current()->name, std::string("Ability 9"));

    QLineEdit* name = f.get(QStringLiteral("txtName"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Sharpness"));
    f.get(QStringLiteral("txtRed(0)"))->selectAll();
    QTest::keyClicks(f.get(QStringLiteral("txtRed(0)")), QStringLiteral("200"));
    f.get(QStringLiteral("txtRed(2)"))->selectAll();
    QTest::keyClicks(f.get(QStringLiteral("txtRed(2)")), QStringLiteral("9999"));
    QCOMPARE(f.get(QStringLiteral("txtRed(2)"))->text(), QStringLiteral("999")); // three characters
    // Red is the typed 200, green is still 2 from the table, and blue 999 is drawn as 255. The
    // stored value stays 999, as checked below.
    QCOMPARE(name->palette().color(QPalette::Text), QColor(200, 2, 255));
    f.click("cmdNext");
    QCOMPARE(f.row(1).name, std::string("Sharpness"));
    QCOMPARE(f.row(1).red, 200);
    QCOMPARE(f.row(1).blue, 999);
    // Ability 9 is untouched, and the step led from 1 to 2 rather than from 9 to 10: both write
    // and move go by the ability shown.
    QCOMPARE(f.row(9).name, std::string("Ability 9"));
    QCOMPARE(name->text(), QStringLiteral("Ability 2"));

    // The slot sees the new name at once.
    slot->selectAll();
    QTest::keyClicks(slot, QStringLiteral("1"));
    QCOMPARE(items->findChild<QLineEdit*>(QStringLiteral("lblName(0)"))->text(), QStringLiteral("Sharpness"));

    f.click("cmdLast");
    QCOMPARE(name->text(), QStringLiteral("Ability 11"));
    // At either end the step buttons stay put: Next on ability 11 shows 11 again, and Prev on
    // ability 0 shows 0.
    f.click("cmdNext");
    QCOMPARE(name->text(), QStringLiteral("Ability 11"));
    f.click("cmdPrev");
    QCOMPARE(name->text(), QStringLiteral("Ability 10"));
    f.click("cmdFirst");
    f.click("cmdPrev");
    QCOMPARE(name->text(), QStringLiteral("Ability 0"));

    // Changing tabs shows the first ability again and writes nothing.
    f.click("cmdNext");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Dropped"));
    // Leaves the Edit tab with the typed name unsaved; no step button was clicked since, so row 1
    // must keep "Sharpness".
    f.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    f.edit();
    QCOMPARE(name->text(), QStringLiteral("Ability 0"));
    QCOMPARE(f.row(1).name, std::string("Sharpness"));

    // What was written is in the file.
    AbilityDatabase again;
    // A second database object reads the file afresh, so this does not rest on rows the first one
    // holds in memory.
    QVERIFY(again.open(f.t.folder() + "ability.sqlite").ok());
    QCOMPARE(again.rows()[1].name, std::string("Sharpness"));
    QVERIFY(f.t.prompter().shown.empty());
}

void TstAbilityEditor::addNewAndRemoveLast()
{
    Fixture f(12);
    f.open();
    f.edit();
    f.click("cmdNew");
    QCOMPARE(f.t.abilities().recordCount(), 13);
    // The numbers ran from 0 to 11, so the new ability gets 12.
    QCOMPARE(f.get(QStringLiteral("txtNumber"))->text(), QStringLiteral("12"));
    QCOMPARE(f.get(QStringLiteral("txtName"))->text(), QStringLiteral("New Ability"));
    // txtRed is an array for all three colours: 0 is red, 1 green and 2 blue. A new ability starts
    // with 255 in each, hence the white name.
    QCOMPARE(f.get(QStringLiteral("txtRed(1)"))->text(), QStringLiteral("255"));
    QCOMPARE(f.get(QStringLiteral("txtName"))->palette().color(QPalette::Text), QColor(Qt::white));
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("txtDes"))->toPlainText(),
             QStringLiteral("New ability description here"));
    // The list grows with the table: 13 - 10 = 3.
    QCOMPARE(f.get<QScrollBar>(QStringLiteral("scrListAbility"))->maximum(), 3);

    f.t.prompter().answerNo();
    f.click("cmdRemove");
    QCOMPARE(f.t.abilities().recordCount(), 13);
    f.t.prompter().answerYes();
    f.click("cmdRemove");
    QCOMPARE(f.t.abilities().recordCount(), 12);
    // With the shown ability gone, the editor falls back to the one that is last now.
    QCOMPARE(f.get(QStringLiteral("txtName"))->text(), QStringLiteral("Ability 11"));
    QCOMPARE(f.t.prompter().texts(ScriptedPrompter::Kind::Question),
             (std::vector<std::string>{"Are you sure you want to delete the last record?",
                                       "Are you sure you want to delete the last record?"}));
    QCOMPARE(f.t.prompter().shown.front().title, std::string("CONFIRM"));

    // With a gap in the numbers, the new ability still gets a number of its own.
    AbilityRow moved = f.row(11);
    moved.number = 40;
    // Turns the last number from 11 into 40 while the count stays 12. A number taken from the
    // count would be 12; the expected 41 is one above the last.
    QVERIFY(f.t.abilities().update(moved).value);
    f.click("cmdNew");
    QCOMPARE(f.get(QStringLiteral("txtNumber"))->text(), QStringLiteral("41"));
}

// The length limits apply to typing. A longer value already in the table is shown whole and
// survives being written back.
void TstAbilityEditor::longAndMultiLineValuesStayWhole()
{
    const std::string longName = "An ability name of thirty chars";
    Fixture f(3, longName);
    f.open();
    f.edit();
    QLineEdit* name = f.get(QStringLiteral("txtName"));
    QCOMPARE(name->text(), QString::fromStdString(longName));
    auto* des = f.get<QPlainTextEdit>(QStringLiteral("txtDes"));
    // The text box holds line breaks as \n; stepping on must still leave \r\n in the table.
    QCOMPARE(des->toPlainText(), QStringLiteral("First line\nsecond line"));
    f.click("cmdNext");
    // Nothing was typed, yet Next may write the row, so this shows that the long name and the \r\n
    // came through.
    QCOMPARE(f.row(0).name, longName);
    QCOMPARE(f.row(0).description, std::string("First line\r\nsecond line"));

    // Typing stops at the limits: 25 for a name, 255 for a description.
    name->selectAll();
    QTest::keyClicks(name, QString(30, QLatin1Char('n')));
    QCOMPARE(name->text().size(), 25);
    des->selectAll();
    QTest::keyClicks(des, QString(260, QLatin1Char('d')));
    QCOMPARE(des->toPlainText().size(), 255);
    f.click("cmdNext");
    QCOMPARE(f.row(1).name, std::string(25, 'n'));
    QCOMPARE(f.row(1).description, std::string(255, 'd'));
}

void TstAbilityEditor::withoutTheDatabaseNothingFails()
{
    TestGameOptions o;
    o.writeAbilities = false;
    // Without ability.sqlite the open sequence has no table to open, so the window has no rows
    // behind it.
    TestGame t(o);
    t.settings().write("Settings", "ShowAbilityEditWarning", "0");
    t.prompter().clear();
    QWidget* w = t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit"));
    QVERIFY(w);
    // Remove is among these: with no record to delete it must not even ask, as the empty prompter
    // shows at the end.
    for (const char* b : {"cmdNew", "cmdRemove", "cmdFirst", "cmdPrev", "cmdNext", "cmdLast"})
        w->findChild<QPushButton*>(QString::fromLatin1(b))->click();
    w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblAbilityList(4)")), Qt::LeftButton);
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblAbilityList(0)"))->text(), QString());
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QString());
    QVERIFY(t.prompter().shown.empty());
}

// Uses the demo's default ability list instead of the numbered one, so the pictures depend on that
// list too.
void TstAbilityEditor::screenshots()
{
    TestGame t;
    t.settings().write("Settings", "ShowAbilityEditWarning", "0");
    auto* w = t.mainWindow().openWindow(QStringLiteral("frmAbilityEdit"));
    // The frame around the window is pictured, not just its contents.
    QMdiSubWindow* frame = t.mainWindow().subWindow(QStringLiteral("frmAbilityEdit"));
    // A scroll bar holds a value within its range, so 40 is reached only with at least 50
    // abilities in the list.
    w->findChild<QScrollBar*>(QStringLiteral("scrListAbility"))->setValue(40);
    QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblAbilityList(2)")), Qt::LeftButton);
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("ability-view"));
    w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    w->findChild<QPushButton*>(QStringLiteral("cmdLast"))->click();
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("ability-edit"));
}

// The macro registers the class during static initialisation, before main runs. The include after
// it brings in the moc code a Q_OBJECT class defined in a .cpp file needs.
GVT_WINDOW_TEST(TstAbilityEditor)
#include "tst_abilityeditor.moc"
