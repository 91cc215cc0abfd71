/*
 * Exercises the Monster editor from its menu entry to its jumps into other windows, comparing the
 * boxes with the rows in the monster file. A test usually prepares records first, opens the
 * window, types or picks values, and triggers a save by the save button, a move in the list,
 * Insert, a jump or closing. It then reads the stored row again and checks which messages the
 * prompter recorded. Much of the work is on values that a box cannot show exactly: they must
 * survive a save unless the user really changes them.
 */
#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/workingrecord.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/navigator.h"
#include "support/listeditorharness.h"
#include "support/recordrows.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

using namespace gvt;
using namespace gvt::test;

namespace {

// The text expected when a typed number is too large for its target.
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// The row comes back empty when there is no such monster, which the delete test relies on.
Row monster(Game& g, std::int32_t n)
{
    return storedRow(g, FileId::Monster, n);
}
std::int32_t field(const Row& row, const std::string& name)
{
    return fieldOf(RecordKind::Monster, row, name);
}
// The game as a person sees it after Ctrl+M.
struct Editor : ListEditorHarness {
    // Unlike a harness that opens at once, this leaves open() to the test, so records can be
    // changed before the window loads them.
    Editor() : ListEditorHarness("mnuEditMonster", "frmMonster") {}
    int shownNumber() { return shown(QStringLiteral("txtNumber")).toInt(); }
};

// Names are cut at the NUL first, then trimmed, so neither padding nor outer spaces count in a
// comparison.
QString trimmedName(const std::string& stored)
{
    return QString::fromStdString(cutAtNul(stored)).trimmed();
}

} // namespace

class TstMonsterEditor : public QObject {
    Q_OBJECT
  private slots:
    void opensFromItsMenuEntry();
    void everyFieldRoundTrips();
    void rewrittenValuesAreWrittenOnlyWhenChanged_data();
    void rewrittenValuesAreWrittenOnlyWhenChanged();
    void lastKilledDateAndTime();
    void unsignedFields();
    void aFailedSaveKeepsTheTypedValues();
    void insertDeleteDiscard();
    void namesBesideNumbers();
    void jumps();
    void screenshots();
};

void TstMonsterEditor::opensFromItsMenuEntry()
{
    Editor e;
    QAction* entry = e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuEditMonster"));
    QCOMPARE(entry->text(), QStringLiteral("&Monsters"));
    QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QVERIFY(e.open());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Monster Editor"));
    const std::vector<std::int32_t> numbers = recordNumbers(e.game(), FileId::Monster);
    QCOMPARE(e.list()->count(), static_cast<int>(numbers.size()));
    // The list follows the order of the record numbers, and an entry is the number, three spaces
    // and the name up to its NUL.
    for (int i = 0; i < e.list()->count(); ++i) {
        const Row row = monster(e.game(), numbers[static_cast<std::size_t>(i)]);
        QCOMPARE(e.list()->item(i)->text(),
                 QStringLiteral("%1   %2")
                     .arg(numbers[static_cast<std::size_t>(i)])
                     .arg(QString::fromStdString(cutAtNul(textOf(RecordKind::Monster, row, "Name")))));
    }
    // The first record is shown as soon as the window opens, without a click in the list.
    QCOMPARE(e.shownNumber(), numbers.front());
    auto* tabs = e.get<QTabWidget>(QStringLiteral("SSTab1"));
    QCOMPARE(tabs->count(), 4);
    const QStringList captions = {QStringLiteral("General"), QStringLiteral("Drop"),
                                  QStringLiteral("Spells/Attacks"), QStringLiteral("Msg/Abilities")};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs->tabText(i), captions[i]);
    auto* attacks = e.get<QTabWidget>(QStringLiteral("SSTab2"));
    QCOMPARE(attacks->count(), 5);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(attacks->tabText(i), QString::number(i + 1));
    QVERIFY(e.prompter().shown.empty());
}

// Open, save without a change: every byte stays, but for the text fields'
// padding after the NUL. An odd monster holds every value a box or list
// could mangle.
void TstMonsterEditor::everyFieldRoundTrips()
{
    Editor e;
    // The first four bytes are spared, and the record is still found as monster 3 afterwards. The
    // rest get a pattern that runs through all byte values: byte 4 becomes 4 * 53 + 7 = 219, byte
    // 5 becomes 272 - 256 = 16. Fields not set by name below thus hold odd values too.
    QVERIFY(changeRecord(e.game(), FileId::Monster, 3, [](WorkingRecord& r) {
        for (std::size_t i = 4; i < r.bytes().size(); ++i)
            r.bytes()[i] = static_cast<std::uint8_t>(i * 53 + 7);
        // Double and trailing spaces belong to the name and must not be trimmed by a save that
        // changed nothing; the x characters lie behind the NUL and must not be shown.
        r.setText("Name", std::string("Orc  with spaces  ") + '\0' + std::string(10, 'x'));
        r.setText("Desc 1", std::string(70, 'd')); // full width, no NUL
        r.setText("Desc 2", editorText("A \x82 line", 70));
        // This and the next few values have no entry in their list or no matching state of the
        // check box, so the editor has to remember the number itself.
        r.setInteger("Group", 45);
        r.setInteger("Type", -1);
        r.setInteger("Alignment", 9);
        r.setInteger("Gender", 200);
        r.setInteger("Undead", 2);
        r.setInteger("Attack Type 0", 7);
        r.setInteger("Attack Type 1", 3);
        r.setInteger("Attack Type 4", 255);
        r.setInteger("Experience", -1);
        r.setInteger("Hit Points", -2);
        // The date is packed as years since 1980, month and day: 1980 + 46, 3 and 14 give
        // 03/14/2026.
        r.setInteger("Date Killed", 46 << 9 | 3 << 5 | 14);
        // The time is packed as hours, minutes and two-second units, so the 10 stands for 20
        // seconds and the box shows 13:45:20.
        r.setInteger("Time Killed", 13 << 11 | 45 << 5 | 10);
        r.setInteger("Greet Txt", 70000); // no textblock can have it
        // Larger than a signed 16-bit number can be, so the item number has to be kept at its full
        // width.
        r.setInteger("Item Number 4", 40000);
        for (int i = 0; i < 10; ++i)
            r.setInteger("Ability " + std::to_string(i), i * 17);
    }));
    const std::vector<std::int32_t> numbers = recordNumbers(e.game(), FileId::Monster);
    // Taken after monster 3 was changed, so the odd values are part of what must be preserved.
    std::vector<Row> before;
    for (std::int32_t n : numbers)
        before.push_back(monster(e.game(), n));
    e.open();
    // The monsters are shown and saved one after another, with nothing typed in between.
    for (int i = 0; i < e.list()->count(); ++i) {
        e.list()->setCurrentRow(i);
        e.click(QStringLiteral("cmdSave"));
    }
    e.select(3);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("Orc  with spaces  "));
    QCOMPARE(e.shown(QStringLiteral("txtDescLine2")), QStringLiteral("A é line"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbGroup"))->currentText(), QStringLiteral("45 (not in the list)"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("txtGender"))->currentText(), QStringLiteral("200 (not in the list)"));
    // Only a stored 1 ticks the box; 2 is shown as unticked and yet has to stay 2 in the file.
    QCOMPARE(e.get<QCheckBox>(QStringLiteral("chkUndead"))->checkState(), Qt::Unchecked);
    // An attack type without an entry is shown as None, unlike the group, which gets an entry of
    // its own with the number in it.
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbAttackType(0)"))->currentText(), QStringLiteral("None"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbAttackType(1)"))->currentText(), QStringLiteral("Rob"));
    // The field holds -1 but is shown unsigned: 2^32 - 1 = 4294967295. In the same way the 16-bit
    // -2 of the hit points is shown as 65536 - 2 = 65534.
    QCOMPARE(e.shown(QStringLiteral("txtExperience")), QStringLiteral("4294967295"));
    QCOMPARE(e.shown(QStringLiteral("txtHitPoints")), QStringLiteral("65534"));
    QCOMPARE(e.shown(QStringLiteral("txtDateKilled")), QStringLiteral("03/14/2026"));
    QCOMPARE(e.shown(QStringLiteral("txtTimeKilled")), QStringLiteral("13:45:20"));
    QCOMPARE(e.shown(QStringLiteral("txtGreetTxtDisplay")),
             QStringLiteral("TEXTBLOCK (or LinkTo) NOT IN DATABASE!"));
    QCOMPARE(e.shown(QStringLiteral("txtItemName(4)")), QStringLiteral("ITEM NOT IN DATABASE!"));
    // All monsters are compared, not just the odd one, so a save that spills a value into another
    // record is noticed as well.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(monster(e.game(), numbers[i]), before[i]);
    QVERIFY(e.prompter().shown.empty());
}

void TstMonsterEditor::rewrittenValuesAreWrittenOnlyWhenChanged_data()
{
    // A row puts one value into monster 2, checks how the control shows it, acts on the control or
    // leaves it, and names the value expected in the file.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shownText"); // a check box: "0" or "1"
    QTest::addColumn<int>("pick");          // -1: left alone; a check box: clicks
    QTest::addColumn<int>("saved");

    QTest::newRow("undead 2 left") << "chkUndead"
                                   << "Undead" << 2 << "0" << -1 << 2;
    QTest::newRow("undead 2 checked") << "chkUndead"
                                      << "Undead" << 2 << "0" << 1 << 1;
    // Two clicks bring the box back to the state it was first shown in, which counts as no change,
    // so the 2 is kept instead of becoming 0.
    QTest::newRow("undead 2 checked and unchecked") << "chkUndead"
                                                    << "Undead" << 2 << "0" << 2 << 2;
    QTest::newRow("undead 1 unchecked") << "chkUndead"
                                        << "Undead" << 1 << "1" << 1 << 0;
    QTest::newRow("attack type 7 left") << "cmbAttackType(2)"
                                        << "Attack Type 2" << 7 << "None" << -1 << 7;
    // Picking a real entry replaces the odd value with that entry's number.
    QTest::newRow("attack type 7 to Normal") << "cmbAttackType(2)"
                                             << "Attack Type 2" << 7 << "None" << 1 << 1;
    QTest::newRow("attack type 2 to None") << "cmbAttackType(2)"
                                           << "Attack Type 2" << 2 << "Spell" << 0 << 0;
    QTest::newRow("group 40 kept") << "cmbGroup"
                                   << "Group" << 40 << "40 (not in the list)" << -1 << 40;
    // Once a listed group is picked, the number that was not in the list is gone: 40 becomes 36.
    QTest::newRow("group 40 picked") << "cmbGroup"
                                     << "Group" << 40 << "40 (not in the list)" << 36 << 36;
    // Group 39 still has an entry, while 40, one higher, is shown as not in the list.
    QTest::newRow("group 39") << "cmbGroup"
                              << "Group" << 39 << "Other" << -1 << 39;
    // Negative numbers are kept and shown with their sign.
    QTest::newRow("type -3 kept") << "txtType"
                                  << "Type" << -3 << "-3 (not in the list)" << -1 << -3;
    QTest::newRow("alignment 7 kept") << "txtAlignment"
                                      << "Alignment" << 7 << "7 (not in the list)" << -1 << 7;
    QTest::newRow("gender 3 picked") << "txtGender"
                                     << "Gender" << 3 << "3 (not in the list)" << 2 << 2;
}

void TstMonsterEditor::rewrittenValuesAreWrittenOnlyWhenChanged()
{
    QFETCH(QString, control);
    QFETCH(QString, fieldName);
    QFETCH(int, stored);
    QFETCH(QString, shownText);
    QFETCH(int, pick);
    QFETCH(int, saved);

    Editor e;
    const std::string f = fieldName.toStdString();
    // The value is written before the window opens, so the editor loads it like any other stored
    // value.
    QVERIFY(changeRecord(e.game(), FileId::Monster, 2, [&](WorkingRecord& r) { r.setInteger(f, stored); }));
    e.open();
    e.select(2);
    if (control.startsWith(QLatin1String("chk"))) {
        auto* box = e.get<QCheckBox>(control);
        QCOMPARE(box->isChecked(), shownText == QLatin1String("1"));
        // With a pick of -1 the loop does not run, so the box is left alone.
        for (int i = 0; i < pick; ++i)
            box->click();
    } else {
        auto* list = e.get<QComboBox>(control);
        QCOMPARE(list->currentText(), shownText);
        if (pick >= 0) {
            // Setting the index from code does not emit activated, which Qt sends only for a
            // choice made by the user. It is emitted by hand so that the editor takes this as a
            // pick.
            list->setCurrentIndex(pick);
            emit list->activated(pick);
        }
    }
    // Moving to another monster saves the one being left; there is no click on the save button
    // here.
    e.select(1);
    QCOMPARE(field(monster(e.game(), 2), f), saved);
    QVERIFY(e.prompter().shown.empty());
}

void TstMonsterEditor::lastKilledDateAndTime()
{
    Editor e;
    // 1980 + 40, month 6 and day 1 are shown as 06/01/2020; the time below has no seconds part and
    // is shown as 08:15:00.
    const std::int32_t date = 40 << 9 | 6 << 5 | 1;
    const std::int32_t time = 8 << 11 | 15 << 5;
    QVERIFY(changeRecord(e.game(), FileId::Monster, 1, [&](WorkingRecord& r) {
        r.setInteger("Date Killed", date);
        r.setInteger("Time Killed", time);
    }));
    e.open();
    QCOMPARE(e.shown(QStringLiteral("txtDateKilled")), QStringLiteral("06/01/2020"));
    QCOMPARE(e.shown(QStringLiteral("txtTimeKilled")), QStringLiteral("08:15:00"));

    // Text that does not parse keeps the stored value (never -1); the rest is saved.
    e.type(QStringLiteral("txtDateKilled"), QStringLiteral("6/1/2021"));
    e.type(QStringLiteral("txtTimeKilled"), QStringLiteral("noon"));
    e.type(QStringLiteral("txtIndex"), QStringLiteral("77"));
    e.click(QStringLiteral("cmdSave"));
    Row row = monster(e.game(), 1);
    QCOMPARE(field(row, "Date Killed"), date);
    QCOMPARE(field(row, "Time Killed"), time);
    // A bad date or time costs only its own field; the index typed along with them is still saved.
    QCOMPARE(field(row, "Index"), 77);
    // In the order the save copies them: time, then date.
    QCOMPARE(e.prompter().messages(),
             (std::vector<std::string>{"Incorrect time format!", "Incorrect Date format!"}));

    // Text that parses is stored packed, and shown again as stored.
    e.prompter().clear();
    // These replace the texts refused above, and the prompter was emptied so that the final check
    // sees only what this save reports.
    e.type(QStringLiteral("txtDateKilled"), QStringLiteral("12/31/2040"));
    e.type(QStringLiteral("txtTimeKilled"), QStringLiteral("23:59:59"));
    e.click(QStringLiteral("cmdSave"));
    row = monster(e.game(), 1);
    // 60 * 512 + 12 * 32 + 31 = 31135, which still fits a signed 16-bit field, so the cast leaves
    // it as it is.
    QCOMPARE(field(row, "Date Killed"), static_cast<std::int16_t>(60 << 9 | 12 << 5 | 31));
    // 23 * 2048 + 59 * 32 + 29 = 49021 is too large for a signed 16-bit number. The field reads
    // back as 49021 - 65536 = -16515, hence the cast.
    QCOMPARE(field(row, "Time Killed"), static_cast<std::int16_t>(23 << 11 | 59 << 5 | 29));
    QCOMPARE(e.shown(QStringLiteral("txtDateKilled")), QStringLiteral("12/31/2040"));
    // Seconds are stored halved, so 59 becomes 29 and comes back as 58.
    QCOMPARE(e.shown(QStringLiteral("txtTimeKilled")), QStringLiteral("23:59:58"));
    QVERIFY(e.prompter().shown.empty());
}

void TstMonsterEditor::unsignedFields()
{
    Editor e;
    e.open();
    // The largest unsigned values fill every bit of their fields, so they read back as -1 through
    // the signed accessor and must still be shown unsigned. The item number is signed instead, and
    // takes the lowest 32-bit value.
    e.type(QStringLiteral("txtHitPoints"), QStringLiteral("65535"));
    e.type(QStringLiteral("txtExperience"), QStringLiteral("4294967295"));
    e.type(QStringLiteral("txtItemNumber(9)"), QStringLiteral("-2147483648"));
    e.click(QStringLiteral("cmdSave"));
    const Row row = monster(e.game(), 1);
    QCOMPARE(field(row, "Hit Points"), -1);
    QCOMPARE(field(row, "Experience"), -1);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // plain int literal.
    QCOMPARE(field(row, "Item Number 9"), -2147483647 - 1);
    QCOMPARE(e.shown(QStringLiteral("txtHitPoints")), QStringLiteral("65535"));
    QCOMPARE(e.shown(QStringLiteral("txtExperience")), QStringLiteral("4294967295"));
    QVERIFY(e.prompter().shown.empty());
}

// A value that does not fit its field stops the move, the save, Insert and
// closing alike: nothing is written, the typed values stay.
void TstMonsterEditor::aFailedSaveKeepsTheTypedValues()
{
    Editor e;
    e.open();
    const Row before = monster(e.game(), 1);
    // The drop percentage takes at most 255, so 300 makes the whole save fail, the valid new name
    // included.
    e.type(QStringLiteral("txtItemDropPer(3)"), QStringLiteral("300"));
    e.type(QStringLiteral("txtName"), QStringLiteral("Kept"));
    e.list()->setCurrentRow(4);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    // The list has to jump back to the monster whose save failed, or the selection and the boxes
    // would belong to different records.
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(e.shownNumber(), 1);
    QCOMPARE(monster(e.game(), 1), before);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("Kept"));

    // An answer is waiting, but Insert saves the shown monster first; that fails, so the number is
    // not even asked for.
    e.prompter().answerInput("0");
    e.click(QStringLiteral("cmdInsert"));
    QVERIFY(e.prompter().texts(ScriptedPrompter::Kind::Input).empty());
    QVERIFY(!e.t.mainWindow().closeWindow(QStringLiteral("frmMonster")));
    QCOMPARE(monster(e.game(), 1), before);
    // One overflow message each for the move, Insert and closing.
    QCOMPARE(e.prompter().messages().size(), std::size_t{3});

    // With a value that fits, closing succeeds and saves what was typed, including the name kept
    // since the first attempt.
    e.type(QStringLiteral("txtItemDropPer(3)"), QStringLiteral("255"));
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmMonster")));
    const Row after = monster(e.game(), 1);
    QCOMPARE(field(after, "Item Drop % 3"), 255);
    // Four letters, the NUL and 24 spaces fill the 29 bytes of the name.
    QCOMPARE(textOf(RecordKind::Monster, after, "Name"), std::string("Kept") + '\0' + std::string(24, ' '));
}

void TstMonsterEditor::insertDeleteDiscard()
{
    Editor e;
    // A count other than 0 is needed to see that the copy does not take it over.
    QVERIFY(changeRecord(e.game(), FileId::Monster, 2, [](WorkingRecord& r) { r.setInteger("Active", 5); }));
    e.open();
    const int count = e.list()->count();
    e.select(2);
    // Typed but not saved: Insert has to save it first, so that both monster 2 and the copy hold
    // 12.
    e.type(QStringLiteral("txtCharmlvl"), QStringLiteral("12"));
    // With this box ticked the editor ends up on the new record, as the shown number confirms
    // below.
    e.get<QCheckBox>(QStringLiteral("chkJumpLast"))->setChecked(true);
    e.prompter().answerInput("0");
    e.click(QStringLiteral("cmdInsert"));
    QCOMPARE(e.prompter().shown.front().text,
             std::string("New Monster Number:\r\n\r\nEnter 0 for the next highest #"));
    QCOMPARE(e.prompter().shown.front().title, std::string("Insert"));
    QCOMPARE(e.prompter().shown.front().defaultValue, std::string("0"));
    QCOMPARE(e.list()->count(), count + 1);
    // An answer of 0 asks for the next highest number, so the new monster is the last one in the
    // file.
    const std::int32_t made = recordNumbers(e.game(), FileId::Monster).back();
    QCOMPARE(e.shownNumber(), made);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("New Monster"));
    // A copy of the monster shown, as saved, with a new name and no active ones.
    Row expected = monster(e.game(), 2);
    QCOMPARE(field(expected, "Charm LvL"), 12);
    // The expected row is monster 2 with just three fields replaced: number, name and active
    // count. Any other difference in the new record makes the comparison fail.
    WorkingRecord r(layoutOf(RecordKind::Monster));
    r.fromRow(expected.data());
    r.setInteger("Number", made);
    r.setText("Name", editorText("New Monster", 29));
    r.setInteger("Active", 0);
    r.toRow(expected.data());
    QCOMPARE(monster(e.game(), made), expected);

    // Discard reads the record again and writes nothing.
    e.type(QStringLiteral("txtName"), QStringLiteral("Scrap"));
    e.type(QStringLiteral("txtCopper"), QStringLiteral("99"));
    e.click(QStringLiteral("cmdDiscard"));
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("New Monster"));
    QCOMPARE(monster(e.game(), made), expected);

    // Emptied here so that the first prompt examined below is the delete question and not the one
    // from Insert.
    e.prompter().clear();
    e.prompter().answerNo();
    e.click(QStringLiteral("cmdDelete"));
    // After No the record stays in the list; the second click, answered with Yes, removes it from
    // the list and the file.
    QCOMPARE(e.list()->count(), count + 1);
    e.prompter().answerYes();
    e.click(QStringLiteral("cmdDelete"));
    QVERIFY(monster(e.game(), made).empty());
    QCOMPARE(e.list()->count(), count);
    QCOMPARE(
        e.prompter().texts(ScriptedPrompter::Kind::Question),
        (std::vector<std::string>{"Delete this record from database?", "Delete this record from database?"}));
    QCOMPARE(e.prompter().shown.front().title, std::string("Delete Record?"));
    QVERIFY(e.prompter().messages().empty());
}

// Every number that names another record shows that record's name.
void TstMonsterEditor::namesBesideNumbers()
{
    Editor e;
    e.open();
    for (int i = 0; i < e.list()->count(); ++i) {
        e.list()->setCurrentRow(i);
        // The list item carries the record number as its user data, so it need not be parsed out
        // of the text.
        const std::int32_t number = e.list()->item(i)->data(Qt::UserRole).toInt();
        const Row row = monster(e.game(), number);
        // The boxes show the trimmed name, so what a lookup returns goes through the same trimming
        // before it is compared.
        auto name = [](const std::string& looked) { return trimmedName(looked); };
        Game& g = e.game();
        QCOMPARE(e.shown(QStringLiteral("txtWeaponName")), name(GetItemName(g, field(row, "Weapon Number")).value));
        // The last argument picks the line of the message: 1 for move and hit messages, 2 for a
        // miss, 3 for a dodge or a death.
        QCOMPARE(e.shown(QStringLiteral("txtMoveMsgDisplay")),
                 name(GetMessageName(g, field(row, "Move Msg"), 1).value));
        QCOMPARE(e.shown(QStringLiteral("txtDeathMsgDisplay")),
                 name(GetMessageName(g, field(row, "Death Msg"), 3).value));
        QCOMPARE(e.shown(QStringLiteral("txtGreetTxtDisplay")),
                 name(GetTextblock(g, field(row, "Greet Txt")).value));
        QCOMPARE(e.shown(QStringLiteral("txtDescTxtDisplay")), name(GetTextblock(g, field(row, "Desc Txt")).value));
        QCOMPARE(e.shown(QStringLiteral("txtTalkTxtDisplay")), name(GetTextblock(g, field(row, "Talk Txt")).value));
        // Spell lookups are made with a 16-bit number, so the field is narrowed first; items and
        // messages are looked up without a cast.
        QCOMPARE(e.shown(QStringLiteral("txtDeathSpellName")),
                 name(GetSpellName(g, static_cast<std::int16_t>(field(row, "Death Spell"))).value));
        for (int k = 0; k < 10; ++k)
            QCOMPARE(e.shown(QStringLiteral("txtItemName(%1)").arg(k)),
                     name(GetItemName(g, field(row, "Item Number " + std::to_string(k))).value));
        for (int n = 0; n < 5; ++n) {
            const std::string s = std::to_string(n);
            QCOMPARE(e.shown(QStringLiteral("txtSpellName(%1)").arg(n)),
                     name(GetSpellName(g, static_cast<std::int16_t>(field(row, "Spell Number " + s))).value));
            QCOMPARE(e.shown(QStringLiteral("txtAttackHitMsgDisplay(%1)").arg(n)),
                     name(GetMessageName(g, field(row, "Attack Hit Msg " + s), 1).value));
            QCOMPARE(e.shown(QStringLiteral("txtAttackMissMsgDisplay(%1)").arg(n)),
                     name(GetMessageName(g, field(row, "Attack Miss Msg " + s), 2).value));
            QCOMPARE(e.shown(QStringLiteral("txtAttackDodgeMsgDisplay(%1)").arg(n)),
                     name(GetMessageName(g, field(row, "Attack Dodge Msg " + s), 3).value));
            QCOMPARE(e.shown(QStringLiteral("txtAttackHitSpellName(%1)").arg(n)),
                     name(GetSpellName(g, static_cast<std::int16_t>(field(row, "Attack Hit Spell " + s))).value));
        }
    }
    // The demo's monster 2 drops an item that does not exist.
    e.select(2);
    // A number that names no record gives a fixed text instead of an empty box, and no prompt.
    QCOMPARE(e.shown(QStringLiteral("txtItemName(9)")), QStringLiteral("ITEM NOT IN DATABASE!"));
    QVERIFY(e.prompter().shown.empty());
}

// The textblock editor is another window's: a stand-in takes its jumps.
class TextblockStandIn : public QWidget {
  public:
    // The numbers asked for, in order, so a test can tell one jump from two.
    QList<double> asked;
};

void TstMonsterEditor::jumps()
{
    Editor e;
    MainWindow& mw = e.t.mainWindow();
    // Without a Textblock editor its jump buttons are disabled.
    e.open();
    // The button follows what the navigator can open at that moment, so it is compared with
    // canOpen and not with a fixed answer.
    QCOMPARE(e.get<QPushButton>(QStringLiteral("cmdEditGreetTxt"))->isEnabled(),
             mw.navigator().canOpen(FileId::Textblock));
    QVERIFY(e.get<QPushButton>(QStringLiteral("cmdEditWeapon"))->isEnabled());
    // The window is closed and opened again below, so that it is built with the new Textblock
    // target already known.
    QVERIFY(mw.closeWindow(QStringLiteral("frmMonster")));

    mw.registerWindow(QStringLiteral("frmTextblock"),
                      [](Game&, WindowHost&) { return new TextblockStandIn; });
    // The navigator needs both parts: the registered window to create, and this function, which
    // hands the number to it. The cast holds because the factory above makes exactly this type.
    mw.navigator().addTarget(FileId::Textblock, QStringLiteral("frmTextblock"),
                             [](QWidget& w, double n) { static_cast<TextblockStandIn&>(w).asked << n; });
    e.open();
    // A window's widget carries its form name as object name, so this tells which editor is in
    // front.
    auto front = [&] { return mw.mdiArea()->currentSubWindow()->widget()->objectName(); };
    // The form must already be open and have a txtNumber box, as neither lookup is tested for
    // null.
    auto shownIn = [&](const char* form) {
        return mw.window(QString::fromLatin1(form))
            ->findChild<QLineEdit*>(QStringLiteral("txtNumber"))
            ->text();
    };

    // Items: the shown monster is saved first; 4-byte numbers jump whole.
    e.type(QStringLiteral("txtWeaponNumber"), QStringLiteral("7"));
    e.click(QStringLiteral("cmdEditWeapon"));
    QCOMPARE(front(), QStringLiteral("frmItem"));
    QCOMPARE(shownIn("frmItem"), QStringLiteral("7"));
    // 40000 causes no overflow message here, because item numbers are 4 bytes wide; there is just
    // no such item to go to.
    e.type(QStringLiteral("txtItemNumber(2)"), QStringLiteral("40000"));
    e.click(QStringLiteral("cmdEditItemDrop(2)"));
    QCOMPARE(shownIn("frmItem"), QStringLiteral("7")); // no such item: the selection stays
    e.type(QStringLiteral("txtItemNumber(2)"), QStringLiteral("12"));
    e.click(QStringLiteral("cmdEditItemDrop(2)"));
    QCOMPARE(shownIn("frmItem"), QStringLiteral("12"));

    // Spells, from every kind of spell box.
    const struct {
        const char* box;
        const char* button;
        const char* number;
    } spells[] = {{"txtSpellNumber(1)", "cmdEditSpell(1)", "3"},
                  {"txtDeathSpellNumber", "cmdEditDeathSpell", "4"},
                  {"txtCreateSpellNumber", "cmdEditCreateSpell", "5"},
                  {"txtAttackAccuSpell(4)", "cmdEditAttackSpell(4)", "6"},
                  {"txtAttackHitSpell(0)", "cmdEditHitSpell(0)", "7"}};
    // The numbers differ from row to row, so a Spell window still showing the spell of the
    // previous jump would fail the check.
    for (const auto& s : spells) {
        e.type(QString::fromLatin1(s.box), QString::fromLatin1(s.number));
        e.click(QString::fromLatin1(s.button));
        QCOMPARE(front(), QStringLiteral("frmSpell"));
        QCOMPARE(shownIn("frmSpell"), QString::fromLatin1(s.number));
    }
    // A spell number beyond 16 bits is a run-time overflow; nothing moves.
    e.type(QStringLiteral("txtSpellNumber(0)"), QStringLiteral("40000"));
    e.click(QStringLiteral("cmdEditSpell(0)"));
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    // The Spell editor still shows 7, the number from the last row of the table.
    QCOMPARE(shownIn("frmSpell"), QStringLiteral("7"));
    e.prompter().clear();
    // Put back to a number that fits, since the jumps below save the monster first and would be
    // stopped by the same overflow.
    e.type(QStringLiteral("txtSpellNumber(0)"), QStringLiteral("0"));

    // Messages go through the Message editor's goto box.
    const std::int32_t message = recordNumbers(e.game(), FileId::Message)[3];
    e.type(QStringLiteral("txtAttackDodgeMsg(2)"), QString::number(message));
    e.click(QStringLiteral("cmdEditDodgeMsg(2)"));
    QCOMPARE(front(), QStringLiteral("frmMessage"));
    QCOMPARE(shownIn("frmMessage"), QString::number(message));

    // Textblocks through the navigator to whatever edits them.
    e.type(QStringLiteral("txtTalkTxt"), QStringLiteral("9"));
    e.click(QStringLiteral("cmdEditTalkText"));
    QCOMPARE(front(), QStringLiteral("frmTextblock"));
    // Exactly one number may have arrived; the list would also show a second call.
    QCOMPARE(static_cast<TextblockStandIn*>(mw.window(QStringLiteral("frmTextblock")))->asked,
             QList<double>{9});
    QVERIFY(e.prompter().messages().empty());

    // The Item editor's negate jumps open the Spell editor.
    auto* items = mw.window(QStringLiteral("frmItem"));
    auto* negate = items->findChild<QLineEdit*>(QStringLiteral("txtNegate(1)"));
    // The old number is selected so that the typed digit replaces it and is not added to it.
    negate->selectAll();
    QTest::keyClicks(negate, QStringLiteral("2"));
    items->findChild<QPushButton*>(QStringLiteral("cmdEditNegate(1)"))->click();
    QCOMPARE(front(), QStringLiteral("frmSpell"));
    // The Spell editor showed 7 until now, so seeing 2 proves that this jump moved it.
    QCOMPARE(shownIn("frmSpell"), QStringLiteral("2"));
    QVERIFY(e.prompter().messages().empty());
}

void TstMonsterEditor::screenshots()
{
    Editor e;
    e.open();
    e.select(2); // its tenth drop names no item
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QStringLiteral("frmMonster"));
    auto* tabs = e.get<QTabWidget>(QStringLiteral("SSTab1"));
    auto* attacks = e.get<QTabWidget>(QStringLiteral("SSTab2"));
    // One name per tab, in tab order; the loop runs to the tab count, so a new tab needs a name
    // here.
    const char* names[] = {"general", "drop", "spellsattacks", "msgabilities"};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("monster-%1").arg(QLatin1String(names[i])));
    }
    // The attack tabs sit on the third tab, Spells/Attacks, so it must be in front before the
    // fourth attack can be seen.
    tabs->setCurrentIndex(2);
    attacks->setCurrentIndex(3);
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("monster-attack4"));
    // Grown, the list takes the room.
    const int listWidth = e.list()->width();
    frame->resize(frame->width() + 200, frame->height() + 100);
    // Lets pending events run, so that the layout has taken up the new size before the width is
    // measured.
    QTest::qWait(0);
    QVERIFY(e.list()->width() > listWidth);
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("monster-grown"));
}

GVT_WINDOW_TEST(TstMonsterEditor)
#include "tst_monstereditor.moc"
