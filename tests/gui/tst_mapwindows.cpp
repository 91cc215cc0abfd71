#include "core/base/codecs.h"
#include "core/records/workingrecord.h"
#include "core/rooms/mappicture.h"
#include "core/storage/status.h"
#include "gui/rooms/mapcanvas.h"
#include "gui/rooms/mapeditorwindow.h"
#include "gui/rooms/mapview.h"
#include "gui/rooms/roomwindows.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/writehook.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>
#include <vector>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// A stand-in for the Room editor: it shows a room by key over the game
// files and logs what the map windows asked of it.
class RoomStandIn : public QWidget, public RoomEditorHost {
  public:
    // Both arguments are kept as references, so the game and the main window have to outlive this
    // widget.
    RoomStandIn(Game& game, WindowHost& main) : m_game(game), m_main(main) {}

    // The key of the shown room; it changes only after a successful read. The defaults already
    // match room 1 of map 50, but name stays empty until that room has been read.
    int map = 50, room = 1;
    QString name;
    bool editorOpen = false;
    // Requests in order of arrival. A gotoRoom call adds two entries, for example "goto 50/3" and
    // then "save", while showStoredRoom adds one. Tests clear it before the step they want to
    // judge.
    QStringList log;

    int shownMap() const override { return map; }
    int shownRoom() const override { return room; }
    QString shownName() const override { return name; }
    bool isRoomShown() const override { return true; }
    // Only logs and reports success. Nothing is written, so a change in the room file during a
    // test comes from the map windows or from the test itself.
    bool saveShownRoom() override
    {
        log << QStringLiteral("save");
        return true;
    }
    bool hasTypedValues() const override { return false; }
    // Logs, saves the room being left, reads the new one and then has an open map editor reload
    // its exits. The reload comes after the read, since the panel asks this host for the shown
    // room. It also runs when the room was not found; the old room is then still the shown one.
    bool gotoRoom(int m, int r) override
    {
        log << QStringLiteral("goto %1/%2").arg(m).arg(r);
        saveShownRoom();
        const bool found = read(m, r);
        // With no map editor open the cast yields null and the reload is skipped.
        if (auto* panel = dynamic_cast<MapEditorPanel*>(m_main.window(QString::fromLatin1(MapEditorForm))))
            panel->loadExits();
        return found;
    }
    // Differs from gotoRoom in two ways: it does not save first, and it does not reload the map
    // editor. A map editor that calls this has to refresh its own labels.
    bool showStoredRoom(int m, int r) override
    {
        log << QStringLiteral("show %1/%2").arg(m).arg(r);
        return read(m, r);
    }
    void setMapEditorOpen(bool open) override { editorOpen = open; }
    bool mapEditorOpen() const override { return editorOpen; }

  private:
    // Looks the room up by exact key and takes over its number and name. On a failed lookup it
    // returns early, so map, room and name still describe the previous room together.
    bool read(int m, int r)
    {
        // The key is the map number followed by the room number, four bytes each in the machine's
        // own byte order.
        std::uint8_t key[8];
        std::memcpy(key, &m, 4);
        std::memcpy(key + 4, &r, 4);
        DatFile& f = m_game.file(FileId::Room);
        if (f.call(m_game.recordManager(), op::GetEqual, static_cast<const void*>(key), 8) != status::Ok)
            return false;
        // The lookup fills only the file's row; the name can be read from the working record once
        // the row has been carried over. This overwrites whatever the shared Room record held.
        m_game.rowToRecord(FileId::Room);
        map = m;
        room = r;
        name = QString::fromStdString(cutAtNul(m_game.record(RecordKind::Room).text("Name")));
        return true;
    }
    Game& m_game;
    WindowHost& m_main;
};

// One exit as room() stores it. In the rooms below direction 2 is east, 3 west, 8 up and 9 down.
// {2, 3, 9} becomes "Exit 2" = 3, "Type 2" = 9 and "Para1 2" = 0; type 0 is what the map editor
// labels Normal.
struct Exit {
    int direction, target, type = 0, para1 = 0;
};

// A program on the small demo world with rooms of its own on map 50.
class World {
  public:
    World()
    {
        t.mainWindow().registerWindow(QString::fromLatin1(RoomEditorForm), [](Game& game, WindowHost& main) {
            return static_cast<QWidget*>(new RoomStandIn(game, main));
        });
        // 1 -- east -- 2 -- east -- 3, 1 up to 4.
        room(1, "Square", {{2, 2}, {8, 4}});
        // The east exit has type 9, which exitsTextsOfTheMiniMap expects to see as "Trap". It is
        // the only exit here that is not of type 0.
        room(2, "Lane", {{3, 1}, {2, 3, 9}});
        room(3, "Gate", {{3, 2}});
        room(4, "Tower", {{9, 1}});
        room(5, "Empty", {});
        MainWindow& mw = t.mainWindow();
        mw.show();
        mw.activateWindow();
        // Widgets receive focus events only inside the active window, and the keypad tests depend
        // on those. A timeout gives a warning and the test goes on.
        if (!QTest::qWaitForWindowActive(&mw))
            qWarning("the main window is not active");
        // The cast relies on the factory registered above, which creates a RoomStandIn under this
        // form name.
        host = static_cast<RoomStandIn*>(mw.openWindow(QString::fromLatin1(RoomEditorForm)));
        host->gotoRoom(50, 1);
        // The move to room 1 logged a "goto" and a "save"; tests start from an empty log.
        host->log.clear();
    }

    // Inserts one room on map 50. It returns void because QCOMPARE leaves the function with a
    // plain return when the comparison fails.
    void room(int number, const char* name, std::vector<Exit> exits)
    {
        Game& g = t.game();
        WorkingRecord& r = g.record(RecordKind::Room);
        // The working record is shared by all the rooms written here. Without the clearing, room 2
        // would inherit the exit up of room 1, and room 5 would not be empty.
        std::fill(r.bytes().begin(), r.bytes().end(), 0);
        r.setInteger("Map Number", 50);
        r.setInteger("Room Number", number);
        r.setText("Name", name);
        for (const Exit& e : exits) {
            const std::string k = " " + std::to_string(e.direction);
            r.setInteger("Exit" + k, e.target);
            r.setInteger("Type" + k, e.type);
            r.setInteger("Para1" + k, e.para1);
        }
        // The insert writes the file's row, so the finished record has to be copied there first.
        g.recordToRow(FileId::Room);
        QCOMPARE(gvt::test::writeUnannounced(g.recordManager(), g.file(FileId::Room), op::Insert),
                 status::Ok);
    }

    MapView* openMap()
    {
        return static_cast<MapView*>(t.mainWindow().openWindow(QString::fromLatin1(MapViewForm)));
    }
    MapEditorWindow* openEditor()
    {
        return static_cast<MapEditorWindow*>(t.mainWindow().openWindow(QString::fromLatin1(MapEditorForm)));
    }

    TestGame t;
    // Points to the widget the main window opened; World does not delete it. Tests also use it to
    // move between rooms directly.
    RoomStandIn* host = nullptr;
};

// A point four pixels in from the cell's corner, so that a click lands inside the cell and not on
// its edge.
QPoint centreOf(int cell)
{
    return {mapgeo::cellX(cell) + 4, mapgeo::cellY(cell) + 4};
}

void clickCell(MapView* view, int cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(view->canvas(), button, modifiers, centreOf(cell));
}

// Clicks a check box on its box: the control may be wider than its text.
void tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Finds a control by type and object name. A missing control ends the whole run through qFatal, so
// callers can use the result without a null check.
template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

} // namespace

// Qt Test runs the private slots as separate tests in the order of declaration. They share no
// members, so a new test needs only its own World.
class TstMapWindows : public QObject {
    Q_OBJECT
  private slots:
    void mapIsBuiltAroundTheShownRoom();
    void leftClickMovesTheRoomEditor();
    void rightClicksRedrawTheMap();
    void hideUnusedBlocksAndBack();
    void checkBoxesAreKeptInTheSettings();
    void windowPictureIsTheCorePicture();
    void mapClickWithTheMapEditorOpenRedrawsItsExits();
    void switchesFollowTheirRules();
    void keypadModeAndNumberBoxes();
    void keysMoveOnReleaseOnly();
    void exitsTextsOfTheMiniMap();
    void aLinkUndoneShowsTheRoomsAsStored();
    void closingTheMapEditor();
    void theMapEditorFrameHasNoMaximizeButton();
    void screenshots();
};

// Room 1 sits on starting cell 881, and a step east adds one to the cell number: room 2 is on 882
// and room 3 on 883. Only the starting cell is red and carries the room's name in its label.
void TstMapWindows::mapIsBuiltAroundTheShownRoom()
{
    World w;
    MapView* view = w.openMap();
    QVERIFY(view);
    const MapGrid& g = view->grid();
    QCOMPARE(g.cell(881).label, std::string("Square - Map 50 Room 1"));
    QCOMPARE(g.cell(881).colour, MapColour::Red);
    QCOMPARE(g.cell(882).label, std::string("Map 50 Room 2"));
    QCOMPARE(g.cell(882).colour, MapColour::Black);
    QCOMPARE(g.cell(883).room, 3);
    QVERIFY(w.t.mainWindow().isEnabled());
    QVERIFY(w.t.prompter().messages().empty());
}

// A left click moves the Room editor but leaves the grid alone. That is why 881 still leads back
// to room 1 after the move to room 3.
void TstMapWindows::leftClickMovesTheRoomEditor()
{
    World w;
    MapView* view = w.openMap();
    clickCell(view, 883, Qt::LeftButton);
    QCOMPARE(w.host->room, 3);
    QCOMPARE(w.host->log, QStringList({"goto 50/3", "save"}));
    QCOMPARE(view->grid().cell(881).room, 1); // the map stays

    clickCell(view, 881, Qt::LeftButton);
    QCOMPARE(w.host->room, 1);

    // Empty cells and other buttons do nothing.
    w.host->log.clear();
    clickCell(view, 0, Qt::LeftButton);
    clickCell(view, 0, Qt::RightButton);
    clickCell(view, 0, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    clickCell(view, 882, Qt::MiddleButton);
    QVERIFY(w.host->log.isEmpty());
    QCOMPARE(view->startCell(), 881);
}

void TstMapWindows::rightClicksRedrawTheMap()
{
    World w;
    MapView* view = w.openMap();
    // A plain right click keeps the starting cell and puts the clicked room on it. Room 2 moves
    // from 882 to 881, so room 1, to its west, now lies on 880.
    clickCell(view, 882, Qt::RightButton);
    QCOMPARE(w.host->room, 2);
    QCOMPARE(view->startCell(), 881);
    QCOMPARE(view->grid().cell(881).label, std::string("Lane - Map 50 Room 2"));
    QCOMPARE(view->grid().cell(880).room, 1);

    // Shift and right on a room: that cell becomes the starting cell.
    clickCell(view, 882, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(w.host->room, 3);
    QCOMPARE(view->startCell(), 882);
    QCOMPARE(view->grid().cell(882).colour, MapColour::Red);
    QCOMPARE(view->grid().cell(881).room, 2);

    // Shift and right on an empty cell: the map moves, the room stays.
    w.host->log.clear();
    clickCell(view, 42, Qt::RightButton, Qt::ShiftModifier);
    QVERIFY(w.host->log.isEmpty());
    QCOMPARE(view->startCell(), 42);
    QCOMPARE(view->grid().cell(42).label, std::string("Gate - Map 50 Room 3"));
}

// Checks the pixel at the corner of cell 0 as well as the visible flag, which proves that the
// picture was redrawn and not just the grid changed.
void TstMapWindows::hideUnusedBlocksAndBack()
{
    World w;
    MapView* view = w.openMap();
    auto* hide = child<QPushButton>(view, "cmdHideUnused");
    QTest::mouseClick(hide, Qt::LeftButton);
    QCOMPARE(hide->text(), QStringLiteral("Show &Unused Blocks"));
    QVERIFY(!view->grid().cell(0).visible);
    QVERIFY(view->grid().cell(881).visible);
    QCOMPARE(view->canvas()->image().pixelColor(mapgeo::cellX(0), mapgeo::cellY(0)), QColor(Qt::white));
    QTest::mouseClick(hide, Qt::LeftButton);
    QCOMPARE(hide->text(), QStringLiteral("Hide &Unused Blocks"));
    QVERIFY(view->grid().cell(0).visible);
    QCOMPARE(view->canvas()->image().pixelColor(mapgeo::cellX(0), mapgeo::cellY(0)), QColor(Qt::black));
}

void TstMapWindows::checkBoxesAreKeptInTheSettings()
{
    World w;
    MapView* view = w.openMap();
    tick(child<QCheckBox>(view, "chkSmallMap"));
    tick(child<QCheckBox>(view, "chkFollowMapChanges"));
    QCOMPARE(view->grid().options().smallMap, false); // until the next build
    QTest::mouseClick(child<QPushButton>(view, "cmdReload"), Qt::LeftButton);
    QCOMPARE(view->grid().options().smallMap, true);
    QCOMPARE(view->startCell(), 389); // 881 lies beyond the smaller map
    QCOMPARE(view->canvas()->height(), 323);
    // The settings are read after the window has closed. The window opened next must pick them up
    // by itself: it starts on cell 389 without a click on Reload.
    QVERIFY(w.t.mainWindow().closeWindow(QString::fromLatin1(MapViewForm)));
    Settings& s = w.t.settings();
    QCOMPARE(s.read("Options", "MapSmallMap"), std::string("1"));
    QCOMPARE(s.read("Options", "MapFollowMapChanges"), std::string("1"));
    QCOMPARE(s.read("Options", "MapNoColors"), std::string("0"));

    view = w.openMap();
    QVERIFY(child<QCheckBox>(view, "chkSmallMap")->isChecked());
    QCOMPARE(view->startCell(), 389);
    QCOMPARE(view->grid().cell(389).colour, MapColour::Red);
}

void TstMapWindows::windowPictureIsTheCorePicture()
{
    World w;
    MapView* view = w.openMap();
    const QImage fromPng =
        QImage::fromData(QByteArray::fromStdString(encodePng(drawMap(view->grid()))), "PNG");
    QVERIFY(!fromPng.isNull());
    // QImage equality includes the pixel format, so the decoded PNG is converted to the canvas
    // format before the comparison.
    QCOMPARE(fromPng.convertToFormat(QImage::Format_RGB888), view->canvas()->image());
}

void TstMapWindows::mapClickWithTheMapEditorOpenRedrawsItsExits()
{
    World w;
    MapView* view = w.openMap();
    MapEditorWindow* editor = w.openEditor();
    QVERIFY(w.host->editorOpen);
    clickCell(view, 882, Qt::LeftButton);
    QCOMPARE(child<QLabel>(editor, "info")->text(), QStringLiteral("Map: 50 Room: 2"));
    QCOMPARE(w.t.mainWindow().mdiArea()->activeSubWindow(),
             w.t.mainWindow().subWindow(QString::fromLatin1(MapEditorForm)));
}

// Follows the dependencies between the boxes. The two choices under chkAutoCreate are enabled only
// with it and exclude each other. chkDontAsk disables the others and clears them, except
// chkAutoUseSameMap, which keeps its tick.
void TstMapWindows::switchesFollowTheirRules()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    auto* create = child<QCheckBox>(e, "chkAutoCreate");
    auto* fresh = child<QCheckBox>(e, "chkAutoCreateNew");
    auto* existing = child<QCheckBox>(e, "chkAutoSelectExisting");
    auto* dontAsk = child<QCheckBox>(e, "chkDontAsk");
    auto* same = child<QCheckBox>(e, "chkAutoUseSameMap");
    auto* next = child<QCheckBox>(e, "chkAutoUseRoom");
    QVERIFY(!fresh->isEnabled());
    QVERIFY(!existing->isEnabled());
    tick(create);
    QVERIFY(fresh->isEnabled());
    tick(fresh);
    tick(existing);
    QVERIFY(existing->isChecked());
    QVERIFY(!fresh->isChecked());
    tick(same);
    tick(next);
    tick(dontAsk);
    QVERIFY(!create->isChecked() && !create->isEnabled());
    QVERIFY(!existing->isChecked() && !existing->isEnabled());
    QVERIFY(!next->isChecked() && !next->isEnabled());
    QVERIFY(same->isChecked() && !same->isEnabled());
    tick(dontAsk);
    QVERIFY(create->isEnabled() && next->isEnabled() && same->isEnabled());
    // chkDontAsk cleared chkAutoCreate, and lifting it does not bring the tick back, so the choice
    // that depends on it stays disabled.
    QVERIFY(!fresh->isEnabled());
}

void TstMapWindows::keypadModeAndNumberBoxes()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    auto* keypad = child<QPushButton>(e, "cmdKeypad");
    auto* next = child<QLineEdit>(e, "txtIncrement");
    QCOMPARE(keypad->text(), QStringLiteral("Keypad Movement Enabled"));
    QVERIFY(e->keypadMode());
    QCOMPARE(next->text(), QStringLiteral("9000"));

    // Focus in a number box switches keypad mode off, so that digits and arrows edit the text
    // instead of moving through the rooms.
    next->setFocus();
    QVERIFY(!e->keypadMode());
    QCOMPARE(keypad->text(), QStringLiteral("Enable Keypad Movement"));
    // From the end of "9000", Left puts the cursor before the last 0 and 5 gives "90050". Right
    // returns to the end and 6 gives "900506". The unchanged room and empty log show that none of
    // these keys was taken as a move.
    next->setCursorPosition(4);
    QTest::keyClick(next, Qt::Key_Left);
    QTest::keyClick(next, Qt::Key_5);
    QTest::keyClick(next, Qt::Key_Right, Qt::KeypadModifier);
    QTest::keyClick(next, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(next->text(), QStringLiteral("900506"));
    QCOMPARE(w.host->room, 1);
    QVERIFY(w.host->log.isEmpty());

    QTest::mouseClick(keypad, Qt::LeftButton);
    QVERIFY(e->keypadMode());
    QCOMPARE(keypad->text(), QStringLiteral("Keypad Movement Enabled"));
}

void TstMapWindows::keysMoveOnReleaseOnly()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    auto* keypad = child<QPushButton>(e, "cmdKeypad");
    keypad->setFocus();
    // Press and release are sent apart to show that the press alone leaves room 1 in place. After
    // that keypad 6 goes east to room 2, Left goes back west, and Insert goes up to room 4.
    QTest::keyEvent(QTest::Press, keypad, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(w.host->room, 1);
    QTest::keyEvent(QTest::Release, keypad, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(w.host->room, 2);
    QTest::keyClick(keypad, Qt::Key_Left);
    QCOMPARE(w.host->room, 1);
    QTest::keyClick(keypad, Qt::Key_Insert);
    QCOMPARE(w.host->room, 4);

    // With every switch for making rooms on, keypad 6 in a room without an
    // east exit makes the next room there and stands in it.
    w.host->gotoRoom(50, 5);
    // The order matters: chkAutoCreateNew is disabled until chkAutoCreate has been ticked.
    for (const char* name : {"chkAutoCreate", "chkAutoCreateNew", "chkAutoUseSameMap", "chkAutoUseRoom"})
        tick(child<QCheckBox>(e, name));
    keypad->setFocus();
    QTest::keyClick(keypad, Qt::Key_6, Qt::KeypadModifier);
    QCOMPARE(w.host->map, 50);
    // The new room takes the number in the box, 9000, and the box moves on to 9001. Its one exit
    // leads west, back to room 5.
    QCOMPARE(w.host->room, 9000);
    QCOMPARE(child<QLineEdit>(e, "txtIncrement")->text(), QStringLiteral("9001"));
    QCOMPARE(child<QLabel>(e, "exits")->text(), QStringLiteral("Exits: west."));
    QVERIFY(w.t.prompter().messages().empty());
}

void TstMapWindows::exitsTextsOfTheMiniMap()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    QCOMPARE(child<QLabel>(e, "exits")->text(), QStringLiteral("Exits: east, up."));
    QCOMPARE(child<QLabel>(e, "info")->text(), QStringLiteral("Map: 50 Room: 1"));
    QCOMPARE(child<QLabel>(e, "rname")->text(), QStringLiteral("Square"));
    // The suffix is the direction number, so _2 describes the room to the east. Room 1 has no exit
    // in direction 0, and that label stays empty.
    QCOMPARE(child<QLabel>(e, "info2_2")->text(), QStringLiteral("Map: 50 Room: 2"));
    QCOMPARE(child<QLabel>(e, "rname2_2")->text(), QStringLiteral("Lane"));
    QCOMPARE(child<QLabel>(e, "etype_2")->text(), QStringLiteral("Exit Type: Normal"));
    QCOMPARE(child<QLabel>(e, "info2_0")->text(), QString());

    QTest::mouseClick(child<QPushButton>(e, "cmdE"), Qt::LeftButton);
    // Exits are listed by direction number and not in the order they were given: room 2 was set up
    // with west first.
    QCOMPARE(child<QLabel>(e, "exits")->text(), QStringLiteral("Exits: east, west."));
    QCOMPARE(child<QLabel>(e, "etype_2")->text(), QStringLiteral("Exit Type: Trap"));

    auto* gotoRoom = child<QLineEdit>(e, "txtGotoRoom");
    gotoRoom->setText(QStringLiteral("5"));
    child<QLineEdit>(e, "txtGotoMap")->setText(QStringLiteral("50"));
    QTest::mouseClick(child<QPushButton>(e, "cmdGoto"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(e, "exits")->text(), QStringLiteral("Exits."));
    // The earlier move east is in the log too, so only the last two entries are compared.
    QCOMPARE(w.host->log.mid(w.host->log.size() - 2), QStringList({"goto 50/5", "save"}));
}

void TstMapWindows::aLinkUndoneShowsTheRoomsAsStored()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    w.host->gotoRoom(50, 5);
    for (const char* name : {"chkAutoCreate", "chkAutoSelectExisting", "chkAutoUseSameMap"})
        tick(child<QCheckBox>(e, name));
    Game& g = w.t.game();
    // Returns a copy of the stored row, which later reads cannot change, or an empty vector if the
    // room is not in the file. A successful lookup also leaves the file positioned on that room.
    const auto stored = [&](int room) {
        std::uint8_t key[8];
        const int map = 50;
        std::memcpy(key, &map, 4);
        std::memcpy(key + 4, &room, 4);
        DatFile& f = g.file(FileId::Room);
        return f.call(g.recordManager(), op::GetEqual, static_cast<const void*>(key), 8) == status::Ok
                   ? f.buffer
                   : std::vector<std::uint8_t>();
    };
    const auto five = stored(5), one = stored(1);

    // Linking room 1 east of room 5: once the exit of room 5 is written,
    // room 1 is gone, so the way back cannot be written and the link is
    // undone whole.
    gvt::test::WriteHook after(g.writes());
    // Runs once, on the next write. The lookup inside is more than a check: the delete acts on the
    // record the file is positioned on, so it has to find room 1 first.
    after.nextWrite = [&] {
        QVERIFY(!stored(1).empty()); // and the file stands on it
        QCOMPARE(gvt::test::writeUnannounced(g.recordManager(), g.file(FileId::Room), op::Delete),
                 status::Ok);
    };
    w.t.prompter().answerInput("1");
    QTest::mouseClick(child<QPushButton>(e, "cmdE"), Qt::LeftButton);
    // The hook is used up, which proves that a write took place and the undo was really put to the
    // test.
    QVERIFY(!after.nextWrite);
    QCOMPARE(w.t.prompter().messages(),
             std::vector<std::string>{"That room doesn't exist!, BGETEQUAL Error: " +
                                      statusText(status::KeyNotFound)});
    QCOMPARE(stored(5), five);
    // Room 1 was deleted during the link, so this holds only if the undo put it back byte for
    // byte.
    QCOMPARE(stored(1), one);
    QCOMPARE(w.host->log.last(), QStringLiteral("show 50/5"));
    QCOMPARE(w.host->room, 5);
    QCOMPARE(child<QLabel>(e, "info")->text(), QStringLiteral("Map: 50 Room: 5"));
    QCOMPARE(child<QLabel>(e, "exits")->text(), QStringLiteral("Exits."));
    QCOMPARE(child<QLabel>(e, "info2_2")->text(), QString());
}

void TstMapWindows::closingTheMapEditor()
{
    World w;
    MapEditorWindow* e = w.openEditor();
    tick(child<QCheckBox>(e, "chkAutoUseSameMap"));
    child<QLineEdit>(e, "txtIncrement")->setText(QStringLiteral("1234"));
    w.host->log.clear();
    QTest::keyClick(child<QPushButton>(e, "cmdKeypad"), Qt::Key_Escape);
    QVERIFY(!w.t.mainWindow().window(QString::fromLatin1(MapEditorForm)));
    QVERIFY(!w.host->editorOpen);
    // Closing asks for the stored room once, with no "goto" or "save" around it.
    QCOMPARE(w.host->log, QStringList({"show 50/1"}));
    Settings& s = w.t.settings();
    QCOMPARE(s.read("Options", "MapEditorAutoSame"), std::string("1"));
    QCOMPARE(s.read("Options", "MapEditorNextNewRoom"), std::string("1234"));
    QCOMPARE(s.read("Windows", "MapEditorSmall"), std::string("0"));
}

void TstMapWindows::screenshots()
{
    World w;
    MainWindow& mw = w.t.mainWindow();
    mw.resize(1400, 1000);
    mw.show();
    MapView* view = w.openMap();
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QString::fromLatin1(MapViewForm)), "frmMap-big");
    tick(child<QCheckBox>(view, "chkSmallMap"));
    // The tick alone does not change the picture; the small map appears with the reload.
    QTest::mouseClick(child<QPushButton>(view, "cmdReload"), Qt::LeftButton);
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QString::fromLatin1(MapViewForm)), "frmMap-small");
    QTest::mouseClick(child<QPushButton>(view, "cmdLegend"), Qt::LeftButton);
    QVERIFY(mw.window(QString::fromLatin1(MapLegendForm)));
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QString::fromLatin1(MapLegendForm)), "frmMapLegend");
    MapEditorWindow* e = w.openEditor();
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QString::fromLatin1(MapEditorForm)), "frmMapEditor-big");
    child<QRadioButton>(e, "optSmallForm")->setChecked(true);
    GVT_VERIFY_SCREENSHOT(*mw.subWindow(QString::fromLatin1(MapEditorForm)), "frmMapEditor-small");
    // Closing the map closes its legend.
    QVERIFY(mw.closeWindow(QString::fromLatin1(MapViewForm)));
    QVERIFY(!mw.window(QString::fromLatin1(MapLegendForm)));
}

// A fixed frame: no maximize button and no resizing border, yet it still
// follows the window between its big and small forms.
void TstMapWindows::theMapEditorFrameHasNoMaximizeButton()
{
    World w;
    MainWindow& mw = w.t.mainWindow();
    mw.resize(1400, 1000);
    mw.show();
    MapEditorWindow* e = w.openEditor();
    QMdiSubWindow* frame = mw.subWindow(QString::fromLatin1(MapEditorForm));
    QVERIFY(frame);
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(frame->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    const QSize big = frame->size();
    child<QRadioButton>(e, "optSmallForm")->setChecked(true);
    QVERIFY(frame->height() < big.height());
    // The window inside the frame must have exactly the size of the form, with no gap or clipping
    // after the switch.
    QCOMPARE(frame->widget()->size(), e->size());
    child<QRadioButton>(e, "optBigForm")->setChecked(true);
    // Going back to the big form must restore the first size exactly, so repeated switching cannot
    // make the frame drift.
    QCOMPARE(frame->size(), big);
}

// TstMapWindows uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the
// class for its meta-object code to be built.
GVT_WINDOW_TEST(TstMapWindows)
#include "tst_mapwindows.moc"
