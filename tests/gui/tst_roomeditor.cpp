#include "core/base/codecs.h"
#include "core/game/lookups.h"
#include "core/records/workingrecord.h"
#include "core/rooms/roomrecord.h"
#include "core/storage/status.h"
#include "gui/rooms/roomeditor.h"
#include "gui/rooms/roomwindows.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/windowtest.h"
#include "support/unannounced.h"

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

// Expected wording of a failed file call, without the part that names the caller and the
// operation. The tests put that part in front, as in "cmdNext_Click, BGETNEXT, Room, Error: ", so
// a message is compared whole, line breaks included.
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";
const std::string kEndOfFile =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";
// The whole message of a refused save. The tests bring it about with 40000 in txtLight, a number
// the box takes but the save does not.
const char* const kOverflow = "Error 6, Overflow -- One of your values is too large";

// The stored room as a record, or nothing.
std::optional<WorkingRecord> stored(Game& g, std::int32_t map, std::int32_t room)
{
    DatFile& f = g.file(FileId::Room);
    const KeyBuffer key = roomKey(map, room);
    // A status other than Ok gives nullopt, so callers that dereference the result at once rely on
    // the room being there. On success the row lies in the file's own buffer, from which the
    // record is filled.
    if (f.call(g.recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
        return std::nullopt;
    WorkingRecord r(layoutOf(RecordKind::Room));
    r.fromRow(f.buffer.data());
    return r;
}

// Changes a room in the file, as another program would.
void changeRoom(Game& g, std::int32_t map, std::int32_t room,
                const std::function<void(WorkingRecord&)>& change)
{
    DatFile& f = g.file(FileId::Room);
    const KeyBuffer key = roomKey(map, room);
    // The read comes first because the change is made in the file's buffer: the row is taken from
    // it, edited as a record, put back and written with Update. When a comparison fails, QCOMPARE
    // returns from this function only; the test is marked as failed but the caller runs on.
    QCOMPARE(f.call(g.recordManager(), op::GetEqual, key.data(), 255), status::Ok);
    WorkingRecord r(layoutOf(RecordKind::Room));
    r.fromRow(f.buffer.data());
    change(r);
    r.toRow(f.buffer.data());
    QCOMPARE(gvt::test::writeUnannounced(g.recordManager(), f, op::Update), status::Ok);
}

// A window that stands in for an editor another part of the program makes:
// it records the numbers it was asked to show.
class StandIn : public QWidget {
  public:
    // Numbers in order of arrival. A second jump to the same window adds a second entry, which
    // lets a test notice one jump too many.
    QList<double> shown;
};

// A map editor that counts its redraws.
class MapEditorStandIn : public QWidget, public MapEditorPanel {
  public:
    // Draws nothing and only counts, so a test can tell how often the Room editor asked for a
    // redraw.
    void loadExits() override { ++redraws; }
    // A running total that is not set back; mapWindows() expects 1, 2, 3 and 4 after successive
    // steps.
    int redraws = 0;
};

// Harness for the window behind the mnuEditRoom action. The inherited w is the open window and the
// lookups below search in it, so open() has to run before editor(), get(), go() and key().
class Editor : public test::EditorHarness {
  public:
    Editor() : EditorHarness("mnuEditRoom", RoomEditorForm) {}
    // Null when the open window is not a RoomEditor.
    RoomEditor* editor() const { return qobject_cast<RoomEditor*>(w); }
    // findChild searches the whole tree below the window and gives null unless both the object
    // name and the type match, so callers that dereference the result need the exact name, index
    // included, as in "txtRoomType(2)".
    template <class T> T* get(const QString& name) const { return w->findChild<T*>(name); }
    // Goto saves the shown room before it moves, so values typed before go() are written to the
    // room being left, or stop the move when they are too large.
    void go(int map, int room)
    {
        type("txtGotoMap", QString::number(map));
        type("txtGotoRoom", QString::number(room));
        click("cmdGoto");
    }
    // Built from the boxes of the shown room, not from the Goto boxes, so it tells whether a move
    // really took place. Room 5 of map 1 reads "1/5".
    QString key() const { return text("txtMap") + QLatin1Char('/') + text("txtRoom"); }
    // Registers a stand-in editor for a kind's jumps (before the Room editor opens).
    void standIn(FileId kind, const QString& form)
    {
        // The factory runs after this method has returned, so it writes the window it makes
        // through a slot on the heap; a captured local would be gone by then.
        auto* holder = new StandIn*(nullptr);
        t.mainWindow().registerWindow(form, [holder](Game&, WindowHost&) { return *holder = new StandIn; });
        // The cast holds because the factory registered under the same form name makes a StandIn.
        t.mainWindow().navigator().addTarget(
            kind, form, [](QWidget& e, double n) { static_cast<StandIn&>(e).shown << n; });
        m_holders.push_back(std::unique_ptr<StandIn*>(holder));
    }
    // Null while the window is not open. Use it only with a form registered through standIn(),
    // since the cast is not checked.
    StandIn* opened(const QString& form) { return static_cast<StandIn*>(t.mainWindow().window(form)); }

  private:
    // Owns the slots the factories write to, not the windows the slots point at.
    std::vector<std::unique_ptr<StandIn*>> m_holders;
};

} // namespace

// Qt Test runs the private slots in the order declared and feeds a test from the slot of the same
// name ending in _data. The tests share no members: they make their own Editor, so what one typed
// or opened is not seen through another's window.
class TstRoomEditor : public QObject {
    Q_OBJECT

  private slots:
    void opensAtTheFirstRoom();
    void moves_data();
    void moves();
    void aFailedSaveStopsTheMoveAndKeepsTheTypedValues();
    void insertAndCopies();
    void copyDescriptionAndClear();
    void deleteShowsTheFirstRoom();
    void descriptionCaretMovesOn();
    void storedValuesOutsideListsAndLimitsAreKept();
    void jumps();
    void sameMapRoomJumps();
    void mapWindows();
    void typedValuesOutliveTheMapEditorsClose_data();
    void typedValuesOutliveTheMapEditorsClose();
    void screenshots();
};

void TstRoomEditor::opensAtTheFirstRoom()
{
    Editor e;
    e.open();
    QVERIFY(e.w);
    QCOMPARE(e.w->windowTitle(), QStringLiteral("Room Editor"));
    QCOMPARE(e.key(), QStringLiteral("1/1"));
    QCOMPARE(e.text("txtGotoMap"), QStringLiteral("1"));
    QCOMPARE(e.text("txtGotoRoom"), QStringLiteral("1"));
    // The key of the shown room is not edited in place; another room is reached through the Goto
    // boxes.
    QVERIFY(!e.box("txtMap")->isEnabled());
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(e.w->minimumSize(), e.w->maximumSize());
    auto* tabs = e.get<QTabWidget>(QStringLiteral("SSTab1"));
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    // The order counts too: descriptionCaretMovesOn() picks the description's tab by index 0 and
    // screenshots() numbers its pictures by tab.
    QCOMPARE(names, (QStringList{"General", "Exits", "Placed Items/Monster", "Items In Room", "Other"}));
    const WorkingRecord r = *stored(e.game(), 1, 1);
    // Stored text can carry NUL bytes, which the box does not show, so the record's side is cut at
    // the first one before comparing.
    QCOMPARE(e.text("txtName").toStdString(), cutAtNul(r.text("Name")));
    QCOMPARE(e.text("txtRoomExit(2)").toStdString(), std::to_string(r.integer("Exit 2")));
    // For a value that is in the list, the entry's index is the stored number itself.
    QCOMPARE(e.get<QComboBox>(QStringLiteral("txtRoomType(2)"))->currentIndex(), r.integer("Type 2"));
    QCOMPARE(e.text("txtLight").toStdString(), std::to_string(r.integer("Light")));
    QVERIFY(e.messages().empty());
}

void TstRoomEditor::moves_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("fromMap");
    QTest::addColumn<int>("fromRoom");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    // The moves by one count room numbers within the map, so 1/5 leads to 1/6. An empty message
    // column means that no message may appear.
    QTest::newRow("+ 1") << "cmdPlusOneRoom" << 1 << 5 << "1/6"
                         << "";
    QTest::newRow("- 1") << "cmdMinusOneRoom" << 1 << 5 << "1/4"
                         << "";
    // Room 2/1 less one asks for room 0 of map 2, which is not in the file. The message names
    // cmdGoto_Click because the step by one goes through Goto, and the window stays at 2/1.
    QTest::newRow("- 1 at the start")
        << "cmdMinusOneRoom" << 2 << 1 << "2/1"
        << QString::fromStdString("cmdGoto_Click(), BGETEQUAL, Room, Error: " + kNotFound);
    // Next follows the order of the file instead of adding one: 1/34 is the last room of map 1, so
    // the room after it is 2/1.
    QTest::newRow("next across maps") << "cmdNext" << 1 << 34 << "2/1"
                                      << "";
    QTest::newRow("previous") << "cmdPrevious" << 2 << 1 << "1/34"
                              << "";
    QTest::newRow("first") << "cmdFirst" << 2 << 7 << "1/1"
                           << "";
    QTest::newRow("last") << "cmdLast" << 1 << 7 << "2/26"
                          << "";
    // 2/26 is the last room of the file. Next reports the end under its own name, not Goto's, and
    // keeps the room shown.
    QTest::newRow("next at the end") << "cmdNext" << 2 << 26 << "2/26"
                                     << QString::fromStdString("cmdNext_Click, BGETNEXT, Room, Error: " +
                                                               kEndOfFile);
}

void TstRoomEditor::moves()
{
    QFETCH(QString, button);
    QFETCH(int, fromMap);
    QFETCH(int, fromRoom);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    Editor e;
    e.open();
    e.go(fromMap, fromRoom);
    // Typed but not saved, so only the move itself can bring it into the file.
    e.type("txtLight", QStringLiteral("-17"));
    e.click(button.toLatin1().constData());
    QCOMPARE(e.key(), shown);
    // The room left was saved first.
    QCOMPARE(stored(e.game(), fromMap, fromRoom)->integer("Light"), -17);
    // The save is expected in the rows whose move fails as well: at 2/1 and 2/26 the value is
    // written first, and only then does the message come.
    QCOMPARE(e.messages(), message.isEmpty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{message.toStdString()});
}

void TstRoomEditor::aFailedSaveStopsTheMoveAndKeepsTheTypedValues()
{
    Editor e;
    e.open();
    e.go(1, 3);
    const WorkingRecord before = *stored(e.game(), 1, 3);
    // These buttons save before they do their own work. The loop stays in one window, so a button
    // that moved on despite the refusal would also upset the rounds after it.
    for (const char* button :
         {"cmdNext", "cmdPlusOneRoom", "cmdGoto", "cmdInsert", "cmdCopy2New", "cmdMap"}) {
        // Starts the round without messages or answers left from the one before; a button that
        // stops at the refused save may leave its two answers unused.
        e.t.prompter().clear();
        e.t.prompter().clearAnswers();
        e.type("txtName", QStringLiteral("Typed name"));
        e.type("txtLight", QStringLiteral("40000"));
        // Together the answers name room 1/90. A button that went on after the refusal would
        // create it, which the check for that room below would show.
        e.t.prompter().answerInput("1");
        e.t.prompter().answerInput("90");
        e.click(button);
        QCOMPARE(e.messages(), std::vector<std::string>{kOverflow});
        QCOMPARE(e.key(), QStringLiteral("1/3"));
        QCOMPARE(e.text("txtLight"), QStringLiteral("40000"));
        QCOMPARE(e.text("txtName"), QStringLiteral("Typed name"));
        QVERIFY(!stored(e.game(), 1, 90));
        // A save is all or nothing: the typed name would fit, yet it must not reach the file when
        // the light value is refused. Comparing the bytes covers the fields without a check of
        // their own.
        QCOMPARE(stored(e.game(), 1, 3)->bytes(), before.bytes());
    }
    // cmdMap was among the buttons, and its refused save has to keep the map view from opening.
    QVERIFY(!e.t.mainWindow().window(QString::fromLatin1(MapViewForm)));
}

void TstRoomEditor::insertAndCopies()
{
    Editor e;
    e.open();
    e.go(1, 4);
    // Insert: the shown room, as just saved, named "New Room", no current monsters.
    e.type("txtCurrentRoomMon(0)", QStringLiteral("12"));
    e.type("txtDesc(1)", QStringLiteral("Saved before the insert"));
    // The answers are taken in the order the questions come, first the map and then the room, so
    // the new room is 5/1.
    e.t.prompter().answerInput("5");
    e.t.prompter().answerInput("1");
    e.click("cmdInsert");
    QCOMPARE(e.key(), QStringLiteral("5/1"));
    QCOMPARE(e.text("txtName"), QStringLiteral("New Room"));
    // Both rooms are read after the click, since Insert saves the shown room first; the 12 and the
    // description line typed above are already in the source.
    const WorkingRecord source = *stored(e.game(), 1, 4);
    const WorkingRecord added = *stored(e.game(), 5, 1);
    QCOMPARE(source.integer("CurrentRoomMon 0"), 12);
    QCOMPARE(added.integer("CurrentRoomMon 0"), 0);
    QCOMPARE(added.text("Desc 1"), source.text("Desc 1"));
    QCOMPARE(added.integer("Exit 0"), source.integer("Exit 0"));
    // Compares the 253 bytes at offsets 8 to 260. The key, the name and the current monsters,
    // which Insert sets anew, have checks of their own.
    QCOMPARE(std::vector<std::uint8_t>(added.bytes().begin() + 8, added.bytes().begin() + 261),
             std::vector<std::uint8_t>(source.bytes().begin() + 8, source.bytes().begin() + 261));
    auto inputs = e.t.prompter().shown;
    QCOMPARE(inputs.size(), std::size_t(2));
    QCOMPARE(inputs[0].text, std::string("New Map Number:"));
    QCOMPARE(inputs[0].title, std::string("Insert"));
    QCOMPARE(inputs[0].defaultValue, std::string("1"));
    QCOMPARE(inputs[1].text, std::string("New Room Number:"));
    QCOMPARE(inputs[1].defaultValue, std::string("5"));

    // Copy 2 New onto a room that exists: the duplicate message, the shown room stays.
    e.go(1, 4);
    // Empties what the prompter has recorded, so that messages() and shown[0] below speak of this
    // step alone.
    e.t.prompter().clear();
    e.t.prompter().answerInput("1");
    e.t.prompter().answerInput("5");
    e.click("cmdCopy2New");
    // The message names cmdInsert although Copy 2 New was clicked. The record already stored under
    // 1/5 is reason enough to refuse the copy.
    QCOMPARE(e.messages(),
             std::vector<std::string>{
                 "cmdInsert, BINSERT, Error: Duplicate Record (5)\r\n\r\nThat record already exists."});
    QCOMPARE(e.key(), QStringLiteral("1/4"));

    // Copy 2 Exist: the controls over room 1/6, which keeps its key.
    e.t.prompter().clear();
    // Typed and not saved, so the 9 found in room 1/6 shows that the copy takes the values in the
    // controls.
    e.type("txtMaxRegen", QStringLiteral("9"));
    e.t.prompter().answerInput("1");
    e.t.prompter().answerInput("6");
    e.click("cmdCopy2Exist");
    QCOMPARE(e.key(), QStringLiteral("1/6"));
    const WorkingRecord six = *stored(e.game(), 1, 6);
    QCOMPARE(six.integer("Max Regen"), 9);
    QCOMPARE(six.integer("Room Number"), 6);
    // Room 1/4 holds 12 here since the first step, so the 0 shows that current monsters are not
    // carried over. The name is, unlike with Insert.
    QCOMPARE(six.integer("CurrentRoomMon 0"), 0);
    QCOMPARE(six.text("Name"), stored(e.game(), 1, 4)->text("Name"));
    QCOMPARE(e.t.prompter().shown[0].title, std::string("Copy current map to new record"));
    QCOMPARE(e.t.prompter().shown[1].text, std::string("Room Number to copy to:"));

    // Cancel at the second question changes nothing.
    e.t.prompter().clear();
    e.t.prompter().answerInput("1");
    e.t.prompter().answerInput("");
    e.click("cmdCopy2Exist");
    // The window still stands at 1/6, where the copy before this one left it.
    QCOMPARE(e.key(), QStringLiteral("1/6"));
    QVERIFY(e.messages().empty());
}

void TstRoomEditor::copyDescriptionAndClear()
{
    Editor e;
    e.open();
    e.go(1, 2);
    // Read before the copy, to tell afterwards which fields of 2/3 were left alone.
    const WorkingRecord target = *stored(e.game(), 2, 3);
    e.click("cmdClear");
    for (int i = 0; i < 7; ++i)
        QVERIFY(e.text(QStringLiteral("txtDesc(%1)").arg(i).toLatin1().constData()).isEmpty());
    // Looks at the raw text instead of cutting it at the NUL, because a line stored as cleared
    // would begin with one.
    QVERIFY(!stored(e.game(), 1, 2)->text("Desc 0").starts_with('\0')); // nothing written yet
    e.type("txtDesc(3)", QStringLiteral("Only this line"));
    e.t.prompter().answerInput("2");
    e.t.prompter().answerInput("3");
    e.click("cmdCopyDesc");
    QCOMPARE(e.key(), QStringLiteral("2/3"));
    WorkingRecord after = *stored(e.game(), 2, 3);
    QCOMPARE(cutAtNul(after.text("Desc 3")), std::string("Only this line"));
    QCOMPARE(cutAtNul(after.text("Desc 0")), std::string());
    QCOMPARE(after.text("Name"), target.text("Name"));
    QCOMPARE(after.integer("Exit 0"), target.integer("Exit 0"));
    QCOMPARE(e.t.prompter().shown[0].title, std::string("Copy description to existing record"));
    // The room left was saved with its cleared lines.
    QCOMPARE(cutAtNul(stored(e.game(), 1, 2)->text("Desc 0")), std::string());
}

void TstRoomEditor::deleteShowsTheFirstRoom()
{
    Editor e;
    e.open();
    e.go(2, 5);
    // Two rounds with the same button: after No the room must still be in the file, after Yes it
    // must be gone.
    e.t.prompter().answerNo();
    e.click("cmdDelete");
    QVERIFY(stored(e.game(), 2, 5));
    QCOMPARE(e.t.prompter().shown.back().text, std::string("Delete this record from database?"));
    QCOMPARE(e.t.prompter().shown.back().title, std::string("Delete Record?"));
    e.t.prompter().answerYes();
    e.click("cmdDelete");
    QVERIFY(!stored(e.game(), 2, 5));
    // After a deletion the window goes to the first room of the file, not to a neighbour of 2/5.
    QCOMPARE(e.key(), QStringLiteral("1/1"));
    QVERIFY(e.messages().empty());
}

void TstRoomEditor::descriptionCaretMovesOn()
{
    Editor e;
    e.open();
    e.t.mainWindow().show();
    // A widget has the keyboard focus only in an active window, so the hasFocus() checks would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&e.t.mainWindow()));
    // A box on a hidden tab page cannot take the focus, so the page with the description has to be
    // in front.
    e.get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
    QLineEdit* line2 = e.box("txtDesc(2)");
    QLineEdit* line3 = e.box("txtDesc(3)");
    // setText leaves the caret behind the text, here at 5. Finding it at 0 later, and getting
    // "cafter" from one more key, shows that moving on also sets the caret to the start.
    line3->setText(QStringLiteral("after"));
    line2->clear();
    line2->setFocus();
    // 69 characters are one short of the limit of 70, so the focus must stay. The next key fills
    // the line and moves the focus to the one below.
    QTest::keyClicks(line2, QString(69, QLatin1Char('a')));
    QVERIFY(line2->hasFocus());
    QTest::keyClicks(line2, QStringLiteral("b"));
    QCOMPARE(line2->text().size(), 70);
    QVERIFY(line3->hasFocus());
    QCOMPARE(line3->cursorPosition(), 0);
    QTest::keyClicks(line3, QStringLiteral("c"));
    QCOMPARE(line3->text(), QStringLiteral("cafter"));
    // The last line does not move on.
    QLineEdit* line6 = e.box("txtDesc(6)");
    line6->clear();
    line6->setFocus();
    // Five keys more than fit: they are dropped, and with no line below the focus stays.
    QTest::keyClicks(line6, QString(75, QLatin1Char('z')));
    QCOMPARE(line6->text().size(), 70);
    QVERIFY(line6->hasFocus());
}

void TstRoomEditor::storedValuesOutsideListsAndLimitsAreKept()
{
    Editor e;
    // Done before the window opens, so that the editor meets these values as stored ones when it
    // goes to 1/8.
    changeRoom(e.game(), 1, 8, [](WorkingRecord& r) {
        r.setInteger("Type", 12);
        r.setInteger("Mon Type", 77);
        r.setInteger("Type 4", 31);
        r.setInteger("Para1 4", 1234567);
        r.setInteger("Exit 4", -1000000);
        r.setText("Name", std::string(53, 'N'));
    });
    const WorkingRecord before = *stored(e.game(), 1, 8);
    e.open();
    e.go(1, 8);
    // A stored number without an entry of its own is shown as an extra one carrying the number, so
    // that a save can write it back.
    QCOMPARE(e.get<QComboBox>(QStringLiteral("txtType"))->currentText(), QStringLiteral("12 (not in the list)"));
    QCOMPARE(e.get<QComboBox>(QStringLiteral("txtRoomType(4)"))->currentText(), QStringLiteral("31 (not in the list)"));
    QCOMPARE(e.text("txtRoomPara(4)"), QStringLiteral("1234567"));
    QCOMPARE(e.text("txtName"), QString(53, QLatin1Char('N')));
    // Only the light value is changed, so a difference in another field after the save would come
    // from the editor itself.
    e.type("txtLight", QStringLiteral("3"));
    e.click("cmdSave");
    const WorkingRecord after = *stored(e.game(), 1, 8);
    for (const char* f : {"Type", "Mon Type", "Type 4", "Para1 4", "Exit 4"})
        QCOMPARE(after.integer(f), before.integer(f));
    QCOMPARE(after.text("Name"), before.text("Name"));
    QCOMPARE(after.integer("Light"), 3);
    // Typing is limited: a sixth digit does not go in.
    e.type("txtLight", QStringLiteral("123456"));
    // The limit is on typing alone: the box for the exit's parameter above shows seven digits
    // because they came from the file.
    QCOMPARE(e.text("txtLight"), QStringLiteral("12345"));
    // Picking an entry replaces the stored value.
    auto* type = e.get<QComboBox>(QStringLiteral("txtType"));
    type->setCurrentIndex(2);
    e.click("cmdSave");
    // Index 2 is stored as 2, in place of the 12 kept until now. The 12345 left in txtLight is
    // small enough not to stop this save.
    QCOMPARE(stored(e.game(), 1, 8)->integer("Type"), 2);
}

void TstRoomEditor::jumps()
{
    Editor e;
    e.standIn(FileId::Monster, QStringLiteral("frmTestMonster"));
    e.standIn(FileId::Shop, QStringLiteral("frmTestShop"));
    e.standIn(FileId::Spell, QStringLiteral("frmTestSpell"));
    e.standIn(FileId::Textblock, QStringLiteral("frmTestTextblock"));
    e.open();
    e.go(1, 2);
    struct Jump {
        const char* box;
        const char* button;
        const char* form;
        const char* value;
    } const jumps[] = {
        {"txtPermNPC", "cmdEditPermNPC", "frmTestMonster", "17"},
        {"txtShopNum", "cmdEditShop", "frmTestShop", "3"},
        {"txtSpell", "cmdEditSpell", "frmTestSpell", "21"},
        {"txtCmdText", "cmdEditCmdText", "frmTestTextblock", "5"},
    };
    for (const Jump& j : jumps) {
        e.type(j.box, QString::fromLatin1(j.value));
        e.click(j.button);
        StandIn* target = e.opened(QString::fromLatin1(j.form));
        QVERIFY2(target, j.form);
        // Exactly one number is expected, the one just typed; the jump does not wait for a
        // separate save by the user.
        QCOMPARE(target->shown, QList<double>{QString::fromLatin1(j.value).toDouble()});
        // The opened window also has to come to the front.
        QCOMPARE(e.t.mainWindow().mdiArea()->currentSubWindow(),
                 e.t.mainWindow().subWindow(QString::fromLatin1(j.form)));
    }
    // Placed items open the Item editor at that item.
    e.type("txtPlacedItems(3)", QStringLiteral("7"));
    e.click("cmdEditPlacedItem(3)");
    QWidget* items = e.t.mainWindow().window(QStringLiteral("frmItem"));
    QVERIFY(items);
    QCOMPARE(items->findChild<QLineEdit*>(QStringLiteral("txtNumber"))->text(), QStringLiteral("7"));
    // Names beside the numbers follow the typed number only once shown.
    e.click("cmdSave");
    // The name box is refreshed by the save, so it is compared only after that click.
    QCOMPARE(e.text("txtPlacedItemsName(3)"),
             QString::fromStdString(cutAtNul(GetItemName(e.game(), 7).value)).trimmed());
    QVERIFY(e.messages().empty());
}

void TstRoomEditor::sameMapRoomJumps()
{
    Editor e;
    e.open();
    e.go(2, 4);
    struct Jump {
        const char* box;
        const char* button;
        int room;
    } const jumps[] = {
        {"txtDeathRoom", "cmdEditDeathRoom", 9},
        {"txtExitRoom", "cmdEditExitRoom", 10},
        {"txtControlRoom", "cmdEditControlRoom", 11},
    };
    for (const Jump& j : jumps) {
        // The jump before this one left the window at another room, so each round returns to 2/4
        // first.
        e.go(2, 4);
        e.type(j.box, QString::number(j.room));
        e.click(j.button);
        // The box holds a room number alone and the map is that of the shown room: 9 typed at 2/4
        // leads to 2/9.
        QCOMPARE(e.key(), QStringLiteral("2/%1").arg(j.room));
        QCOMPARE(e.text("txtGotoMap"), QStringLiteral("2"));
        QCOMPARE(e.text("txtGotoRoom"), QString::number(j.room));
        // The room left behind must have been saved with the typed number. The names are compared
        // as std::string because comparing two character pointers would compare addresses.
        QCOMPARE(stored(e.game(), 2, 4)
                     ->integer(j.box == std::string("txtDeathRoom")  ? "Death Room"
                               : j.box == std::string("txtExitRoom") ? "Exit Room"
                                                                     : "Control Room"),
                 j.room);
    }
    e.go(2, 4);
    // Map 2 has no room 999. The jump goes through Goto, hence Goto's message, and the window
    // stays where it was.
    e.type("txtDeathRoom", QStringLiteral("999"));
    e.click("cmdEditDeathRoom");
    QCOMPARE(e.key(), QStringLiteral("2/4"));
    QCOMPARE(e.messages(), std::vector<std::string>{"cmdGoto_Click(), BGETEQUAL, Room, Error: " + kNotFound});
}

void TstRoomEditor::mapWindows()
{
    Editor e;
    // Set by the factories below, which capture them by reference. The pointers do not own the
    // windows and are not used once these are closed.
    MapEditorStandIn* mapEditor = nullptr;
    StandIn* mapView = nullptr;
    int mapViewsMade = 0;
    e.t.mainWindow().registerWindow(QString::fromLatin1(MapEditorForm),
                                    [&](Game&, WindowHost&) { return mapEditor = new MapEditorStandIn; });
    e.t.mainWindow().registerWindow(QString::fromLatin1(MapViewForm), [&](Game&, WindowHost&) {
        ++mapViewsMade;
        return mapView = new StandIn;
    });
    e.open();
    RoomEditorHost* host = e.editor();
    // The window found by its form name has to offer the host interface too, and on the same
    // object.
    QCOMPARE(dynamic_cast<RoomEditorHost*>(e.t.mainWindow().window(QString::fromLatin1(RoomEditorForm))),
             host);

    // "M&AP" saves first, opens the map view, and later only brings it to the front.
    e.type("txtLight", QStringLiteral("5"));
    e.click("cmdMap");
    QCOMPARE(stored(e.game(), 1, 1)->integer("Light"), 5);
    QVERIFY(mapView);
    e.click("cmdMap");
    // Two clicks but one window made: the second click found the view already open.
    QCOMPARE(mapViewsMade, 1);

    // While the map editor is open the moving buttons are off and Goto and
    // Save redraw its exits.
    e.click("cmdMapEditor");
    QVERIFY(mapEditor);
    host->setMapEditorOpen(true);
    QVERIFY(host->mapEditorOpen());
    for (const char* b : {"cmdInsert", "cmdDelete", "cmdPlusOneRoom", "cmdMinusOneRoom", "cmdCopy2New",
                          "cmdCopy2Exist", "cmdFirst", "cmdPrevious", "cmdNext", "cmdLast"})
        QVERIFY2(!e.get<QPushButton>(QString::fromLatin1(b))->isEnabled(), b);
    QVERIFY(e.get<QPushButton>(QStringLiteral("cmdGoto"))->isEnabled());
    e.go(1, 9);
    // One Goto means one redraw. The count runs on: 2 after the Goto that fails, 3 after the save,
    // 4 after gotoRoom().
    QCOMPARE(mapEditor->redraws, 1);
    e.go(1, 999); // also when the read fails
    QCOMPARE(mapEditor->redraws, 2);
    e.click("cmdSave");
    QCOMPARE(mapEditor->redraws, 3);
    QVERIFY(host->gotoRoom(2, 2));
    QCOMPARE(host->shownMap(), 2);
    QCOMPARE(host->shownRoom(), 2);
    QCOMPARE(host->shownName().toStdString(), cutAtNul(stored(e.game(), 2, 2)->text("Name")));
    QCOMPARE(mapEditor->redraws, 4);
    // gotoRoom() tells by its result whether the room was found, so a caller need not compare the
    // shown numbers.
    QVERIFY(!host->gotoRoom(2, 999));
    host->setMapEditorOpen(false);
    QVERIFY(e.get<QPushButton>(QStringLiteral("cmdNext"))->isEnabled());

    // Closing the Room editor closes the map editor first.
    host->setMapEditorOpen(true);
    QVERIFY(e.t.mainWindow().closeWindow(QString::fromLatin1(RoomEditorForm)));
    QVERIFY(!e.t.mainWindow().window(QString::fromLatin1(MapEditorForm)));
}

void TstRoomEditor::typedValuesOutliveTheMapEditorsClose_data()
{
    QTest::addColumn<QString>("route");
    // The text serves as row name and as value. The test compares it by its wording and takes a
    // route it does not recognise for the last one.
    for (const char* route :
         {"map editor closed", "room editor closed", "exit", "settings saved", "tool run"})
        QTest::newRow(route) << QString::fromLatin1(route);
}

// The map editor's close shows the stored room again: typed values must be
// written first by the Room editor's save, or kept with its refusal, however
// the windows are closed.
void TstRoomEditor::typedValuesOutliveTheMapEditorsClose()
{
    QFETCH(QString, route);
    const QString mapEditor = QString::fromLatin1(MapEditorForm);
    const QString roomEditor = QString::fromLatin1(RoomEditorForm);
    // Both outcomes are tried for a route: 7 can be saved, 40000 is refused. The Editor is made
    // inside the loop, so the second pass starts with a new window.
    for (const bool fits : {true, false}) {
        Editor e;
        MainWindow& mw = e.t.mainWindow();
        e.open();
        e.go(1, 3);
        e.click("cmdMapEditor");
        QVERIFY(mw.window(mapEditor));
        const WorkingRecord before = *stored(e.game(), 1, 3);
        e.type("txtName", QStringLiteral("Typed name"));
        e.type("txtLight", fits ? QStringLiteral("7") : QStringLiteral("40000"));

        bool closed = false;
        if (route == "map editor closed") {
            QTest::mouseClick(mw.window(mapEditor)->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                              Qt::LeftButton);
            QVERIFY(!mw.window(mapEditor));
            // The Room editor keeps what was typed, for its next save.
            QCOMPARE(e.text("txtName"), QStringLiteral("Typed name"));
            // The mark shows that the typed values are still waiting to be saved after the map
            // editor has gone.
            QVERIFY(mw.subWindow(roomEditor)->isWindowModified());
            closed = mw.closeWindow(roomEditor);
        } else if (route == "room editor closed") {
            closed = mw.closeWindow(roomEditor);
        } else if (route == "exit") {
            closed = mw.shutDown();
        } else if (route == "settings saved") {
            closed = mw.reopenGame();
        } else {
            // The tool asks a question before it runs, so the answer is queued first.
            e.t.prompter().answerYes();
            mw.findChild<QAction*>(QStringLiteral("mnuCompileUpdate"))->trigger();
            // Triggering an action gives no result, so whether the Room editor's window is gone
            // has to tell.
            closed = !mw.window(roomEditor);
        }
        // A refused save must stop the closing, so the expected result is the same as whether the
        // value fits.
        QCOMPARE(closed, fits);
        // A route that succeeds may leave the game's files closed, and stored() needs the room
        // file open.
        if (!e.game().isOpen(FileId::Room))
            QVERIFY(e.game().openAll());
        const WorkingRecord after = *stored(e.game(), 1, 3);
        if (fits) {
            QCOMPARE(cutAtNul(after.text("Name")), std::string("Typed name"));
            QCOMPARE(after.integer("Light"), 7);
            continue;
        }
        // Refused once, with the reason; the typed values stay in the window.
        QCOMPARE(e.messages(), std::vector<std::string>{kOverflow});
        // The two windows part ways here: the map editor is closed even though the save is
        // refused, while the Room editor stays open with what was typed.
        QVERIFY(!mw.window(mapEditor));
        QVERIFY(mw.window(roomEditor));
        QCOMPARE(e.text("txtName"), QStringLiteral("Typed name"));
        QCOMPARE(e.text("txtLight"), QStringLiteral("40000"));
        QCOMPARE(after.bytes(), before.bytes());
    }
}

void TstRoomEditor::screenshots()
{
    Editor e;
    e.open();
    e.go(1, 4); // its Perm NPC names no monster
    auto* tabs = e.get<QTabWidget>(QStringLiteral("SSTab1"));
    // The sub-window is taken instead of the form inside it, so the frame is in the pictures.
    QMdiSubWindow* frame = e.t.mainWindow().subWindow(QString::fromLatin1(RoomEditorForm));
    for (int i = 0; i < tabs->count(); ++i) {
        // The tab has to be in front before its picture is taken; the pictures are named
        // roomeditor-0 to roomeditor-4.
        tabs->setCurrentIndex(i);
        GVT_VERIFY_SCREENSHOT(*frame, QStringLiteral("roomeditor-%1").arg(i));
    }
}

// The .moc include after this is needed because the class with Q_OBJECT stands in a .cpp.
GVT_WINDOW_TEST(TstRoomEditor)
#include "tst_roomeditor.moc"
