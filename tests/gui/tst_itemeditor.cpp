/*
 * Drives the item editor through its real window and checks the result in two places: what the
 * controls show and what the item file holds. Tests prepare rows with changeItem or deleteItem,
 * mostly before the editor opens, then type, click and move, and read rows back with storedRow,
 * which field and text decode. A scripted prompter supplies answers and records the messages, so
 * unexpected prompts can be detected. The helpers share the game's item file, its buffer and its
 * item record with the editor; a row to be compared later is therefore copied out first.
 */
#include "core/abilities/abilitydatabase.h"
#include "core/base/codecs.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "gui/editors/item/itemeditor.h"
#include "support/listeditorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"
#include "support/unannounced.h"

#include <QtTest>

#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <cstring>
#include <functional>
#include <memory>

using namespace gvt;
using gvt::test::ListEditorHarness;
using gvt::test::TestGame;
using gvt::test::TestGameOptions;

namespace {

// Length of an item row: storedRow copies this many bytes from the front of the file's buffer.
constexpr std::size_t kRow = 1070;
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

using Row = std::vector<std::uint8_t>;

// The item's stored row, read through the game's own item file.
Row storedRow(Game& g, std::int32_t number)
{
    DatFile& f = g.file(FileId::Item);
    // The key is the item number as four raw bytes in the machine's own order, copied with memcpy
    // to avoid an unaligned or aliased access.
    std::uint8_t key[4];
    std::memcpy(key, &number, 4);
    // An empty row stands for "no such item", which the delete test relies on. Any other failure
    // of the read gives the same result.
    if (f.call(g.recordManager(), op::GetEqual, key, 4) != status::Ok)
        return {};
    // Copied out because the next call on this file may overwrite the buffer.
    return Row(f.buffer.begin(), f.buffer.begin() + kRow);
}

// Changes an item in the file, as another program would.
void changeItem(Game& g, std::int32_t number, const std::function<void(WorkingRecord&)>& change)
{
    DatFile& f = g.file(FileId::Item);
    std::uint8_t key[4];
    std::memcpy(key, &number, 4);
    // The read comes first because it finds the record that the update then replaces, and fills
    // the buffer the change starts from. QCOMPARE in a helper returns only from the helper: the
    // test is marked as failed, but its body goes on.
    QCOMPARE(f.call(g.recordManager(), op::GetEqual, key, 4), status::Ok);
    g.rowToRecord(FileId::Item);
    change(g.record(RecordKind::Item));
    // The change was made in the decoded record; it reaches the file only after being encoded back
    // into the buffer.
    g.recordToRow(FileId::Item);
    QCOMPARE(gvt::test::writeUnannounced(g.recordManager(), f, op::Update), status::Ok);
}

void deleteItem(Game& g, std::int32_t number)
{
    DatFile& f = g.file(FileId::Item);
    std::uint8_t key[4];
    std::memcpy(key, &number, 4);
    // Delete names no key of its own. It acts on the record this lookup found.
    QCOMPARE(f.call(g.recordManager(), op::GetEqual, key, 4), status::Ok);
    QCOMPARE(gvt::test::writeUnannounced(g.recordManager(), f, op::Delete), status::Ok);
}

// Decodes into a local record, so the game's shared item record, which the editor may be using,
// stays untouched. The row must be one that storedRow found, since an empty one has no bytes to
// decode.
std::int32_t field(const Row& row, const char* name)
{
    WorkingRecord r(layoutOf(RecordKind::Item));
    r.fromRow(row.data());
    return r.integer(name);
}

// Gives the text field as stored, padding included. Callers compare it with editorText, which pads
// in the same way, or shorten it with cutAtNul.
std::string text(const Row& row, const char* name)
{
    WorkingRecord r(layoutOf(RecordKind::Item));
    r.fromRow(row.data());
    return r.text(name);
}

// These names begin with "i", so none matches the searches for "l" and "lo" in searchKeys.
std::string nameOfRow(int number)
{
    return "item " + std::to_string(number);
}

// The game as a person sees it after Ctrl+I.
struct Editor : ListEditorHarness {
    explicit Editor(const TestGameOptions& o = {}) : ListEditorHarness("mnuEditItem", "frmItem", o) {}
    ItemEditor* open()
    {
        // The cast gives null if the window is missing or of another class, so QVERIFY on the
        // result checks both. The member is set as well because the harness finds its controls
        // through it.
        window = qobject_cast<ItemEditor*>(t.mainWindow().openWindow(QStringLiteral("frmItem")));
        return static_cast<ItemEditor*>(window);
    }
    // toInt gives 0 for an empty box, so 0 here means that no item is shown.
    int shownNumber() { return shown(QStringLiteral("txtNumber")).toInt(); }
    // Renames every item "item N", so searches do not depend on the demo's names.
    void renameAll()
    {
        // Relies on items 1 to 30 being present, as the demo data has them; changeItem fails the
        // test for a number it cannot find.
        for (int n = 1; n <= 30; ++n)
            changeItem(game(), n, [n](WorkingRecord& r) { r.setText("Name", editorText(nameOfRow(n), 29)); });
    }
};

} // namespace

// A slot whose name ends in _data supplies the rows for the slot named without that ending. The
// test body then runs once for each row, with a new Editor and a new game each time.
class TstItemEditor : public QObject {
    Q_OBJECT
  private slots:
    void fillSelectAndSaveOnEveryMove();
    void closingSaves();
    void searchKeys();
    void insert_data();
    void insert();
    void deleteAnsweredNoThenYes();
    void discardRestoresWithoutWriting();
    void everyFieldRoundTrips();
    void valuesOutsideTheListsAreKept_data();
    void valuesOutsideTheListsAreKept();
    void typedNumbers();
    void failedFetchKeepsTheShownRecord();
    void emptyFileShowsNothingAndButtonsDoNothing();
    void failingReadEndsTheFill();
    void abilitySlotByNumberAndSteps_data();
    void abilitySlotByNumberAndSteps();
    void abilitySlotByName();
    void abilityDatabaseMissing();
    void jumps();
    void theMessageEditorShowsTheMessage();
    void screenshots();
};

void TstItemEditor::fillSelectAndSaveOnEveryMove()
{
    Editor e;
    QVERIFY(e.open());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Item Editor"));
    QListWidget* list = e.list();
    QCOMPARE(list->count(), 30);
    // The demo items are numbered from 1 without gaps, so list row i holds item i + 1. The number
    // is also kept as the entry's user data, from which the search test reads it.
    for (int i = 0; i < list->count(); ++i) {
        const Row row = storedRow(e.game(), i + 1);
        QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), i + 1);
        QCOMPARE(list->item(i)->text(), QStringLiteral("%1   %2").arg(i + 1).arg(
                                            QString::fromStdString(cutAtNul(text(row, "Name")))));
    }
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(e.shownNumber(), 1);
    QVERIFY(!e.get<QCheckBox>(QStringLiteral("chkJumpLast"))->isChecked());

    // The two trailing blanks are typed on purpose: the name is stored without them, padded as any
    // other name.
    e.type(QStringLiteral("txtName"), QStringLiteral("Renamed sword  "));
    e.type(QStringLiteral("txtWeight"), QStringLiteral("77"));
    // Taken before the move, so a write to item 3, the one moved to, would show as a difference.
    const Row otherBefore = storedRow(e.game(), 3);
    list->setCurrentRow(2);
    QCOMPARE(e.shownNumber(), 3);
    const Row first = storedRow(e.game(), 1);
    QCOMPARE(text(first, "Name"), editorText("Renamed sword", 29));
    QCOMPARE(field(first, "Weight"), 77);
    // Only the record moved away from is written.
    QCOMPARE(storedRow(e.game(), 3), otherBefore);
    // Saving on a move asks nothing and reports nothing when it succeeds.
    QVERIFY(e.prompter().shown.empty());
}

void TstItemEditor::closingSaves()
{
    Editor e;
    e.open();
    e.type(QStringLiteral("txtUses"), QStringLiteral("12"));
    // No button is pressed here: closing the window is what writes the 12.
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmItem")));
    QCOMPARE(field(storedRow(e.game(), 1), "Uses"), 12);

    // A value that does not fit is reported and nothing is written; the
    // window stays open with what was typed, and so does the program.
    e.open();
    const Row before = storedRow(e.game(), 1);
    // 40000 is above 32767, the largest value a signed 16-bit field holds. The name typed next
    // would fit by itself, so an unchanged row shows that a save writes the whole record or
    // nothing.
    e.type(QStringLiteral("txtUses"), QStringLiteral("40000"));
    e.type(QStringLiteral("txtName"), QStringLiteral("Kept"));
    // shutDown returns false because the editor refused to close, and the window must still be
    // there afterwards.
    QVERIFY(!e.t.mainWindow().shutDown());
    QVERIFY(e.t.mainWindow().window(QStringLiteral("frmItem")));
    QCOMPARE(e.prompter().messages().front(), std::string(kOverflow));
    QCOMPARE(storedRow(e.game(), 1), before);
    QCOMPARE(e.shown("txtName"), QStringLiteral("Kept"));

    // Correcting the one bad value is enough. The name typed before the refusal was still in its
    // box and is now saved with it.
    e.type(QStringLiteral("txtUses"), QStringLiteral("13"));
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmItem")));
    QCOMPARE(text(storedRow(e.game(), 1), "Name"), editorText("Kept", 29));
}

void TstItemEditor::searchKeys()
{
    Editor e;
    e.renameAll();
    changeItem(e.game(), 4, [](WorkingRecord& r) { r.setText("Name", editorText("Lodestone", 29)); });
    changeItem(e.game(), 9, [](WorkingRecord& r) { r.setText("Name", editorText("lOng bow", 29)); });
    changeItem(e.game(), 17, [](WorkingRecord& r) { r.setText("Name", editorText("LOOP of rope", 29)); });
    changeItem(e.game(), 20, [](WorkingRecord& r) { r.setText("Name", editorText("lantern", 29)); });
    e.open();
    QLineEdit* search = e.get(QStringLiteral("txtSearch"));
    // Needs a current entry in the list; with none selected it would dereference null.
    auto selected = [&] { return e.list()->currentItem()->data(Qt::UserRole).toInt(); };

    // Leaves an unsaved edit on item 1, so that the search's change of selection has something to
    // save.
    e.type(QStringLiteral("txtWeight"), QStringLiteral("5"));
    // Case is ignored: items 4, 9 and 17 all begin with "lo" in some mix of letters. The first in
    // list order, item 4, is taken.
    QTest::keyClicks(search, QStringLiteral("lo"));
    QCOMPARE(selected(), 4);
    QCOMPARE(field(storedRow(e.game(), 1), "Weight"), 5); // the search's move saved the shown item
    QCOMPARE(search->cursorPosition(), 2);

    // Right goes on to the next match below the selection, from 4 to 9 and then to 17.
    QTest::keyClick(search, Qt::Key_Right);
    QCOMPARE(selected(), 9);
    QTest::keyClick(search, Qt::Key_Right);
    QCOMPARE(selected(), 17);
    // Up and Left do not step back through the matches; the selection stays on 17.
    QTest::keyClick(search, Qt::Key_Up);
    QTest::keyClick(search, Qt::Key_Left);
    QCOMPARE(selected(), 17);

    // Backspace shortens the prefix and searches again from the top.
    search->end(false);
    // The cursor was put at the end first, because Left may have moved it and Backspace deletes
    // the character before it. The prefix becomes "l", which both 4 and 20 match; 4 is nearer the
    // top.
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(search->text(), QStringLiteral("l"));
    QCOMPARE(selected(), 4);
    // The prefix is now "lA", which only "lantern", item 20, matches.
    QTest::keyClicks(search, QStringLiteral("A"));
    QCOMPARE(selected(), 20);
    QTest::keyClicks(search, QStringLiteral("x"));
    QCOMPARE(selected(), 20); // nothing matches: the selection stays

    e.t.mainWindow().activateWindow();
    // Keyboard focus is given only inside an active window, so hasFocus() below would be false
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&e.t.mainWindow()));
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    QVERIFY(e.list()->hasFocus());
    QVERIFY(e.prompter().shown.empty());
}

void TstItemEditor::insert_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("jumpToLast");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("shownAfter");
    QTest::addColumn<QString>("message");

    // With 30 items the next highest number is 31. Jump to Last makes the new item the shown one.
    QTest::newRow("0 with Jump to Last") << "0" << true << 31 << 31 << "";
    // Numbers may leave a gap. Without Jump to Last the refilled list shows its first item, not
    // the new one and not item 2.
    QTest::newRow("a new number") << "45" << false << 31 << 1 << "";
    // The insert is refused, so the count stays at 30 and item 2 remains shown.
    QTest::newRow("an existing number")
        << "5" << false << 30 << 2
        << "cmdInsert, BINSERT, Error: Duplicate Record (5)\r\n\r\nThat record already exists.";
    // The scripted prompter gives back an empty string, which the editor takes as a cancelled
    // question: no item and no message.
    QTest::newRow("cancel") << "" << false << 30 << 2 << "";
}

void TstItemEditor::insert()
{
    QFETCH(QString, answer);
    QFETCH(bool, jumpToLast);
    QFETCH(int, entries);
    QFETCH(int, shownAfter);
    QFETCH(QString, message);

    Editor e;
    e.open();
    e.list()->setCurrentRow(1);
    // Item 2 is the template for the new item. Its cost is typed but not saved, so the test can
    // see that Insert saves first.
    e.type(QStringLiteral("txtCost"), QStringLiteral("321"));
    e.get<QCheckBox>(QStringLiteral("chkJumpLast"))->setChecked(jumpToLast);
    // The answer is scripted before the click, because the question is asked while the click is
    // being handled.
    e.prompter().answerInput(answer.toStdString());
    e.click("cmdInsert");

    QCOMPARE(e.prompter().shown.front().kind, ScriptedPrompter::Kind::Input);
    QCOMPARE(e.prompter().shown.front().text,
             std::string("New Item Number:\r\n\r\nEnter 0 for the next highest #"));
    QCOMPARE(e.prompter().shown.front().title, std::string("Insert"));
    QCOMPARE(e.prompter().shown.front().defaultValue, std::string("0"));
    // Holds for every data row, the cancelled and the duplicate one included: the save does not
    // depend on the answer.
    QCOMPARE(field(storedRow(e.game(), 2), "Cost"), 321); // saved before asking
    QCOMPARE(e.list()->count(), entries);
    QCOMPARE(e.shownNumber(), shownAfter);
    QCOMPARE(e.prompter().messages(), message.isEmpty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{message.toStdString()});

    if (entries == 31) {
        // An answer of 0 means the next highest number, 31 here; 45 stands for itself.
        const int number = answer.toInt() == 0 ? 31 : answer.toInt();
        Row made = storedRow(e.game(), number);
        QVERIFY(!made.empty());
        QCOMPARE(text(made, "Name"), editorText("New Item", 29));
        // Everything else is the record shown when Insert was pressed.
        Row expected = storedRow(e.game(), 2);
        // The item number is the first four bytes of a row, so overwriting them turns the copy of
        // item 2 into the row expected for the new item.
        std::memcpy(expected.data(), &number, 4);
        WorkingRecord r(layoutOf(RecordKind::Item));
        r.fromRow(expected.data());
        // The name is set through the record, so its padding matches what the editor stores and
        // the two rows can be compared byte by byte.
        r.setText("Name", editorText("New Item", 29));
        r.toRow(expected.data());
        QCOMPARE(made, expected);
        // Both new numbers, 31 and 45, are higher than the rest, so the new entry is last in the
        // list.
        QCOMPARE(e.list()->item(e.list()->count() - 1)->text(), QStringLiteral("%1   New Item").arg(number));
    }
}

void TstItemEditor::deleteAnsweredNoThenYes()
{
    Editor e;
    e.open();
    e.list()->setCurrentRow(4);
    // An unsaved edit on item 5 shows that Delete saves the record before it asks. After "No" the
    // 9 is in the file though nothing was deleted.
    e.type(QStringLiteral("txtSpeed"), QStringLiteral("9"));
    e.prompter().answerNo();
    e.click("cmdDelete");
    QCOMPARE(field(storedRow(e.game(), 5), "Speed"), 9);
    QCOMPARE(e.list()->count(), 30);
    QCOMPARE(e.shownNumber(), 5);

    e.prompter().answerYes();
    e.click("cmdDelete");
    // An empty row means the lookup no longer finds item 5.
    QVERIFY(storedRow(e.game(), 5).empty());
    QCOMPARE(e.list()->count(), 29);
    // The first item is shown after a delete, not the neighbour of the deleted one.
    QCOMPARE(e.shownNumber(), 1);
    // The question comes up at each click; answering "No" once is not remembered.
    QCOMPARE(
        e.prompter().texts(ScriptedPrompter::Kind::Question),
        (std::vector<std::string>{"Delete this record from database?", "Delete this record from database?"}));
    QCOMPARE(e.prompter().shown.front().title, std::string("Delete Record?"));
    QVERIFY(e.prompter().messages().empty());
}

void TstItemEditor::discardRestoresWithoutWriting()
{
    Editor e;
    e.open();
    const Row before = storedRow(e.game(), 1);
    const QString name = e.shown("txtName");
    e.type(QStringLiteral("txtName"), QStringLiteral("Scrap"));
    e.type(QStringLiteral("txtDesc2"), QStringLiteral("gone"));
    // A choice list is changed along with the text boxes, since Discard has to restore both kinds
    // of control.
    e.get<QComboBox>(QStringLiteral("txtType"))->setCurrentIndex(9);
    e.click("cmdDiscard");
    QCOMPARE(e.shown("txtName"), name);
    QCOMPARE(storedRow(e.game(), 1), before);
    // Nothing typed is left to be saved by the next move.
    e.list()->setCurrentRow(1);
    // The move away from item 1 would write any edit that Discard had left behind, even one no
    // longer visible in a box.
    QCOMPARE(storedRow(e.game(), 1), before);
}

// Open, save without a change: every byte stays, the text fields' padding
// too. An odd item holds every value a box or list could mangle.
void TstItemEditor::everyFieldRoundTrips()
{
    Editor e;
    changeItem(e.game(), 6, [](WorkingRecord& r) {
        // Gives the bytes a changing pattern, cut to eight bits: byte 0 is 11, byte 1 is 48, byte
        // 7 is 270 - 256 = 14. A byte that is lost or normalized on saving then shows up in the
        // comparison, also in parts no field below sets.
        for (std::size_t i = 0; i < r.bytes().size(); ++i)
            r.bytes()[i] = static_cast<std::uint8_t>(i * 37 + 11);
        std::int32_t six = 6;
        // The pattern has overwritten the item number, so 6 is put back. Otherwise the update
        // would store the row under another number.
        std::memcpy(r.bytes().data(), &six, 4);
        // The literal is split after \x9b because a hexadecimal escape takes in every hexadecimal
        // digit that follows, and the digits of the name would become part of it.
        r.setText("Name", "Caf\x82 \x9b"
                          "0123456789012345678901X");       // 29 bytes, no NUL
        r.setText("Desc 1", editorText("A \xe1 line", 60)); // code page 437 letters
        r.setText("Desc 2", std::string(60, 'd'));          // full width, no NUL
        for (const char* d : {"Desc 3", "Desc 4", "Desc 5", "Desc 6"})
            r.setText(d, editorText("", 60));
        r.setInteger("Game Limit", -12345); // longer than the box's five characters
        r.setInteger("Weight", 32767);
        r.setInteger("Type", 11);
        r.setInteger("Worn On", 20);
        r.setInteger("Armour", -1);
        r.setInteger("Weapon", 4);
        r.setInteger("Cost Type", 9);
        // The check box knows 0 and 1. The 2 here, and the 5 and 255 below, need its third state
        // to survive a save.
        r.setInteger("Gettable", 2);
        r.setInteger("Not Droppable", 5);
        r.setInteger("Destroy On Death", 255);
        r.setInteger("Class 0", 99);
        r.setInteger("Class 9", -3);
        r.setInteger("Race 4", 77);
        r.setInteger("Distruct Msg", -1);
        r.setInteger("Hit Msg", -5);
        r.setInteger("Negate 3", -200);
        r.setInteger("Ability 0", -7);
        r.setInteger("Ability 1", 1000);
        r.setInteger("Ability Value 1", -32768);
    });
    // The rows are copied after item 6 was altered but before the editor opens, so whatever the
    // editor changes counts as a difference.
    std::vector<Row> before;
    for (int n = 1; n <= 30; ++n)
        before.push_back(storedRow(e.game(), n));
    e.open();
    for (int i = 0; i < 30; ++i) {
        e.list()->setCurrentRow(i);
        // The move to the next row would save too; the click makes sure the last item is also
        // written through the button.
        e.click("cmdSave");
    }
    e.list()->setCurrentRow(5);
    QCOMPARE(e.shown("txtLimit"), QStringLiteral("-12345"));
    // Message numbers are shown unsigned, so the stored -1 appears as 4294967295, which is 2^32 -
    // 1.
    QCOMPARE(e.shown("txtDistructMsg"), QStringLiteral("4294967295"));
    // In code page 437 the byte 0x82 is "é" and 0x9B is "¢"; the box shows the decoded letters.
    QCOMPARE(e.shown("txtName"), QStringLiteral("Café ¢0123456789012345678901X"));
    QCOMPARE(e.shown("txtDesc1"), QStringLiteral("A ß line"));
    // A value the list lacks gets an entry of its own, so that it can stay selected and be saved
    // unchanged.
    QCOMPARE(e.get<QComboBox>(QStringLiteral("txtType"))->currentText(), QStringLiteral("11 (not in the list)"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbClass(9)"))->currentText(), QStringLiteral("-3 (not in the list)"));
    QCOMPARE(e.get<QCheckBox>(QStringLiteral("chkGettable"))->checkState(), Qt::PartiallyChecked);
    QCOMPARE(e.shown("txtAbilityA(0)"), QStringLiteral("-7"));
    QCOMPARE(e.shown("txtAbilityA(1)"), QStringLiteral("1000"));
    QCOMPARE(e.shown("txtAbilityB(1)"), QStringLiteral("-32768"));
    QCOMPARE(e.shown("txtNegateName(2)"), QStringLiteral("SPELL NOT IN DATABASE!"));
    for (int n = 1; n <= 30; ++n)
        QCOMPARE(storedRow(e.game(), n), before[static_cast<std::size_t>(n - 1)]);
    // The coin that is no coin is named in hexadecimal, each time the item shows.
    for (const std::string& m : e.prompter().messages())
        QCOMPARE(m, std::string("9"));
    // Guards the loop above, which would pass without checking anything if there were no messages.
    QVERIFY(!e.prompter().messages().empty());
}

void TstItemEditor::valuesOutsideTheListsAreKept_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<int>("pick"); // -1: left alone
    QTest::addColumn<int>("saved");

    // 10 is the control case: the list has an entry for it, so no "not in the list" text appears.
    QTest::newRow("type 10") << "txtType"
                             << "Type" << 10 << "Special" << -1 << 10;
    QTest::newRow("type 11 kept") << "txtType"
                                  << "Type" << 11 << "11 (not in the list)" << -1 << 11;
    // Picking another entry replaces the odd value. The pick is a list position; for the positions
    // used in these rows it equals the value stored.
    QTest::newRow("type 11 picked") << "txtType"
                                    << "Type" << 11 << "11 (not in the list)" << 3 << 3;
    QTest::newRow("worn on -2 kept") << "txtWornOn"
                                     << "Worn On" << -2 << "-2 (not in the list)" << -1 << -2;
    QTest::newRow("cost type 7 kept") << "txtCostType"
                                      << "Cost Type" << 7 << "7 (not in the list)" << -1 << 7;
    QTest::newRow("cost type 200 picked") << "txtCostType"
                                          << "Cost Type" << 200 << "200 (not in the list)" << 4 << 4;
    QTest::newRow("class 99 kept") << "cmbClass(3)"
                                   << "Class 3" << 99 << "99 (not in the list)" << -1 << 99;
    QTest::newRow("race 40 picked") << "cmbRace(9)"
                                    << "Race 9" << 40 << "40 (not in the list)" << 0 << 0;
}

void TstItemEditor::valuesOutsideTheListsAreKept()
{
    QFETCH(QString, control);
    QFETCH(QString, fieldName);
    QFETCH(int, stored);
    QFETCH(QString, shownText);
    QFETCH(int, pick);
    QFETCH(int, saved);

    Editor e;
    const std::string f = fieldName.toStdString();
    // Changed before the editor opens, so the odd value is met when item 2 is first shown.
    changeItem(e.game(), 2, [&](WorkingRecord& r) { r.setInteger(f, stored); });
    e.open();
    e.list()->setCurrentRow(1);
    auto* list = e.get<QComboBox>(control);
    QCOMPARE(list->currentText(), shownText);
    if (pick >= 0)
        list->setCurrentIndex(pick);
    // The move back to item 1 saves item 2, whether or not an entry was picked.
    e.list()->setCurrentRow(0);
    QCOMPARE(field(storedRow(e.game(), 2), f.c_str()), saved);
    // The message is the stored coin in upper-case hexadecimal: 7 gives "7" and 200 gives "C8".
    if (f == "Cost Type")
        QCOMPARE(e.prompter().messages().front(), QString::number(stored, 16).toUpper().toStdString());
}

void TstItemEditor::typedNumbers()
{
    Editor e;
    changeItem(e.game(), 1, [](WorkingRecord& r) {
        // 3 puts the box in its third state and 0 leaves the other one unchecked, so the clicks
        // below start from two different states.
        r.setInteger("Gettable", 3);
        r.setInteger("Not Droppable", 0);
    });
    e.open();
    const Row before = storedRow(e.game(), 1);

    // A value that does not fit stops the move: nothing is written.
    e.type(QStringLiteral("txtWeight"), QStringLiteral("40000"));
    e.list()->setCurrentRow(3);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    // The list had already moved to row 3 when the save failed, so the editor has to put the
    // selection back on the item whose fields are still shown.
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(e.shownNumber(), 1);
    QCOMPARE(storedRow(e.game(), 1), before);

    // Leading digits count and the rest is ignored, so "12abc" is stored as 12; the empty box
    // after it is stored as 0.
    e.type(QStringLiteral("txtWeight"), QStringLiteral("12abc"));
    e.type(QStringLiteral("txtMinHit"), QString());
    // Typed in unsigned form, the number becomes -1 in the 32-bit field. The next box shows that a
    // negative number can be typed directly as well.
    e.type(QStringLiteral("txtDistructMsg"), QStringLiteral("4294967295"));
    e.type(QStringLiteral("txtHitMsg"), QStringLiteral("-3"));
    // A click leaves the third state: the box is then 1 or 0.
    e.get<QCheckBox>(QStringLiteral("chkGettable"))->click();
    e.get<QCheckBox>(QStringLiteral("chkNotDroppable"))->click();
    e.click("cmdSave");
    const Row after = storedRow(e.game(), 1);
    QCOMPARE(field(after, "Weight"), 12);
    QCOMPARE(field(after, "Min Hit"), 0);
    QCOMPARE(field(after, "Distruct Msg"), -1);
    QCOMPARE(field(after, "Hit Msg"), -3);
    // Both boxes end at 1: one click took the first from the third state to checked, the other
    // from unchecked to checked.
    QCOMPARE(field(after, "Gettable"), 1);
    QCOMPARE(field(after, "Not Droppable"), 1);
    QCOMPARE(e.shown("txtDistructMsg"), QStringLiteral("4294967295"));
    QCOMPARE(e.shown("txtHitMsgDisplay"), QStringLiteral("MSG NOT IN DATABASE!"));
    // The overflow message from the refused move is still the only one, so the odd texts typed
    // later were accepted silently.
    QCOMPARE(e.prompter().messages().size(), std::size_t{1});
}

void TstItemEditor::failedFetchKeepsTheShownRecord()
{
    Editor e;
    e.open();
    // Deleted after the list was filled, so the list still offers item 3 though its row is gone.
    deleteItem(e.game(), 3);
    const Row fourth = storedRow(e.game(), 4);
    e.type(QStringLiteral("txtName"), QStringLiteral("Kept"));
    e.list()->setCurrentRow(2);
    QCOMPARE(
        e.prompter().messages(),
        std::vector<std::string>{"Error on BGETEQUAL: Record Not Found (4)\r\n\r\nThe record you are trying "
                                 "to goto doesn't exist."});
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(e.shownNumber(), 1);
    // The save of item 1 came before the fetch of item 3, so the name is in the file although the
    // move failed.
    QCOMPARE(text(storedRow(e.game(), 1), "Name"), editorText("Kept", 29));

    // The fields still belong to item 1: the next move writes them there.
    e.type(QStringLiteral("txtName"), QStringLiteral("Still item one"));
    e.list()->setCurrentRow(3);
    QCOMPARE(text(storedRow(e.game(), 1), "Name"), editorText("Still item one", 29));
    // If the editor had changed its idea of the current record during the failed move, the typed
    // name could have landed in another row; item 4 is compared whole to rule that out for the row
    // moved to.
    QCOMPARE(storedRow(e.game(), 4), fourth);
    QCOMPARE(e.shownNumber(), 4);
}

void TstItemEditor::emptyFileShowsNothingAndButtonsDoNothing()
{
    Editor e;
    // Emptied before the editor opens, so the fill fails at its very first read.
    for (int n = 1; n <= 30; ++n)
        deleteItem(e.game(), n);
    e.open();
    QCOMPARE(e.prompter().messages(),
             std::vector<std::string>{
                 "LoadItem, BGETFIRST, Item, Error: End-Of-File (9)\r\n\r\nYou are already at "
                 "the beginning/end of the database, or the Database is empty."});
    QCOMPARE(e.list()->count(), 0);
    // Drops the message from the fill, so the checks below see only what the buttons and closing
    // bring up.
    e.prompter().clear();
    e.click("cmdSave");
    e.click("cmdDiscard");
    e.click("cmdDelete");
    QVERIFY(e.prompter().shown.empty());
    // With no record shown there is nothing to save on closing, so the window closes without a
    // message.
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmItem")));
    QVERIFY(e.prompter().shown.empty());

    // Insert still makes the first item.
    e.open();
    // Opening the still empty file reports the same end-of-file message again; it is dropped
    // before the insert.
    e.prompter().clear();
    e.prompter().answerInput("0");
    e.click("cmdInsert");
    QCOMPARE(e.list()->count(), 1);
    QCOMPARE(e.shown("txtName"), QStringLiteral("New Item"));
}

// A row the record buffer cannot hold fails its read: the list keeps the
// items before it, after one message.
void TstItemEditor::failingReadEndsTheFill()
{
    TestGameOptions o;
    // The game is held back from starting, so the row can be damaged in the file before the game
    // reads it.
    o.startUp = false;
    Editor e(o);
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(RecordManager::storagePath(e.t.demoFolder() + "wccitem2.dat").c_str(), &db),
             SQLITE_OK);
    // Item 10 gets 2000 bytes of data, more than the 1070 of an item row.
    QCOMPARE(sqlite3_exec(db, "UPDATE data_t SET data = zeroblob(2000) WHERE key_0 = 10", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    // Closed before the game starts, so the test's connection is out of the way when the game
    // opens the file.
    sqlite3_close(db);
    e.t.mainWindow().startUp();
    e.open();
    QCOMPARE(e.prompter().messages(),
             std::vector<std::string>{"LoadItem, BGETNEXT, Item, Error: Disk I/O Error (2)"});
    // Items 1 to 9 were read before the failure. The fill stops there and does not skip ahead to
    // 11, and the first item is shown as usual.
    QCOMPARE(e.list()->count(), 9);
    QCOMPARE(e.shownNumber(), 1);
}

void TstItemEditor::abilitySlotByNumberAndSteps_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");

    // The keys are typed at the end of the text already there, so "5" after "1" gives 15.
    QTest::newRow("typed") << "1"
                           << "5"
                           << "15";
    // The plus sign is not inserted; it raises the number by one. The equals sign in the next row
    // does the same.
    QTest::newRow("plus") << "5"
                          << "+"
                          << "6";
    QTest::newRow("equals") << "5"
                            << "="
                            << "6";
    QTest::newRow("minus") << "5"
                           << "-"
                           << "4";
    // Stepping stops at 0, though a negative number can be stored and shown.
    QTest::newRow("minus at 0") << "0"
                                << "-"
                                << "0";
    // Stepping sets the text itself, so it may go from three characters to four.
    QTest::newRow("plus past three characters") << "999"
                                                << "+"
                                                << "1000";
}

void TstItemEditor::abilitySlotByNumberAndSteps()
{
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);

    Editor e;
    e.open();
    QLineEdit* number = e.get(QStringLiteral("txtAbilityA(4)"));
    e.type(QStringLiteral("txtAbilityA(4)"), before);
    // Puts the cursor behind the text, so that the typed digit is appended.
    number->end(false);
    QTest::keyClicks(number, keys);
    QCOMPARE(number->text(), after);

    QLineEdit* name = e.get(QStringLiteral("lblName(4)"));
    AbilityDatabase& db = e.t.abilities();
    // The ability table decides which branch applies, so the test does not depend on which numbers
    // it contains. A known number shows the row's name, description and colour in bold; an unknown
    // one shows a red, italic warning.
    if (const AbilityRow* row = db.findNumber(after.toInt())) {
        QCOMPARE(name->text(), QString::fromStdString(row->name));
        QCOMPARE(name->toolTip(), QString::fromStdString(row->description));
        QCOMPARE(
            name->palette().color(QPalette::Text),
            QColor(static_cast<int>(row->red), static_cast<int>(row->green), static_cast<int>(row->blue)));
        QVERIFY(name->font().bold());
        QVERIFY(!name->font().italic());
    } else {
        QCOMPARE(name->text(), QStringLiteral("UNKNOWN"));
        QCOMPARE(name->toolTip(), QStringLiteral("The Currently Value is unknown and could be incorrect!"));
        QCOMPARE(name->palette().color(QPalette::Text), QColor(Qt::red));
        QVERIFY(name->font().italic());
    }
    e.type(QStringLiteral("txtAbilityB(4)"), QStringLiteral("-25"));
    e.click("cmdSave");
    const Row row = storedRow(e.game(), 1);
    // An unknown number is stored like a known one: the name is for display and does not limit
    // what can be saved.
    QCOMPARE(field(row, "Ability 4"), after.toInt());
    QCOMPARE(field(row, "Ability Value 4"), -25);
}

void TstItemEditor::abilitySlotByName()
{
    Editor e;
    e.open();
    e.t.mainWindow().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.t.mainWindow()));
    // The ability boxes are on the fourth tab. A widget on a hidden page cannot take keyboard
    // focus, so the tab is brought up first.
    e.window->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
    AbilityDatabase& db = e.t.abilities();
    QLineEdit* number = e.get(QStringLiteral("txtAbilityA(2)"));
    QLineEdit* name = e.get(QStringLiteral("lblName(2)"));
    QLineEdit* value = e.get(QStringLiteral("txtAbilityB(2)"));

    // A cleared box holds 0, selected, and shows ability 0.
    e.type(QStringLiteral("txtAbilityA(2)"), QString());
    QCOMPARE(number->text(), QStringLiteral("0"));
    // The 0 is selected so that the next digit typed replaces it instead of following it.
    QCOMPARE(number->selectedText(), QStringLiteral("0"));
    QCOMPARE(name->text(), QString::fromStdString(db.findNumber(0)->name));

    // Two letters in any case complete the name; Enter takes its number.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("aR"));
    QCOMPARE(name->text(), QStringLiteral("Armour Class"));
    // Only the completed part is selected, so further typing replaces it. The letters typed take
    // on the case of the name found, from "aR" to "Ar".
    QCOMPARE(name->selectedText(), QStringLiteral("mour Class"));
    // Completing is only a proposal; the number changes when Enter is pressed or the box is left.
    QCOMPARE(number->text(), QStringLiteral("0"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(number->text(), QStringLiteral("2"));

    // Escape drops what was typed.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("dodg"));
    QCOMPARE(name->text(), QStringLiteral("Dodge"));
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(name->text(), QStringLiteral("Armour Class"));
    QCOMPARE(number->text(), QStringLiteral("2"));

    // Leaving the box takes the completed name; the last row is offered too.
    const AbilityRow& lastRow = db.rows().back();
    name->selectAll();
    // Six letters are typed, so the last row has to be the first one whose name begins with them.
    QTest::keyClicks(name, QString::fromStdString(lastRow.name).left(6));
    QCOMPARE(name->text(), QString::fromStdString(lastRow.name));
    // Moving the focus to the value box is what accepts the name here; no Enter is pressed.
    value->setFocus();
    QCOMPARE(number->text(), QString::number(*lastRow.number));

    // A name that matches nothing leaves the number as it was.
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("zzq"));
    QCOMPARE(name->text(), QStringLiteral("zzq"));
    value->setFocus();
    QCOMPARE(number->text(), QString::number(*lastRow.number));
    // On leaving, the unmatched text gives way to the name that belongs to the number.
    QCOMPARE(name->text(), QString::fromStdString(lastRow.name));

    // A number the table lacks: the name box changes nothing either.
    e.type(QStringLiteral("txtAbilityA(2)"), QStringLiteral("777"));
    name->setFocus();
    // Neither Enter, Escape nor leaving the box may turn "UNKNOWN" into a number, so 777 has to
    // survive all three and then the save.
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(name, Qt::Key_Escape);
    value->setFocus();
    QCOMPARE(number->text(), QStringLiteral("777"));
    QCOMPARE(name->text(), QStringLiteral("UNKNOWN"));
    e.click("cmdSave");
    QCOMPARE(field(storedRow(e.game(), 1), "Ability 2"), 777);
    QVERIFY(e.prompter().shown.empty());
}

void TstItemEditor::abilityDatabaseMissing()
{
    TestGameOptions o;
    o.writeAbilities = false;
    Editor e(o);
    // The message is there before the editor is opened: it comes from starting the game, not from
    // the item window.
    QCOMPARE(e.prompter().messages(),
             std::vector<std::string>{"The Ability Database (ability.sqlite) is missing!"});
    e.open();
    for (int i = 0; i < 20; ++i) {
        QLineEdit* name = e.get(QStringLiteral("lblName(%1)").arg(i));
        QCOMPARE(name->text(), QStringLiteral("Ability DB not open!"));
        QCOMPARE(name->toolTip(), QStringLiteral("Ability DB is not opened!"));
        QCOMPARE(name->palette().color(QPalette::Text), QColor(Qt::red));
    }
    e.type(QStringLiteral("txtAbilityA(7)"), QStringLiteral("42"));
    // Stepping works on the number alone, so 42 becomes 43 and is saved even without an ability
    // table.
    QTest::keyClicks(e.get(QStringLiteral("txtAbilityA(7)")), QStringLiteral("+"));
    e.click("cmdSave");
    QCOMPARE(field(storedRow(e.game(), 1), "Ability 7"), 43);
}

// The Message editor takes the number through its goto box and Goto button.
class MessageStandIn : public QWidget {
  public:
    MessageStandIn()
    {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtGoto"));
        // QLineEdit cuts text set from code to this length too. The jump test expects all ten
        // digits of 4294967295, so the editor has to raise the limit before it fills the box.
        box->setMaxLength(5);
        auto* go = new QPushButton(QStringLiteral("&Goto"), this);
        go->setObjectName(QStringLiteral("cmdGoto"));
        // Logs what the box holds at the moment of the click, so the number must be set before the
        // button is pressed.
        connect(go, &QPushButton::clicked, this, [this, box] { asked << box->text(); });
    }
    QStringList asked;
};

void TstItemEditor::jumps()
{
    TestGameOptions o;
    Editor e(o);
    MessageStandIn* messages = nullptr;
    e.t.mainWindow().registerWindow(QStringLiteral("frmMessage"), [&](Game&, WindowHost&) {
        messages = new MessageStandIn;
        return messages;
    });
    e.open();
    e.type(QStringLiteral("txtDistructMsg"), QStringLiteral("4294967295"));
    e.click("cmdEditDestructMsg");
    QVERIFY(messages);
    e.type(QStringLiteral("txtHitMsg"), QStringLiteral("0"));
    e.click("cmdEditHitMsg");
    QCOMPARE(messages->asked, (QStringList{QStringLiteral("4294967295"), QStringLiteral("0")}));
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmMessage")));

    // GotoItem: the shown item is saved, the asked one shown, the window in front.
    e.type(QStringLiteral("txtAccuracy"), QStringLiteral("17"));
    // The unsaved accuracy shows that GotoItem moves like a click in the list: item 1 is saved
    // before 12 is shown.
    ItemEditor::GotoItem(e.t.mainWindow(), 12);
    QCOMPARE(e.shownNumber(), 12);
    QCOMPARE(field(storedRow(e.game(), 1), "Accuracy"), 17);
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmItem")));
    // There is no item 999. The shown item stays, and the last check of this test confirms that no
    // message appears.
    ItemEditor::GotoItem(e.t.mainWindow(), 999);
    QCOMPARE(e.shownNumber(), 12);

    // With the editor closed, GotoItem opens it.
    QVERIFY(e.t.mainWindow().closeWindow(QStringLiteral("frmItem")));
    ItemEditor::GotoItem(e.t.mainWindow(), 8);
    // Closing ended the window the harness knew, and GotoItem returned no new one, so it has to be
    // looked up before the controls can be read.
    e.window = qobject_cast<ItemEditor*>(e.t.mainWindow().window(QStringLiteral("frmItem")));
    QVERIFY(e.window);
    QCOMPARE(e.shownNumber(), 8);
    QVERIFY(e.prompter().messages().empty());
}

void TstItemEditor::theMessageEditorShowsTheMessage()
{
    Editor e;
    DatFile& messages = e.game().file(FileId::Message);
    // Takes the number of the first message from the file, so the test does not assume which
    // numbers exist.
    QCOMPARE(messages.call(e.game().recordManager(), op::GetFirst), status::Ok);
    e.game().rowToRecord(FileId::Message);
    const std::int32_t number = e.game().record(RecordKind::Message).integer("Number");
    changeItem(e.game(), 1, [number](WorkingRecord& r) { r.setInteger("Read Msg", number); });
    e.open();
    QCOMPARE(e.shown("txtReadMsgDisplay"),
             QString::fromStdString(cutAtNul(e.game().record(RecordKind::Message).text("Line 1"))).trimmed());
    e.click("cmdEditReadMsg");
    QWidget* editor = e.t.mainWindow().window(QStringLiteral("frmMessage"));
    QVERIFY(editor);
    QCOMPARE(editor->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QString::number(number));
    QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
             e.t.mainWindow().subWindow(QStringLiteral("frmMessage")));
    QVERIFY(e.prompter().messages().empty());
}

void TstItemEditor::screenshots()
{
    Editor e;
    e.open();
    e.list()->setCurrentRow(4); // item 5: its last ability is one the table lacks
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QStringLiteral("frmItem"));
    auto* tabs = e.window->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    // Indexed by tab position, so the order must match the tabs, and a further tab needs its name
    // added here.
    const char* names[] = {"general", "descmsg", "raceclassnegate", "abilities1", "abilities2"};
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("item-%1").arg(QLatin1String(names[i])));
    }
    // Ensures that no tab was left out: with fewer tabs the loop would simply take fewer pictures.
    QCOMPARE(tabs->count(), 5);
}

GVT_WINDOW_TEST(TstItemEditor)
#include "tst_itemeditor.moc"
