/*
 * Drives the Mass Room Editor window on a test game through its own boxes, ticks and buttons, and
 * then reads the room file to see what was written. Tests of a write take a snapshot of the rooms
 * with allRooms, start a job, and compare a second snapshot or look up single keys in it. Answers
 * to questions must be queued with the prompter before the click that asks them, and the outcome
 * is read back from the recorded messages. The remaining tests look at the window alone: its
 * opening values, how ticks enable controls, the log button and the pictures of its tabs.
 */
#include "core/records/workingrecord.h"
#include "core/rooms/massroomedit.h"
#include "core/rooms/roomrecord.h"
#include "core/storage/status.h"
#include "gui/rooms/massroomeditor.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <map>

using namespace gvt;

namespace {

using Rows = std::map<std::pair<int, int>, std::vector<std::uint8_t>>;

// Walks the file from GetFirst through GetNext until a status other than Ok, so the end of the
// file and a failed read both just end the walk. The map is keyed by map and room number, which
// lets two snapshots be compared whole or looked up by room.
Rows allRooms(Game& g)
{
    Rows rows;
    DatFile& f = g.file(FileId::Room);
    for (int st = f.call(g.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(g.recordManager(), op::GetNext)) {
        // The row is decoded only to read its two key numbers; the raw bytes are what is kept.
        WorkingRecord r(layoutOf(RecordKind::Room));
        r.fromRow(f.buffer.data());
        // The buffer must be copied here, since the next call on the file reads another room into
        // it.
        rows[{r.integer("Map Number"), r.integer("Room Number")}] = f.buffer;
    }
    return rows;
}

// Only a pointer is passed on, so the row must hold a whole room record.
WorkingRecord record(const std::vector<std::uint8_t>& row)
{
    WorkingRecord r(layoutOf(RecordKind::Room));
    r.fromRow(row.data());
    return r;
}

// Opens the editor in its constructor, so a test has the window from its first line; any snapshot
// of the rooms is taken with the window already open.
class Window : public test::EditorHarness {
  public:
    Window() : EditorHarness("mnuMassRoomEditor", MassRoomEditorForm) { open(); }
    template <class T> T* get(const QString& name) const { return w->findChild<T*>(name); }
    QCheckBox* check(const QString& name) const { return get<QCheckBox>(name); }
    // Both room numbers belong to the range: 10 and 12 mean rooms 10, 11 and 12.
    void range(int map, int first, int last)
    {
        type("txtStartMap", QString::number(map));
        type("txtStartRoom", QString::number(first));
        type("txtEndRoom", QString::number(last));
    }
};

} // namespace

class TstMassRoomEditor : public QObject {
    Q_OBJECT

  private slots:
    void opensWithItsInitialValues();
    void tickingSwitchesTheControls();
    void goWritesOnlyTheTickedFields();
    void aValueThatDoesNotFitStopsTheJob();
    void deleteRange();
    void logButton();
    void screenshots();
};

void TstMassRoomEditor::opensWithItsInitialValues()
{
    Window w;
    QVERIFY(w.w);
    QCOMPARE(w.w->windowTitle(), QStringLiteral("Mass Room Editor"));
    QCOMPARE(w.text("txtStartMap"), QStringLiteral("1"));
    QCOMPARE(w.text("txtStartRoom"), QStringLiteral("1"));
    QCOMPARE(w.text("txtEndRoom"), QStringLiteral("2"));
    QCOMPARE(w.text("txtDesc(0)"), QStringLiteral("Room Description"));
    QCOMPARE(w.text("txtAnsiMap"), QStringLiteral("WCCMAP01.ANS"));
    QCOMPARE(w.text("txtRoomExit(3)"), QStringLiteral("0"));
    QCOMPARE(w.text("txtName"), QString());
    QCOMPARE(w.get<QComboBox>(QStringLiteral("txtRoomType(9)"))->currentIndex(), 0);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("cmbMonsterType"))->currentText(), QStringLiteral("Lair"));
    QVERIFY(!w.check(QStringLiteral("chkExits(0)"))->isChecked());
    QVERIFY(!w.box("txtRoomExit(0)")->isEnabled());
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(w.w->minimumSize(), w.w->maximumSize());
}

void TstMassRoomEditor::tickingSwitchesTheControls()
{
    Window w;
    // One tick governs the whole row of exit 2, its number, type and parameters, while the row of
    // exit 3 stays disabled.
    w.check(QStringLiteral("chkExits(2)"))->click();
    QVERIFY(w.box("txtRoomExit(2)")->isEnabled());
    QVERIFY(w.get<QComboBox>(QStringLiteral("txtRoomType(2)"))->isEnabled());
    QVERIFY(w.box("txtRoomLPara2(2)")->isEnabled());
    QVERIFY(!w.box("txtRoomExit(3)")->isEnabled());
    w.click("cmdSelectAll");
    // findChildren searches the whole widget tree, so check boxes on tabs that are not in front
    // are tested too. The object name in the failure text tells which box went wrong.
    for (QCheckBox* c : w.w->findChildren<QCheckBox*>())
        QVERIFY2(c->isChecked(), qPrintable(c->objectName()));
    QVERIFY(w.box("txtCurrentRoomMon(14)")->isEnabled());
    QVERIFY(w.box("txtName")->isEnabled());
    w.click("cmdSelectNone");
    for (QCheckBox* c : w.w->findChildren<QCheckBox*>())
        QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
    QVERIFY(!w.box("txtInvisItemQty(3)")->isEnabled());
    QVERIFY(!w.get<QComboBox>(QStringLiteral("txtType"))->isEnabled());
}

void TstMassRoomEditor::goWritesOnlyTheTickedFields()
{
    Window w;
    const Rows before = allRooms(w.game());
    w.check(QStringLiteral("chkExits(0)"))->click();
    w.type("txtRoomExit(0)", QStringLiteral("31"));
    // The list index is the stored value here: index 8 is read back below as Type 8.
    w.get<QComboBox>(QStringLiteral("txtRoomType(0)"))->setCurrentIndex(8);
    w.type("txtRoomPara(0)", QStringLiteral("2"));
    w.check(QStringLiteral("chkName"))->click();
    w.type("txtName", QString(53, QLatin1Char('M')));
    // Typed into, then unticked: not written.
    w.check(QStringLiteral("chkLight"))->click();
    w.type("txtLight", QStringLiteral("44"));
    w.check(QStringLiteral("chkLight"))->click();
    w.range(1, 10, 12);
    // The question comes up while cmdGo is being clicked, so the answer has to be waiting by then.
    w.t.prompter().answerYes();
    w.click("cmdGo");
    QCOMPARE(w.messages(), std::vector<std::string>{"Complete!"});
    const Rows after = allRooms(w.game());
    // The job changes rooms in place; it neither adds nor removes any.
    QCOMPARE(after.size(), before.size());
    for (const auto& [key, row] : after) {
        const bool inRange = key.first == 1 && key.second >= 10 && key.second <= 12;
        if (!inRange) {
            QVERIFY(row == before.at(key));
            continue;
        }
        WorkingRecord was = record(before.at(key));
        WorkingRecord now = record(row);
        QCOMPARE(now.integer("Exit 0"), 31);
        QCOMPARE(now.integer("Type 0"), 8);
        QCOMPARE(now.integer("Para1 0"), 2);
        // Nothing was typed for this parameter. The single exit tick writes the whole row, so the
        // box's 0 is stored as well.
        QCOMPARE(now.integer("Para2 0"), 0);
        QCOMPARE(now.text("Name"), std::string(53, 'M')); // no NUL: the name fills the field
        QCOMPARE(now.integer("Light"), was.integer("Light"));
        // Every other byte as it was.
        for (const char* f : {"Exit 0", "Type 0", "Para1 0", "Para2 0", "Para3 0", "Para4 0", "Name"})
            now.setText(now.layout().at(f), was.text(f));
        // The seven fields that the two ticks cover have been put back to their old contents, so a
        // difference left here is a byte the job should not have touched.
        QVERIFY(now.bytes() == was.bytes());
    }
    const std::filesystem::path log = std::filesystem::path(w.t.folder()) / MassRoomLogName;
    QVERIFY(std::filesystem::exists(log));
    // After the job the button and the main window have to be usable again, and the status panels
    // still show the file and the last room handled, 12.
    QVERIFY(w.get<QPushButton>(QStringLiteral("cmdGo"))->isEnabled());
    QVERIFY(w.t.mainWindow().isEnabled());
    QCOMPARE(w.get<QLabel>(QStringLiteral("sbStatusPanel1"))->text(), QStringLiteral("wccmp002.dat"));
    QCOMPARE(w.get<QLabel>(QStringLiteral("sbStatusPanel2"))->text(), QStringLiteral("12"));
}

void TstMassRoomEditor::aValueThatDoesNotFitStopsTheJob()
{
    Window w;
    const Rows before = allRooms(w.game());
    w.check(QStringLiteral("chkMaxIndex"))->click();
    w.type("txtMaxIndex", QStringLiteral("99999"));
    w.click("cmdGo");
    QCOMPARE(w.messages(), std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    // The values are checked before the question is asked, which is why no answer is queued in
    // this test.
    QCOMPARE(w.t.prompter().texts(ScriptedPrompter::Kind::Question).size(), std::size_t(0));
    QVERIFY(allRooms(w.game()) == before);
}

void TstMassRoomEditor::deleteRange()
{
    Window w;
    w.range(2, 20, 30);
    w.t.prompter().answerYes();
    w.click("cmdDeleteRange");
    QCOMPARE(w.t.prompter().shown.front().text,
             std::string("Are you sure you want to DELETE rooms 20 to 30 of map 2?"));
    QCOMPARE(w.messages(), std::vector<std::string>{"Complete!"});
    const Rows after = allRooms(w.game());
    // Room 19 lies just below the range, and room 30 of map 1 shares its number with the end of
    // the range, so both the map and the room number must decide what is deleted.
    QVERIFY(after.count({2, 19}));
    QVERIFY(!after.count({2, 20}));
    QVERIFY(!after.count({2, 26}));
    QVERIFY(after.count({1, 30}));
}

void TstMassRoomEditor::logButton()
{
    Window w;
    const std::filesystem::path log = std::filesystem::path(w.t.folder()) / MassRoomLogName;
    // Removing a file that does not exist is no error, so this works whether or not a log is
    // there.
    std::filesystem::remove(log);
    w.click("cmdLog");
    QCOMPARE(w.messages(), std::vector<std::string>{log.string() + " was not found."});
}

void TstMassRoomEditor::screenshots()
{
    Window w;
    // Two ticks make the pictures show enabled controls beside disabled ones.
    w.check(QStringLiteral("chkExits(0)"))->click();
    w.check(QStringLiteral("chkDelay"))->click();
    auto* tabs = w.get<QTabWidget>(QStringLiteral("SSTab1"));
    QMdiSubWindow* frame = w.t.mainWindow().subWindow(QString::fromLatin1(MassRoomEditorForm));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("massroomeditor-%1").arg(i));
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it.
GVT_WINDOW_TEST(TstMassRoomEditor)
#include "tst_massroomeditor.moc"
