// Where child windows open and which comes forward when one closes.
#include "core/rooms/mapgrid.h"
#include "gui/rooms/mapcanvas.h"
#include "gui/rooms/mapview.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/mainwindow.h"
#include "gui/shell/menutable.h"
#include "gui/shell/twips.h"
#include "gui/shell/windowplacer.h"
#include "support/testgame.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>

using namespace gvt;
using gvt::test::TestGame;

namespace {

QString activeForm(MainWindow& mw)
{
    QMdiSubWindow* active = mw.mdiArea()->activeSubWindow();
    return active && active->widget() ? active->widget()->objectName() : QStringLiteral("<none>");
}

// Objects passed to deleteLater() stay alive while the test function runs, since processEvents()
// alone does not deliver their delete events. They are sent by hand first, and then the events
// that follow from the deletions are handled.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Clicks a button by object name. A failed QVERIFY2 records the failure but returns only from this
// helper, so the caller goes on and has to check for itself what the click should have opened.
void press(MainWindow& mw, const QString& form, const char* button)
{
    QWidget* w = mw.window(form);
    QVERIFY2(w, qPrintable(form));
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    b->click();
}

// A main window the size of a 1366 by 768 screen's work area.
void sizeLikeALaptop(MainWindow& mw)
{
    // Leaves a maximized or full-screen state first, so that the size set next is the one that
    // counts.
    mw.showNormal();
    mw.resize(1366, 768 - 40);
    // The new size has to reach the MDI area before a caller reads its viewport or opens a window
    // in it.
    QCoreApplication::processEvents();
}

// Maps the inner widget's top left corner into the frame. Its y is the height of all that lies
// above the form, title bar and upper border, measured from the real frame and so right for
// whatever style is in use.
int titleHeight(const QMdiSubWindow& frame)
{
    return frame.widget()->mapTo(&frame, QPoint(0, 0)).y();
}

// The strip a user can grab to move the frame, in the coordinates of the MDI viewport. Two strips
// that merely touch do not intersect, because QRect::intersects() needs a shared pixel.
QRect titleBand(const QMdiSubWindow& frame)
{
    const QRect g = frame.geometry();
    return {g.left(), g.top(), g.width(), titleHeight(frame)};
}

// Every window the menu opens with a shortcut key, in menu order.
QList<const MenuEntry*> windowsWithShortcuts()
{
    // The pointers lead into the table that menuTable() returns, so that table must outlive the
    // list.
    QList<const MenuEntry*> entries;
    for (const MenuEntry& e : menuTable())
        if (e.role == MenuRole::Window && e.shortcut)
            entries << &e;
    return entries;
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The tests that need windows build a TestGame of their own, once for each row, while
// the area-sharing test works on plain rectangles. Q_OBJECT in a source file is why the moc output
// is included at the end.
class TstWindowPlacement : public QObject {
    Q_OBJECT
  private slots:
    void closingReturnsToThePreviousWindow_data();
    void closingReturnsToThePreviousWindow();
    void freshSettingsWindowsKeepTheirTitleBarsFree();
    void everyFrameOpensInsideTheWorkArea();
    void rememberedPlacesOffTheScreenComeBackIn();
    void companionsOpenBesideEachOther();
    void companionsShrinkToStandApartOnALaptop();
    void aWindowAndItsCompanionShareTheArea_data();
    void aWindowAndItsCompanionShareTheArea();
    void aMapClickLeavesTheMapOnTop();
    void titleNamesTheGameFolderAndCallLetters();
    void windowMenuShowsTitlesWithoutPlaceholder();
};

void TstWindowPlacement::closingReturnsToThePreviousWindow_data()
{
    // Steps: "open FORM", "front FORM" (clicked on), "close FORM",
    // "press FORM BUTTON"; then the window expected in front.
    QTest::addColumn<QStringList>("steps");
    // The test splits each step at its blanks, so form and button names must not contain any.
    QTest::addColumn<QString>("expected");
    QTest::newRow("close the last opened")
        << QStringList{"open frmRace", "open frmRoom", "open frmClass", "close frmClass"} << "frmRoom";
    // frmTextblock brings frmPreview along when it opens, so this row also demands that the
    // preview is not what ends up in front.
    QTest::newRow("a jump's target closes back to where it came from")
        << QStringList{"open frmRace", "open frmRoom", "open frmClass", "press frmClass cmdEditTitleText",
                       "close frmTextblock"}
        << "frmClass";
    // Clicking frmRace makes the order of use Room, Class, Race. Closing Race must therefore lead
    // to Class, the window used just before it, and not to Room, the one opened after it.
    QTest::newRow("brought forward again counts as latest")
        << QStringList{"open frmRace", "open frmRoom", "open frmClass", "front frmRace", "close frmRace"}
        << "frmClass";
    QTest::newRow("closing one behind leaves the front alone")
        << QStringList{"open frmRace", "open frmRoom", "open frmClass", "close frmRoom"} << "frmClass";
    // Closing Class brings Room forward and closing Room brings Race forward. Item, opened first,
    // stays behind.
    QTest::newRow("two closes step back twice")
        << QStringList{"open frmItem",  "open frmRace",   "open frmRoom",
                       "open frmClass", "close frmClass", "close frmRoom"}
        << "frmRace";
    QTest::newRow("the legend closes back to the map")
        << QStringList{"open frmItem", "open frmRoom", "press frmRoom cmdMap", "press frmMap cmdLegend",
                       "close frmMapLegend"}
        << "frmMap";
}

void TstWindowPlacement::closingReturnsToThePreviousWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    TestGame t;
    MainWindow& mw = t.mainWindow();
    for (const QString& step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("open")) {
            QVERIFY(mw.openWindow(w[1]));
        } else if (w[0] == QLatin1String("front")) {
            // Activating the frame stands in for the user's click on it.
            mw.mdiArea()->setActiveSubWindow(mw.subWindow(w[1]));
        } else if (w[0] == QLatin1String("close")) {
            // The frame is looked up before it is closed, so a misspelt or unopened form fails
            // with the step's text instead of calling through a null pointer.
            QVERIFY2(mw.subWindow(w[1]), qPrintable(step));
            // close() returns false when the window refuses, which would leave the later steps
            // testing a different situation.
            QVERIFY(mw.subWindow(w[1])->close());
        } else {
            press(mw, w[1], w[2].toLatin1().constData());
        }
        // Flushing after each step lets a closed window really go and the activation settle before
        // the next step looks at the order.
        flushDeletes();
    }
    QCOMPARE(activeForm(mw), expected);
    // A message put up on the way would mean that a step did more than open, activate or close.
    QVERIFY(t.prompter().messages().empty());
}

void TstWindowPlacement::freshSettingsWindowsKeepTheirTitleBarsFree()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    sizeLikeALaptop(mw);
    const QList<const MenuEntry*> entries = windowsWithShortcuts();
    int opened = 0;
    for (const MenuEntry* e : entries) {
        // The menu entry's name is also the object name of its action.
        QAction* action = mw.findChild<QAction*>(QString::fromLatin1(e->name));
        if (!action || !action->isEnabled())
            continue; // not built yet
        // Sends the shortcut to the main window rather than calling openWindow(), so the key
        // binding is tested along with the placement.
        QTest::keySequence(&mw, QKeySequence(QString::fromLatin1(e->shortcut)));
        flushDeletes();
        QVERIFY2(mw.window(QString::fromLatin1(e->form)), e->form);
        ++opened;
    }
    // Entries without an enabled action are skipped above. This lower limit keeps the test from
    // passing with hardly a window on the screen.
    QVERIFY(opened >= 15);
    QStringList covered;
    const QList<QMdiSubWindow*> frames = mw.mdiArea()->subWindowList();
    // Starting j at i + 1 looks at each pair once and never compares a frame with itself.
    // Overlapping pairs are collected, so one run reports them all.
    for (int i = 0; i < frames.size(); ++i)
        for (int j = i + 1; j < frames.size(); ++j)
            if (frames[i]->isVisible() && frames[j]->isVisible() &&
                titleBand(*frames[i]).intersects(titleBand(*frames[j])))
                covered << frames[i]->widget()->objectName() + QLatin1Char('/') +
                               frames[j]->widget()->objectName();
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QStringLiteral(", "))));
}

void TstWindowPlacement::everyFrameOpensInsideTheWorkArea()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    sizeLikeALaptop(mw);
    // Subwindow geometry is relative to the viewport, so both rectangles share one origin and can
    // be compared directly.
    const QRect area = mw.mdiArea()->viewport()->rect();
    // Every window of the menu, then those opened from another: the map and
    // its legend, the map editor (whose big form is taller than this screen).
    QList<QStringList> openings;
    for (const MenuEntry& e : menuTable())
        if (e.role == MenuRole::Window)
            openings << QStringList{QStringLiteral("open ") + QString::fromLatin1(e.form)};
    openings << QStringList{"open frmRoom", "press frmRoom cmdMap", "press frmMap cmdLegend"}
             << QStringList{"open frmRoom", "press frmRoom cmdMapEditor"};
    QStringList outside;
    for (const QStringList& steps : openings) {
        for (const QString& step : steps) {
            const QStringList w = step.split(QLatin1Char(' '));
            // A press is tried only when its form is open, because these sequences depend on the
            // window that the step before brought up.
            if (w[0] == QLatin1String("open"))
                mw.openWindow(w[1]);
            else if (mw.window(w[1]))
                press(mw, w[1], w[2].toLatin1().constData());
            flushDeletes();
        }
        // Looks at all visible frames, not just the last one opened, since opening a companion may
        // also move or resize the window it belongs to.
        for (QMdiSubWindow* frame : mw.mdiArea()->subWindowList())
            if (frame->isVisible() && !area.contains(frame->geometry()))
                outside << QStringLiteral("%1 %2,%3 %4x%5")
                               .arg(frame->widget()->objectName())
                               .arg(frame->x())
                               .arg(frame->y())
                               .arg(frame->width())
                               .arg(frame->height());
        // Empties the area so that the next sequence is placed without regard to the windows of
        // this one.
        mw.UnloadAllExcept(QStringLiteral("none"));
        mw.mdiArea()->closeAllSubWindows();
        flushDeletes();
    }
    // frmRoom takes part in more than one sequence, so the same misplacement could be listed
    // repeatedly.
    outside.removeDuplicates();
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
}

void TstWindowPlacement::rememberedPlacesOffTheScreenComeBackIn()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    sizeLikeALaptop(mw);
    const QRect area = mw.mdiArea()->viewport()->rect();
    // Left by a bigger screen: far right and below; above and left of it.
    t.settings().write("Windows", "ItemTop", "30000");
    // Places are stored in twips, 15 to a pixel at 96 dots per inch: 40000 is about 2666 pixels
    // and 30000 is 2000, both well beyond a main window of 1366 by 728.
    t.settings().write("Windows", "ItemLeft", "40000");
    t.settings().write("Windows", "MessageTop", "-3000");
    // -3000 twips are 200 pixels to the left of the area. All four values must be written before
    // the windows open.
    t.settings().write("Windows", "MessageLeft", "-3000");
    for (const char* form : {"frmItem", "frmMessage"}) {
        QVERIFY(mw.openWindow(QString::fromLatin1(form)));
        QMdiSubWindow* frame = mw.subWindow(QString::fromLatin1(form));
        QVERIFY2(area.contains(frame->geometry()), form);
    }
    // The frame comes back only as far as it has to, so it ends flush with the corner nearest to
    // its stored place: bottom right for the item window, top left for the message window.
    QCOMPARE(mw.subWindow(QStringLiteral("frmItem"))->geometry().bottomRight(), area.bottomRight());
    QCOMPARE(mw.subWindow(QStringLiteral("frmMessage"))->pos(), area.topLeft());
    // A place on the screen is kept as it was stored.
    mw.subWindow(QStringLiteral("frmItem"))->move(50, 40);
    // The window is still open at this second call, which must leave the position untouched.
    QVERIFY(mw.openWindow(QStringLiteral("frmItem")));
    QCOMPARE(mw.subWindow(QStringLiteral("frmItem"))->pos(), QPoint(50, 40));
}

void TstWindowPlacement::companionsOpenBesideEachOther()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    // A full HD screen holds the Textblock editor and its whole preview side by side.
    mw.showNormal();
    mw.resize(1920, 1080 - 40);
    QCoreApplication::processEvents();
    // The editor opens its preview as it opens; neither covers the other.
    QVERIFY(mw.openWindow(QStringLiteral("frmTextblock")));
    flushDeletes();
    QMdiSubWindow* editor = mw.subWindow(QStringLiteral("frmTextblock"));
    QMdiSubWindow* preview = mw.subWindow(QStringLiteral("frmPreview"));
    QVERIFY(editor && preview);
    // Formats a frame's place and size for the failure messages below.
    const auto where = [](QMdiSubWindow* f) {
        const QRect g = f->geometry();
        return QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    };
    QVERIFY2(!editor->geometry().intersects(preview->geometry()),
             qPrintable(where(editor) + QStringLiteral(" / ") + where(preview)));
    // The preview opens along with the editor but must not take the front from it.
    QCOMPARE(activeForm(mw), QStringLiteral("frmTextblock"));

    // The editor and preview stay open, so the Room editor and its map have to find their places
    // in an area that is already partly taken.
    QVERIFY(mw.openWindow(QStringLiteral("frmRoom")));
    press(mw, QStringLiteral("frmRoom"), "cmdMap");
    QMdiSubWindow* room = mw.subWindow(QStringLiteral("frmRoom"));
    QMdiSubWindow* map = mw.subWindow(QStringLiteral("frmMap"));
    QVERIFY(room && map);
    QVERIFY2(!room->geometry().intersects(map->geometry()),
             qPrintable(where(room) + QStringLiteral(" / ") + where(map) + QStringLiteral(" / ") +
                        where(editor) + QStringLiteral(" / ") + where(preview)));
    // The legend beside the map: the map gives up some of its height (it
    // scrolls) rather than cover the Room editor or have the legend over it.
    press(mw, QStringLiteral("frmMap"), "cmdLegend");
    flushDeletes();
    QMdiSubWindow* legend = mw.subWindow(QStringLiteral("frmMapLegend"));
    QVERIFY(legend);
    QVERIFY2(!legend->geometry().intersects(map->geometry()),
             qPrintable(where(legend) + QStringLiteral(" / ") + where(map)));
    QVERIFY2(!room->geometry().intersects(map->geometry()),
             qPrintable(where(room) + QStringLiteral(" / ") + where(map)));
    const QRect area = mw.mdiArea()->viewport()->rect();
    // After the legend has opened, the pairs checked for overlap are legend with map and room with
    // map. For the five windows together it is only required that they lie within the area.
    for (QMdiSubWindow* f : {editor, preview, room, map, legend})
        QVERIFY(area.contains(f->geometry()));
}

void TstWindowPlacement::companionsShrinkToStandApartOnALaptop()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    sizeLikeALaptop(mw);
    QVERIFY(mw.openWindow(QStringLiteral("frmTextblock")));
    flushDeletes();
    QMdiSubWindow* editor = mw.subWindow(QStringLiteral("frmTextblock"));
    QMdiSubWindow* preview = mw.subWindow(QStringLiteral("frmPreview"));
    QVERIFY(editor && preview);
    const QRect area = mw.mdiArea()->viewport()->rect();
    QVERIFY(area.contains(editor->geometry()));
    QVERIFY(area.contains(preview->geometry()));
    QVERIFY(!editor->geometry().intersects(preview->geometry()));
    // The editor's text box gives up lines so the preview keeps its size.
    auto stored = [&](const char* k, int dpi) {
        // Turns a stored length from twips into pixels. Widths need the horizontal resolution and
        // heights the vertical one, so the caller passes the matching value.
        return twipsToPixels(parseTwips(QString::fromStdString(t.settings().read("Windows", k))), dpi);
    };
    // The preview must have exactly its stored size, which means that the whole reduction fell on
    // the editor.
    QCOMPARE(preview->size(),
             QSize(stored("PreviewWidth", mw.logicalDpiX()), stored("PreviewHeight", mw.logicalDpiY())));
    const auto* text =
        mw.window(QStringLiteral("frmTextblock"))->findChild<QWidget*>(QStringLiteral("txtAnsi"));
    QVERIFY(text);
    // Sets the limit of the squeeze: six lines of text in the box's own font must still fit.
    QVERIFY(text->height() >= 6 * text->fontMetrics().height());
}

void TstWindowPlacement::aWindowAndItsCompanionShareTheArea_data()
{
    // A window and its companion, each with its smallest size and whether
    // it can be sized, other windows, the area; then where the two go (null
    // rectangles: nowhere).
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QSize>("anchorMin");
    QTest::addColumn<bool>("anchorSizable");
    QTest::addColumn<QRect>("companion");
    QTest::addColumn<QSize>("companionMin");
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("anchorAt");
    QTest::addColumn<QRect>("companionAt");
    // Side by side is out, as 1023 + 648 exceeds 1366. Stacked, 493 + 371 = 864 exceeds 709, so
    // the anchor is cut to 709 - 371 = 338, still above its minimum of 325, and moves up from 45
    // to 0 to make room.
    QTest::newRow("the window gives up height, the companion stays whole")
        << QRect(17, 45, 1023, 493) << QSize(1023, 325) << true << QRect(0, 0, 648, 371) << QSize(100, 100)
        << QList<QRect>{} << QRect(0, 0, 1366, 709) << QRect(17, 0, 1023, 338) << QRect(17, 338, 648, 371);
    // The widths add up to 1400, more than 1200, but the heights add up to 800 and fit into 900,
    // so both keep their full size.
    QTest::newRow("one above the other loses nothing")
        << QRect(0, 0, 800, 400) << QSize(500, 300) << true << QRect(0, 0, 600, 400) << QSize(100, 100)
        << QList<QRect>{} << QRect(0, 0, 1200, 900) << QRect(0, 0, 800, 400) << QRect(0, 400, 600, 400);
    // The fixed anchor leaves 400 pixels on its right and 200 below. On the right the companion
    // keeps its height of 300 and narrows from 500 to 400, well above its minimum of 200.
    QTest::newRow("a window that cannot be sized leaves the companion to shrink")
        << QRect(0, 0, 800, 500) << QSize(800, 500) << false << QRect(0, 0, 500, 300) << QSize(200, 100)
        << QList<QRect>{} << QRect(0, 0, 1200, 700) << QRect(0, 0, 800, 500) << QRect(800, 0, 400, 300);
    // The third window fills the left up to x = 1030, and 1030 + 600 + 415 is over 1920 even with
    // the anchor at its narrowest. The companion cannot shrink, so it goes underneath and the
    // anchor's height drops from 725 to 1021 - 402 = 619.
    QTest::newRow("a third window stays uncovered")
        << QRect(1030, 0, 665, 725) << QSize(600, 100) << true << QRect(0, 0, 415, 402) << QSize(415, 402)
        << QList<QRect>{QRect(0, 0, 1030, 663)} << QRect(0, 0, 1920, 1021) << QRect(1030, 0, 665, 619)
        << QRect(1030, 619, 415, 402);
    // Both are already at their minimum: 700 + 400 is over 800 and 500 + 400 is over 600, so
    // neither direction works.
    QTest::newRow("too small even at their smallest")
        << QRect(0, 0, 700, 500) << QSize(700, 500) << true << QRect(0, 0, 400, 400) << QSize(400, 400)
        << QList<QRect>{} << QRect(0, 0, 800, 600) << QRect() << QRect();
}

void TstWindowPlacement::aWindowAndItsCompanionShareTheArea()
{
    QFETCH(QRect, anchor);
    QFETCH(QSize, anchorMin);
    QFETCH(bool, anchorSizable);
    QFETCH(QRect, companion);
    QFETCH(QSize, companionMin);
    QFETCH(QList<QRect>, others);
    QFETCH(QRect, area);
    QFETCH(QRect, anchorAt);
    QFETCH(QRect, companionAt);
    // The companion is passed as sizable in each row; only the anchor's setting varies.
    const auto shared = placement::shareArea({anchor, anchorMin, anchorSizable},
                                             {companion, companionMin, true}, others, area, 24);
    // An empty result is turned into null rectangles, the rows' way of writing that there is no
    // arrangement.
    QCOMPARE(shared ? shared->anchor : QRect(), anchorAt);
    QCOMPARE(shared ? shared->companion : QRect(), companionAt);
}

void TstWindowPlacement::aMapClickLeavesTheMapOnTop()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    // Small enough that the map and the Room editor must overlap.
    mw.showNormal();
    mw.resize(900, 640);
    QVERIFY(mw.openWindow(QStringLiteral("frmRoom")));
    press(mw, QStringLiteral("frmRoom"), "cmdMap");
    QMdiSubWindow* room = mw.subWindow(QStringLiteral("frmRoom"));
    QMdiSubWindow* map = mw.subWindow(QStringLiteral("frmMap"));
    // Forces the overlap wherever the placer put the two windows. Without it, the stacking order
    // at the end would say nothing about who covers whom.
    map->move(room->pos() + QPoint(40, 40));
    QVERIFY(room->geometry().intersects(map->geometry()));
    auto* view = qobject_cast<MapView*>(map->widget());
    QVERIFY(view);
    // A click on a room other than the shown one moves the Room editor there.
    int other = -1;
    // Finds the first cell that holds a room and is not the view's start cell.
    for (int cell = 0; cell < mapgeo::Cells && other < 0; ++cell)
        if (view->grid().cell(cell).holdsRoom() && cell != view->startCell())
            other = cell;
    QVERIFY(other >= 0);
    auto* host = dynamic_cast<RoomEditorHost*>(room->widget());
    QVERIFY(host);
    // Packs map and room into one number, so a change in either shows: map 2, room 15 gives
    // 200015. Room numbers must stay below 100000 for this to be unambiguous.
    const int before = host->shownMap() * 100000 + host->shownRoom();
    // Four pixels in from the cell's corner puts the click inside the cell rather than on its
    // edge.
    QTest::mouseClick(view->canvas(), Qt::LeftButton, Qt::KeyboardModifiers(),
                      QPoint(mapgeo::cellX(other) + 4, mapgeo::cellY(other) + 4));
    // The Room editor must really have moved on, or the map staying on top would prove nothing.
    QVERIFY(host->shownMap() * 100000 + host->shownRoom() != before);
    // Stacking order lists the frames from the bottom up, so the topmost one is last.
    const QList<QMdiSubWindow*> stack = mw.mdiArea()->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stack.last(), map);
}

void TstWindowPlacement::titleNamesTheGameFolderAndCallLetters()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    // Passing both values to a single arg() call fills the two markers in one pass, so a percent
    // sign and digit in the folder name cannot be taken for a marker.
    QCOMPARE(mw.windowTitle(), QStringLiteral("Gloomvane Vorth -- v0.7.1  BETA -- %1 (%2)")
                                   .arg(QString::fromStdString(t.demoFolder()),
                                        QString::fromStdString(t.game().callLetters())));
}

void TstWindowPlacement::windowMenuShowsTitlesWithoutPlaceholder()
{
    TestGame t;
    MainWindow& mw = t.mainWindow();
    QVERIFY(mw.openWindow(QStringLiteral("frmItem")));
    auto* menu = mw.menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    // Emits the signal by name, so whatever fills the menu on opening runs without a popup that
    // would wait for the user.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    QVERIFY2(texts.contains(QStringLiteral("&1 Item Editor")), qPrintable(texts.join(QStringLiteral("|"))));
    // Qt replaces [*] with the modified mark in a title bar only; menu text would show it
    // literally. Joining the texts checks all the entries at once.
    QVERIFY(!texts.join(QString()).contains(QLatin1String("[*]")));
}

// Registers the class under this file's base name, tst_windowplacement, which is the name the
// runner expects on its command line.
GVT_WINDOW_TEST(TstWindowPlacement)
#include "tst_windowplacement.moc"
