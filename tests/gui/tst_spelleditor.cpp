/*
 * Drives the spell editor window through its widgets and compares what it shows with the rows
 * stored in the game's spell file. A test body builds its own Editor, often changes a row first
 * with changeRecord, then opens the window, selects spells, types or clicks, and reads the row
 * back through spell() and field(). The order matters: a row changed before the window opens is
 * what the editor loads. Moving to another spell in the list saves the one being left, so a
 * select() near the end of a test can be the very save it checks. Several tests finish on the
 * prompter, where an unexpected message would turn up.
 */
#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "gui/shell/mainwindow.h"
#include "support/listeditorharness.h"
#include "support/recordrows.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace gvt;
using namespace gvt::test;

namespace {

const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// Takes the number as stored, in signed 16 bits, so spell 40000 is asked for as -25536. A number
// without a record gives an empty row, which the delete test relies on.
Row spell(Game& g, std::int32_t n)
{
    return storedRow(g, FileId::Spell, n);
}
std::int32_t field(const Row& row, const std::string& name)
{
    return fieldOf(RecordKind::Spell, row, name);
}
// The game as a person sees it after Ctrl+S.
struct Editor : ListEditorHarness {
    Editor() : ListEditorHarness("mnuEditSpell", "frmSpell") {}
};

} // namespace

class TstSpellEditor : public QObject {
    Q_OBJECT
  private slots:
    void opensFromItsMenuEntry();
    void everyFieldRoundTrips();
    void messageStyle_data();
    void messageStyle();
    void valuesAtLevel_data();
    void valuesAtLevel();
    void switchingFrames();
    void numbersAbove32767();
    void aFailedSaveKeepsTheTypedValues();
    void insertDeleteDiscard();
    void messageJumps();
    void screenshots();
};

void TstSpellEditor::opensFromItsMenuEntry()
{
    Editor e;
    QAction* entry = e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuEditSpell"));
    QCOMPARE(entry->text(), QStringLiteral("&Spells"));
    QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(e.open());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Spell Editor"));
    QCOMPARE(e.list()->count(), static_cast<int>(recordNumbers(e.game(), FileId::Spell).size()));
    // A list line is the number, three spaces and the name. The gap does not shrink for longer
    // numbers: spell 40000 is looked up further down with the same three spaces.
    QCOMPARE(e.list()->item(0)->text(),
             QStringLiteral("1   ") +
                 QString::fromStdString(cutAtNul(textOf(RecordKind::Spell, spell(e.game(), 1), "Name"))));
    QCOMPARE(e.get<QPushButton>(QStringLiteral("cmdOther"))->text(), QStringLiteral("&Abilities"));
    QVERIFY(e.prompter().shown.empty());
}

// Saving a spell that nobody edited must give back the same bytes, even where a box cannot express
// the stored value. Spell 5 is filled with awkward values to prove it, and the whole list is then
// saved row by row.
void TstSpellEditor::everyFieldRoundTrips()
{
    Editor e;
    QVERIFY(changeRecord(e.game(), FileId::Spell, 5, [](WorkingRecord& r) {
        // Byte i becomes i * 29 + 3 modulo 256, so byte 2 holds 61 and byte 3 holds 90. As 29 is
        // odd, no value repeats within 256 bytes, and a swapped or dropped byte shows up. Bytes 0
        // and 1 are left alone, and the record is still found as spell 5 below.
        for (std::size_t i = 2; i < r.bytes().size(); ++i)
            r.bytes()[i] = static_cast<std::uint8_t>(i * 29 + 3);
        // The named fields come after the filler loop, which would otherwise overwrite them.
        r.setText("Name", editorText("Ice  bolt", 29));
        r.setText("Short Name", "icbo!"); // all five bytes, no NUL
        r.setText("Desc 2", std::string(50, 'q'));
        r.setInteger("MSG Style", 114);
        r.setInteger("Target", 14);
        r.setInteger("Magery A", -2);
        r.setInteger("Cast MSG A", 123456);
        for (int i = 0; i < 10; ++i)
            r.setInteger("Ability " + std::to_string(i), 3 * i);
    }));
    const std::vector<std::int32_t> numbers = recordNumbers(e.game(), FileId::Spell);
    // The snapshot is taken after spell 5 was changed and before the window opens, so it holds
    // exactly what the editor is about to load.
    std::vector<Row> before;
    for (std::int32_t n : numbers)
        before.push_back(spell(e.game(), n));
    e.open();
    for (int i = 0; i < e.list()->count(); ++i) {
        e.list()->setCurrentRow(i);
        e.click(QStringLiteral("cmdSave"));
    }
    e.select(5);
    QCOMPARE(e.shown(QStringLiteral("txtShortName")), QStringLiteral("icbo!"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbMsgStyle"))->currentText(), QStringLiteral("Yes"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbTarget"))->currentText(),
             QStringLiteral("14 (not in the list)"));
    QCOMPARE(e.shown(QStringLiteral("txtCastADisplay")), QStringLiteral("MSG NOT IN DATABASE!"));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(spell(e.game(), numbers[i]), before[i]);
    QVERIFY(e.prompter().shown.empty());
}

// 0, space (32) and r (114) read as "Yes"; 1, ! (33) and s (115) read as "No"; 50 is neither and
// is shown as a number. A choice with the same meaning as the stored value keeps that value, so
// 115 with "No" stays 115. A choice that changes the meaning writes plain 0 or 1. Letter case does
// not matter, and text that is no choice at all, such as "maybe", changes nothing.
void TstSpellEditor::messageStyle_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("typed"); // empty: left alone
    QTest::addColumn<int>("saved");

    QTest::newRow("0") << 0 << "Yes"
                       << "" << 0;
    QTest::newRow("1 to Yes") << 1 << "No"
                              << "Yes" << 0;
    QTest::newRow("space left") << 32 << "Yes"
                                << "" << 32;
    QTest::newRow("r left") << 114 << "Yes"
                            << "" << 114;
    QTest::newRow("! left") << 33 << "No"
                            << "" << 33;
    QTest::newRow("s left") << 115 << "No"
                            << "" << 115;
    QTest::newRow("s to Yes") << 115 << "No"
                              << "yes" << 0;
    QTest::newRow("space to No") << 32 << "Yes"
                                 << "NO" << 1;
    QTest::newRow("s typed No again") << 115 << "No"
                                      << "No" << 115;
    QTest::newRow("50 kept") << 50 << "50 (not in the list)"
                             << "" << 50;
    QTest::newRow("50 to No") << 50 << "50 (not in the list)"
                              << "No" << 1;
    QTest::newRow("other text keeps it") << 33 << "No"
                                         << "maybe" << 33;
}

void TstSpellEditor::messageStyle()
{
    QFETCH(int, stored);
    QFETCH(QString, shownText);
    QFETCH(QString, typed);
    QFETCH(int, saved);

    Editor e;
    QVERIFY(changeRecord(e.game(), FileId::Spell, 3,
                         [&](WorkingRecord& r) { r.setInteger("MSG Style", stored); }));
    e.open();
    e.select(3);
    auto* style = e.get<QComboBox>(QStringLiteral("cmbMsgStyle"));
    QCOMPARE(style->currentText(), shownText);
    if (!typed.isEmpty()) {
        // Selecting everything first makes the typed text replace the shown text instead of being
        // added to it.
        style->lineEdit()->selectAll();
        QTest::keyClicks(style->lineEdit(), typed);
    }
    // Leaving spell 3 is what saves it; no button is clicked here.
    e.select(1);
    QCOMPARE(field(spell(e.game(), 3), "MSG Style"), saved);
    QVERIFY(e.prompter().shown.empty());
}

// The expected texts follow base + level / levels per increase * increase, in floating point. For
// 20, 4, 3 at level 5 that is 20 + 1.25 * 3 = 23.75, and at cap 20 it is 20 + 5 * 3 = 35. With 0
// levels per increase the base stands alone, so nothing is divided by zero. The largest case is
// 255 * 255 = 65025.
void TstSpellEditor::valuesAtLevel_data()
{
    QTest::addColumn<QList<int>>("values"); // base, levels per increase, increase, for Min, Max and Duration
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QStringList>("shown"); // at level and at the cap, for each

    // Integer division would show 10, 10; 20, 20; 5, 5.
    QTest::newRow("fractions") << QList<int>{10, 2, 1, 20, 4, 3, 5, 3, 1} << 5 << 20
                               << QStringList{
                                      "12.5", "20", "23.75", "35", "6.666666666666666", "11.666666666666666"};
    QTest::newRow("no increase") << QList<int>{7, 0, 9, -3, 0, 0, 30, 0, 4} << 50 << 255
                                 << QStringList{"7", "7", "-3", "-3", "30", "30"};
    QTest::newRow("level 0") << QList<int>{0, 1, 255, 1, 255, 255, 2, 2, 1} << 0 << 255
                             << QStringList{"0", "65025", "1", "256", "2", "129.5"};
}

void TstSpellEditor::valuesAtLevel()
{
    QFETCH(QList<int>, values);
    QFETCH(int, level);
    QFETCH(int, cap);
    QFETCH(QStringList, shown);

    Editor e;
    // The rows and columns match the order of the values list: entry k * 3 + j goes to
    // fields[k][j], so values[3] is the base of Max.
    const char* fields[3][3] = {{"Min", "LVLS Min Increase", "Min Increase"},
                                {"Max", "LVLS Max Increase", "Max Increase"},
                                {"Duration", "LVLS Dur Increase", "Dur Increase"}};
    QVERIFY(changeRecord(e.game(), FileId::Spell, 2, [&](WorkingRecord& r) {
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                r.setInteger(fields[k][j], values[k * 3 + j]);
        r.setInteger("Level", level);
        r.setInteger("Level Cap", cap);
    }));
    e.open();
    e.select(2);
    // In the order of the shown list: for Min, Max and Duration in turn, the value at the spell's
    // level, then the value at its cap.
    const char* boxes[] = {"txtMinMin", "txtMinMax", "txtMaxMin", "txtMaxMax", "txtDurMin", "txtDurMax"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(e.shown(QString::fromLatin1(boxes[i])), shown[i]);
        QVERIFY(!e.get(QString::fromLatin1(boxes[i]))->isEnabled());
    }
    // They are worked out when a spell is shown, not while typing.
    e.type(QStringLiteral("txtLevel"), QStringLiteral("1000"));
    QCOMPARE(e.shown(QStringLiteral("txtMinMin")), shown[0]);
    e.click(QStringLiteral("cmdSave"));
    QCOMPARE(field(spell(e.game(), 2), "Level"), 1000);
    // This box depends on the cap and not on the level, so it still reads the same after level
    // 1000 has been saved.
    QCOMPARE(e.shown(QStringLiteral("txtDurMax")), shown[5]);
    QVERIFY(e.prompter().shown.empty());
}

// The button names the frame it would switch to, not the one in view, so its text has to flip
// together with the two frames.
void TstSpellEditor::switchingFrames()
{
    Editor e;
    e.open();
    auto* other = e.get<QPushButton>(QStringLiteral("cmdOther"));
    QGroupBox* general = e.frame("General");
    QGroupBox* abilities = e.frame("Abilities");
    QVERIFY(general->isVisible());
    QVERIFY(!abilities->isVisible());
    other->click();
    QVERIFY(!general->isVisible());
    QVERIFY(abilities->isVisible());
    QCOMPARE(other->text(), QStringLiteral("&General"));
    other->click();
    QVERIFY(general->isVisible());
    QVERIFY(!abilities->isVisible());
    QCOMPARE(other->text(), QStringLiteral("&Abilities"));
}

// Spells 32768 to 65535 are stored as negative 16-bit numbers: listed,
// shown and reached by their unsigned number.
void TstSpellEditor::numbersAbove32767()
{
    Editor e;
    QVERIFY(insertRecord(e.game(), FileId::Spell, [](WorkingRecord& r) {
        r.setInteger("Number", 40000 - 65536);
        r.setText("Name", editorText("High spell", 29));
    }));
    e.open();
    const QList<QListWidgetItem*> high =
        e.list()->findItems(QStringLiteral("40000   High spell"), Qt::MatchExactly);
    QCOMPARE(high.size(), 1);
    // The item carries the stored number, -25536, while its text shows 40000. Code that looks up a
    // record from the list needs the former.
    QCOMPARE(high.front()->data(Qt::UserRole).toInt(), 40000 - 65536);
    e.list()->setCurrentItem(high.front());
    QCOMPARE(e.shown(QStringLiteral("txtNumber")), QStringLiteral("40000"));
    // Typing into the box and then moving to spell 1 proves that saving also finds the row by its
    // signed number.
    e.type(QStringLiteral("txtMana"), QStringLiteral("9"));
    e.select(1);
    QCOMPARE(field(spell(e.game(), 40000 - 65536), "Mana"), 9);

    // A monster's spell box holds the stored 16 bits; the jump finds the spell.
    QVERIFY(changeRecord(e.game(), FileId::Monster, 1,
                         [](WorkingRecord& r) { r.setInteger("Death Spell", 40000 - 65536); }));
    e.t.mainWindow().openWindow(QStringLiteral("frmMonster"));
    QWidget* monsters = e.t.mainWindow().window(QStringLiteral("frmMonster"));
    QCOMPARE(monsters->findChild<QLineEdit*>(QStringLiteral("txtDeathSpellName"))->text(),
             QStringLiteral("High spell"));
    monsters->findChild<QPushButton*>(QStringLiteral("cmdEditDeathSpell"))->click();
    QCOMPARE(e.shown(QStringLiteral("txtNumber")), QStringLiteral("40000"));
    QVERIFY(e.prompter().shown.empty());
}

// A save that fails must write nothing at all, and must leave the person on the same spell with
// the typing intact.
void TstSpellEditor::aFailedSaveKeepsTheTypedValues()
{
    Editor e;
    e.open();
    const Row before = spell(e.game(), 1);
    // 256 is one more than the box accepts. The valid new name typed beside it shows that good
    // fields are not stored on their own when another one fails.
    e.type(QStringLiteral("txtLevelCap"), QStringLiteral("256"));
    e.type(QStringLiteral("txtName"), QStringLiteral("Kept"));
    e.list()->setCurrentRow(2);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    // The move to row 2 is taken back, since going on would drop the values that could not be
    // saved.
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(spell(e.game(), 1), before);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("Kept"));
    // Correcting the one bad value is enough: the name typed before the failure goes out with this
    // second save.
    e.type(QStringLiteral("txtLevelCap"), QStringLiteral("255"));
    e.list()->setCurrentRow(2);
    QCOMPARE(field(spell(e.game(), 1), "Level Cap"), 255);
    QCOMPARE(textOf(RecordKind::Spell, spell(e.game(), 1), "Name"), editorText("Kept", 29));
}

void TstSpellEditor::insertDeleteDiscard()
{
    Editor e;
    e.open();
    const int count = e.list()->count();
    // The answer is queued before the click, because the prompt is asked and answered while the
    // click is being handled.
    e.prompter().answerInput("40000");
    e.click(QStringLiteral("cmdInsert"));
    QCOMPARE(e.prompter().shown.front().text,
             std::string("New Spell Number:\r\n\r\nEnter 0 for the next highest #"));
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow}); // two bytes
    QCOMPARE(e.list()->count(), count);

    // Clears the overflow message, so that the empty check at the end of the test speaks for the
    // steps from here on.
    e.prompter().clear();
    e.prompter().answerInput("300");
    e.click(QStringLiteral("cmdInsert"));
    QCOMPARE(e.list()->count(), count + 1);
    e.select(300);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("New Spell"));
    // The row as inserted. Discard has to bring the box back to it and leave the stored bytes
    // equal to it.
    const Row made = spell(e.game(), 300);
    e.type(QStringLiteral("txtName"), QStringLiteral("Scrap"));
    e.click(QStringLiteral("cmdDiscard"));
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("New Spell"));
    QCOMPARE(spell(e.game(), 300), made);
    // Deleting asks for confirmation, so the yes must be waiting before the click.
    e.prompter().answerYes();
    e.click(QStringLiteral("cmdDelete"));
    QVERIFY(spell(e.game(), 300).empty());
    QCOMPARE(e.list()->count(), count);
    QVERIFY(e.prompter().messages().empty());
}

// The jump takes the number now in the box: it is typed and followed at once, with no click on
// Save between.
void TstSpellEditor::messageJumps()
{
    Editor e;
    e.open();
    // Taken from the stored numbers, so that the message surely exists; the file must hold at
    // least six of them.
    const std::int32_t message = recordNumbers(e.game(), FileId::Message)[5];
    e.type(QStringLiteral("txtCastMsgB"), QString::number(message));
    e.click(QStringLiteral("cmdEditMsgB"));
    QWidget* messages = e.t.mainWindow().window(QStringLiteral("frmMessage"));
    QVERIFY(messages);
    QCOMPARE(messages->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QString::number(message));
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmMessage")));
}

void TstSpellEditor::screenshots()
{
    Editor e;
    e.open();
    e.select(4); // its Cast Msg B names no message
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QStringLiteral("frmSpell"));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("spell-general"));
    e.click(QStringLiteral("cmdOther"));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("spell-abilities"));
    const int listHeight = e.list()->height();
    frame->resize(frame->width() + 150, frame->height() + 150);
    // Lets pending events run, so the layout has settled before the list is measured. The list
    // must take up some of the extra 150 pixels of height.
    QTest::qWait(0);
    QVERIFY(e.list()->height() > listHeight);
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("spell-grown"));
}

GVT_WINDOW_TEST(TstSpellEditor)
#include "tst_spelleditor.moc"
