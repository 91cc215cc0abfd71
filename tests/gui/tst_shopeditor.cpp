/*
 * Works the shop editor through its controls and compares the stored records before and after. A
 * test may first put special values into a record with changeRecord(), then opens the window,
 * edits, and leaves the row or clicks a button. Leaving a row saves it just as the Save button
 * does, so several tests change the current row only to trigger a save. The stored result is read
 * back through shop() and field(), and the prompter shows whether a message came up.
 */
#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/workingrecord.h"
#include "gui/shell/mainwindow.h"
#include "support/listeditorharness.h"
#include "support/recordrows.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace gvt;
using namespace gvt::test;

namespace {

// Compared as a whole, so it must match the editor's message to the letter.
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// Reads the record as stored, not as the editor shows it. A deleted record gives an empty row.
Row shop(Game& g, std::int32_t n)
{
    return storedRow(g, FileId::Shop, n);
}
std::int32_t field(const Row& row, const std::string& name)
{
    return fieldOf(RecordKind::Shop, row, name);
}
// The game as a person sees it after Ctrl+H.
struct Editor : ListEditorHarness {
    Editor() : ListEditorHarness("mnuEditShop", "frmShop") {}
};

} // namespace

// classLimit runs once for each row that classLimit_data adds; the other tests run once.
class TstShopEditor : public QObject {
    Q_OBJECT
  private slots:
    void opensFromItsMenuEntry();
    void everyFieldRoundTrips();
    void classLimit_data();
    void classLimit();
    void framesAndPages();
    void aFailedSaveKeepsTheTypedValues();
    void insertDeleteDiscard();
    void screenshots();
};

void TstShopEditor::opensFromItsMenuEntry()
{
    Editor e;
    QAction* entry = e.t.mainWindow().findChild<QAction*>(QStringLiteral("mnuEditShop"));
    QCOMPARE(entry->text(), QStringLiteral("S&hops"));
    QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    QVERIFY(e.open());
    QCOMPARE(e.window->windowTitle(), QStringLiteral("Shop Editor"));
    const std::vector<std::int32_t> numbers = recordNumbers(e.game(), FileId::Shop);
    QCOMPARE(e.list()->count(), static_cast<int>(numbers.size()));
    // A list entry is the number, three spaces and the name up to its first NUL.
    QCOMPARE(
        e.list()->item(0)->text(),
        QStringLiteral("%1   ").arg(numbers[0]) +
            QString::fromStdString(cutAtNul(textOf(RecordKind::Shop, shop(e.game(), numbers[0]), "Name"))));
    // The class list: "None", then every class at its number.
    auto* classes = e.get<QComboBox>(QStringLiteral("cmbClasses"));
    const NameArray& names = e.game().classNames();
    QCOMPARE(classes->itemText(0), QStringLiteral("None"));
    // The list may be longer than the names, because a shop whose class is not among them gets an
    // entry of its own.
    QVERIFY(classes->count() >= static_cast<int>(names.entries.size()));
    // Starts at 1 because entry 0 shows "None" instead of a class name.
    for (std::size_t i = 1; i < names.entries.size(); ++i)
        QCOMPARE(classes->itemText(static_cast<int>(i)),
                 QString::fromStdString(cutAtNul(names.entries[i].name)).trimmed());
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbType"))->count(), 13);
    QVERIFY(e.prompter().shown.empty());
}

// Saving a shop that nobody edited must give back the same bytes, even where the editor cannot
// show them properly. One record is filled with awkward values, every shop is saved once, and all
// rows are compared with their earlier state.
void TstShopEditor::everyFieldRoundTrips()
{
    Editor e;
    const std::int32_t odd = recordNumbers(e.game(), FileId::Shop)[2];
    QVERIFY(changeRecord(e.game(), FileId::Shop, odd, [](WorkingRecord& r) {
        // Gives neighbouring bytes different values, so that a lost or shifted field shows: byte 4
        // becomes 169, and byte 7 becomes 292 cut to 36. The first four bytes stay as they are.
        // The named fields are set afterwards, or this pattern would overwrite them.
        for (std::size_t i = 4; i < r.bytes().size(); ++i)
            r.bytes()[i] = static_cast<std::uint8_t>(i * 41 + 5);
        // Double and trailing spaces must survive, and so must the bytes after the NUL, which the
        // name box does not show.
        r.setText("Name", std::string("Ye  olde shoppe  ") + '\0' + "junk");
        r.setInteger("Type", 13);
        r.setInteger("Class Limit", static_cast<std::int16_t>(0xC8FE)); // no class 254; a high byte
        r.setInteger("Item 0", 0);
        r.setInteger("Item 19", 99999);
    }));
    const std::vector<std::int32_t> numbers = recordNumbers(e.game(), FileId::Shop);
    // Taken after the change above, so the odd record is part of the comparison.
    std::vector<Row> before;
    for (std::int32_t n : numbers)
        before.push_back(shop(e.game(), n));
    e.open();
    for (int i = 0; i < e.list()->count(); ++i) {
        e.list()->setCurrentRow(i);
        e.click(QStringLiteral("cmdSave"));
    }
    e.select(odd);
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("Ye  olde shoppe  "));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbType"))->currentText(),
             QStringLiteral("13 (not in the list)"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("cmbClasses"))->currentText(),
             QStringLiteral("254 (not in the list)"));
    QCOMPARE(e.shown(QStringLiteral("txtShopItemName(0)")), QStringLiteral("none"));
    QCOMPARE(e.shown(QStringLiteral("txtShopItemName(19)")), QStringLiteral("ITEM NOT IN DATABASE!"));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        QCOMPARE(shop(e.game(), numbers[i]), before[i]);
    QVERIFY(e.prompter().shown.empty());

    // Every item number shows its item's name.
    for (int i = 0; i < e.list()->count(); ++i) {
        e.list()->setCurrentRow(i);
        const Row row = shop(e.game(), numbers[static_cast<std::size_t>(i)]);
        // The name beside each of the 20 items must be what GetItemName() finds for the stored
        // number, including its texts for 0 and for an unknown item.
        for (int k = 0; k < 20; ++k)
            QCOMPARE(e.shown(QStringLiteral("txtShopItemName(%1)").arg(k)),
                     QString::fromStdString(
                         cutAtNul(GetItemName(e.game(), field(row, "Item " + std::to_string(k))).value))
                         .trimmed());
    }
}

// The low byte of the field is the class, and the high byte must survive an edit. Picking class 1
// turns 0x0203 into 0x0201, and picking 2 turns 0x01C8 into 0x0102.
void TstShopEditor::classLimit_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shownEntry"); // -1: an entry of its own
    QTest::addColumn<int>("pick");       // -1: left alone
    QTest::addColumn<int>("saved");

    QTest::newRow("class 3 with a high byte, left") << 0x0203 << 3 << -1 << 0x0203;
    QTest::newRow("class 3 with a high byte, to 1") << 0x0203 << 3 << 1 << 0x0201;
    // The field is a signed 16-bit number, so 0x9A02 reads back as -26110. The casts give the
    // expected values the same sign.
    QTest::newRow("a negative high byte, to None")
        << static_cast<int>(static_cast<std::int16_t>(0x9A02)) << 2 << 0
        << static_cast<int>(static_cast<std::int16_t>(0x9A00));
    QTest::newRow("no such class, kept") << 0x00C8 << -1 << -1 << 0x00C8;
    QTest::newRow("no such class, to 2") << 0x01C8 << -1 << 2 << 0x0102;
}

void TstShopEditor::classLimit()
{
    QFETCH(int, stored);
    QFETCH(int, shownEntry);
    QFETCH(int, pick);
    QFETCH(int, saved);

    Editor e;
    // The second shop, so that going to row 0 later really leaves it and saves it.
    const std::int32_t number = recordNumbers(e.game(), FileId::Shop)[1];
    QVERIFY(changeRecord(e.game(), FileId::Shop, number,
                         [&](WorkingRecord& r) { r.setInteger("Class Limit", stored); }));
    e.open();
    e.select(number);
    auto* classes = e.get<QComboBox>(QStringLiteral("cmbClasses"));
    // An unknown class is shown by its low byte alone: 0x01C8 appears as 200.
    if (shownEntry >= 0)
        QCOMPARE(classes->currentIndex(), shownEntry);
    else
        QCOMPARE(classes->currentText(), QStringLiteral("%1 (not in the list)").arg(stored & 0xFF));
    if (pick >= 0) {
        classes->setCurrentIndex(pick);
        // setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by
        // the user, so the test sends it itself.
        emit classes->activated(pick);
    }
    e.list()->setCurrentRow(0);
    QCOMPARE(field(shop(e.game(), number), "Class Limit"), saved);
    QVERIFY(e.prompter().shown.empty());
}

void TstShopEditor::framesAndPages()
{
    Editor e;
    e.open();
    auto* other = e.get<QPushButton>(QStringLiteral("cmdOther"));
    auto* first = e.get<QPushButton>(QStringLiteral("cmdA"));
    auto* second = e.get<QPushButton>(QStringLiteral("cmdB"));
    // The caption of this button names the view it leads to, not the one on show, so it changes
    // with each click.
    QCOMPARE(other->text(), QStringLiteral("Ite&ms Sold"));
    QCOMPARE(first->text(), QStringLiteral("1 - &10"));
    QCOMPARE(second->text(), QStringLiteral("11 - &20"));
    QVERIFY(e.frame("General")->isVisible());
    QVERIFY(!e.frame("Items Sold")->isVisible());
    // The two page buttons belong to the items view and must be hidden with it.
    QVERIFY(!first->isVisible() && !second->isVisible());

    other->click();
    QCOMPARE(other->text(), QStringLiteral("&General"));
    QVERIFY(!e.frame("General")->isVisible());
    QVERIFY(e.frame("Items Sold")->isVisible());
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(e.frame("1 - 10")->isVisible());
    QVERIFY(!e.frame("11 - 20")->isVisible());
    second->click();
    QVERIFY(!e.frame("1 - 10")->isVisible());
    QVERIFY(e.frame("11 - 20")->isVisible());
    // The index counts from 0, so 15 is the sixteenth item and lies on the second page.
    QVERIFY(e.get(QStringLiteral("txtShopItemNumber(15)"))->isVisible());
    first->click();
    QVERIFY(e.frame("1 - 10")->isVisible());

    other->click();
    QCOMPARE(other->text(), QStringLiteral("Ite&ms Sold"));
    QVERIFY(e.frame("General")->isVisible());
    QVERIFY(!first->isVisible() && !second->isVisible());
}

// One value that does not fit must hold back the whole record. The markup of 150 is valid but is
// not stored until the bad percentage is corrected; meanwhile it stays in its box and the list
// stays on the row.
void TstShopEditor::aFailedSaveKeepsTheTypedValues()
{
    Editor e;
    e.open();
    const std::int32_t number = recordNumbers(e.game(), FileId::Shop)[0];
    const Row before = shop(e.game(), number);
    e.type(QStringLiteral("txtRgnPercentage(12)"), QStringLiteral("256"));
    e.type(QStringLiteral("txtShopMarkup"), QStringLiteral("150"));
    // Leaving the row starts the save, and the failure has to bring the selection back to row 0.
    e.list()->setCurrentRow(1);
    QCOMPARE(e.prompter().messages(), std::vector<std::string>{kOverflow});
    QCOMPARE(e.list()->currentRow(), 0);
    QCOMPARE(shop(e.game(), number), before);
    QCOMPARE(e.shown(QStringLiteral("txtShopMarkup")), QStringLiteral("150"));
    e.type(QStringLiteral("txtRgnPercentage(12)"), QStringLiteral("100"));
    e.list()->setCurrentRow(1);
    const Row after = shop(e.game(), number);
    QCOMPARE(field(after, "Regen % 12"), 100);
    QCOMPARE(field(after, "MarkUp"), 150);
}

void TstShopEditor::insertDeleteDiscard()
{
    Editor e;
    e.open();
    const int count = e.list()->count();
    // The answer must be a number.
    e.prompter().answerInput("shop");
    e.click(QStringLiteral("cmdInsert"));
    QCOMPARE(e.prompter().shown.front().text,
             std::string("New Shop Number:\r\n\r\nEnter 0 for the next highest #"));
    QCOMPARE(
        e.prompter().messages(),
        std::vector<std::string>{"Error 13, Type mismatch -- One of your values was probably not entered"});
    QCOMPARE(e.list()->count(), count);

    // Clears the error so that the last check sees only messages from the steps after it.
    e.prompter().clear();
    // With this box ticked the editor goes to the new shop, which the number check below relies
    // on.
    e.get<QCheckBox>(QStringLiteral("chkJumpLast"))->setChecked(true);
    e.prompter().answerInput("0");
    e.click(QStringLiteral("cmdInsert"));
    QCOMPARE(e.list()->count(), count + 1);
    // An answer of 0 takes the next number after the highest, so the new shop is the last one in
    // the list of numbers.
    const std::int32_t made = recordNumbers(e.game(), FileId::Shop).back();
    QCOMPARE(e.shown(QStringLiteral("txtNumber")), QString::number(made));
    QCOMPARE(textOf(RecordKind::Shop, shop(e.game(), made), "Name"), editorText("New Shop", 39));
    e.type(QStringLiteral("txtName"), QStringLiteral("Scrap"));
    // Discard must bring back the stored name, so "Scrap" is never saved.
    e.click(QStringLiteral("cmdDiscard"));
    QCOMPARE(e.shown(QStringLiteral("txtName")), QStringLiteral("New Shop"));
    e.prompter().answerYes();
    e.click(QStringLiteral("cmdDelete"));
    QVERIFY(shop(e.game(), made).empty());
    QCOMPARE(e.list()->count(), count);
    QVERIFY(e.prompter().messages().empty());
}

void TstShopEditor::screenshots()
{
    Editor e;
    e.open();
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QStringLiteral("frmShop"));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("shop-general"));
    e.click(QStringLiteral("cmdOther"));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("shop-items1"));
    e.click(QStringLiteral("cmdB"));
    GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("shop-items2"));
    const int listHeight = e.list()->height();
    // The list has to grow with its window. The wait of 0 ms lets the resize and layout events run
    // before the height is read again.
    frame->resize(frame->width() + 150, frame->height() + 150);
    QTest::qWait(0);
    QVERIFY(e.list()->height() > listHeight);
}

GVT_WINDOW_TEST(TstShopEditor)
#include "tst_shopeditor.moc"
