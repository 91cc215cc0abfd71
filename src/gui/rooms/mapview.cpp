/*
 * Shows the map grid in a scrolling canvas under a strip of buttons and check boxes, and turns
 * clicks on cells into moves of the Room editor. A build reads the shown room from the Room
 * editor, fills the one grid kept here, hands it to the canvas and then fits the frame. Clicks
 * look cells up in that same grid, and the start cell they may set is used by the next build. The
 * check boxes are loaded from the settings at the start and written back on closing.
 */
#include "gui/rooms/mapview.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/rooms/mapcanvas.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/windowhost.h"
#include "gui/shell/windowplacer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace gvt {

namespace {

// Anything other than exactly "1" counts as off, which matches the "1" and "0" that closeEvent
// writes.
bool readFlag(Game& game, const char* key)
{
    return game.settings().read("Options", key) == "1";
}

QPushButton* stripButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The map scrolls where the work area is smaller than it, and asks for
// all of it.
class MapScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // The scroll area's own hint is capped at a modest size, so the canvas's full size is given
    // instead, plus the frame on both sides. fitFrame relies on this to grow the window to the
    // map.
    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(f, f) : QScrollArea::sizeHint();
    }
};

QCheckBox* stripCheck(const char* name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

MapView::MapView(Game& game, WindowHost& main, QWidget* parent)
    : QWidget(parent), m_game(game), m_main(main), m_canvas(new MapCanvas(this)),
      m_legend(stripButton("cmdLegend", tr("&Legend / Info"), this)),
      m_hide(stripButton("cmdHideUnused", tr("Hide &Unused Blocks"), this)),
      m_reload(stripButton("cmdReload", tr("&Reload Map"), this)),
      m_small(stripCheck("chkSmallMap", tr("&Smaller Map"), this)),
      m_noColors(stripCheck("chkNoColors", tr("&No Colors"), this)),
      m_follow(stripCheck("chkFollowMapChanges", tr("Follow &Map Changes"), this))
{
    setWindowTitle(tr("Map"));
    setAutoFillBackground(true);
    // A white sheet, whatever the desktop's colours: the strip's check boxes
    // read black on it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(4, 2, 4, 0);
    strip->setSpacing(6);
    // The order here is the order on the strip, left to right. The casts give the list a single
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(m_legend), static_cast<QWidget*>(m_hide),
                       static_cast<QWidget*>(m_reload), static_cast<QWidget*>(m_small),
                       static_cast<QWidget*>(m_noColors), static_cast<QWidget*>(m_follow)}) {
        w->setFont(small);
        strip->addWidget(w);
    }
    strip->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(strip);
    auto* scroll = new MapScroll(this);
    scroll->setObjectName(QStringLiteral("mapScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setBackgroundRole(QPalette::Window);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(m_canvas);
    column->addWidget(scroll, 1);

    // The boxes are set before openingCell and the first build, which read them. Nothing is
    // connected to them, so a changed tick shows only with the next build.
    m_small->setChecked(readFlag(game, "MapSmallMap"));
    m_noColors->setChecked(readFlag(game, "MapNoColors"));
    m_follow->setChecked(readFlag(game, "MapFollowMapChanges"));
    m_startCell = mapgeo::openingCell(m_small->isChecked());

    connect(m_canvas, &MapCanvas::cellPressed, this, &MapView::clickCell);
    connect(m_reload, &QPushButton::clicked, this, [this] {
        m_main.makeActive(QString::fromLatin1(RoomEditorForm));
        m_follow->setFocus();
        buildMap();
    });
    connect(m_hide, &QPushButton::clicked, this, &MapView::toggleHidden);
    connect(m_legend, &QPushButton::clicked, this,
            [this] { m_main.openWindow(QString::fromLatin1(MapLegendForm)); });

    buildMap();
}

// Looked up afresh on each use rather than stored, as the Room editor can come and go while the
// map is open. Null when there is no such window, and callers have to check.
RoomEditorHost* MapView::roomHost() const
{
    return dynamic_cast<RoomEditorHost*>(m_main.window(QString::fromLatin1(RoomEditorForm)));
}

void MapView::buildMap()
{
    RoomEditorHost* host = roomHost();
    // The picture is drawn once the build is done, so the window stays
    // shown meanwhile (hiding and showing it again costs more than a build
    // of a full map); the main window is off so that no click starts
    // another build in the middle of this one.
    m_main.enableWindows(false);
    // Flag and caption are reset together, so the next press of the button hides the blocks again.
    m_hidden = false;
    m_hide->setText(tr("Hide &Unused Blocks"));

    MapOptions options;
    options.smallMap = m_small->isChecked();
    options.noColors = m_noColors->isChecked();
    options.followMapChanges = m_follow->isChecked();
    guarded(m_game.prompter(), [&] {
        if (host) {
            buildMapWithProgress(m_grid, m_game, m_game.prompter(), host->shownMap(), host->shownRoom(),
                                 host->shownName().toStdString(), m_startCell, options,
                                 std::chrono::milliseconds(GuiPrompter::kPumpInterval));
        } else {
            // With no Room editor there is no room to start from: the callback answers false for
            // every room, and the build starts from map 0, room 0 with an empty name.
            m_grid.build([](std::int32_t, std::int32_t, MapRoomExits&) { return false; }, 0, 0, {},
                         m_startCell, options);
        }
    });
    // The start cell is taken back from the grid, so the next build begins from the one this build
    // ended with.
    m_startCell = m_grid.startCell();
    // Pairs with the call that turned the windows off; an early return between the two would leave
    // them off.
    m_main.enableWindows(true);
    // The canvas gets the grid before the fitting, because the size hint is read from the canvas.
    m_canvas->showGrid(m_grid);
    fitFrame();
}

void MapView::fitFrame()
{
    // As large as the map (the small map is smaller), as far as the work
    // area allows; the rest scrolls.
    updateGeometry();
    adjustSize();
    // Only a window inside an MDI frame has a frame to resize and keep within the work area;
    // otherwise just the widget's own size is adjusted.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->adjustSize();
        placement::keepInside(m_main.workArea(), *frame);
    }
}

void MapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Later shows leave the size and the focus as they are; only the first one fits the frame.
    if (m_placed)
        return;
    m_placed = true;
    // Where it opens is the main window's choice (beside the Room editor).
    fitFrame();
    m_follow->setFocus();
}

// Works on the grid already built, so neither the rooms nor the start cell change.
void MapView::toggleHidden()
{
    m_hidden = !m_hidden;
    m_grid.setWhiteCellsHidden(m_hidden);
    m_hide->setText(m_hidden ? tr("Show &Unused Blocks") : tr("Hide &Unused Blocks"));
    m_canvas->showGrid(m_grid);
    m_follow->setFocus();
}

// The Room editor moves first, so that the map editor loads its exits after the move. An open map
// editor ends up active whatever focusRoomEditor says; the flag counts only when there is none.
// Without a Room editor nothing happens.
void MapView::showRoomAndPanels(int map, int room, bool focusRoomEditor)
{
    RoomEditorHost* host = roomHost();
    if (!host)
        return;
    m_main.makeActive(QString::fromLatin1(RoomEditorForm));
    host->gotoRoom(map, room);
    if (auto* panel = dynamic_cast<MapEditorPanel*>(m_main.window(QString::fromLatin1(MapEditorForm)))) {
        m_main.makeActive(QString::fromLatin1(MapEditorForm));
        panel->loadExits();
    } else if (focusRoomEditor) {
        if (QWidget* roomWidget = m_main.window(QString::fromLatin1(RoomEditorForm)))
            roomWidget->setFocus();
    }
    // The Room editor takes the keys but never covers the map it was moved from.
    if (QWidget* mapFrame = parentWidget())
        mapFrame->raise();
}

// Shift and right click on a room at cell 100 makes 100 the start cell, moves the Room editor
// there and rebuilds from that room. Without Shift the start cell stays as it was.
void MapView::clickCell(int cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (cell < 0 || cell >= mapgeo::Cells)
        return;
    const MapCell& c = m_grid.cell(cell);
    // An exact match: with Ctrl held as well, a right click on a room acts as a plain one, and on
    // an empty cell it does nothing.
    const bool shiftAlone = modifiers == Qt::ShiftModifier;
    if (c.holdsRoom()) {
        // Copied because c refers into m_grid, which a rebuild changes.
        const std::int32_t map = c.map, room = c.room;
        if (button == Qt::LeftButton) {
            showRoomAndPanels(map, room, true);
        } else if (button == Qt::RightButton) {
            if (shiftAlone)
                m_startCell = cell;
            showRoomAndPanels(map, room, false);
            buildMap();
        }
    } else if (button == Qt::RightButton && shiftAlone) {
        // An empty cell has no room to go to, so the Room editor stays and its room is drawn again
        // from this cell.
        m_startCell = cell;
        buildMap();
    }
}

void MapView::closeEvent(QCloseEvent* event)
{
    // The frame and the window both pass the close on: the steps run once.
    if (m_closed) {
        event->accept();
        return;
    }
    // Set before the steps below, so a close arriving during them takes the short way out.
    m_closed = true;
    m_main.closeWindow(QString::fromLatin1(MapLegendForm));
    Settings& s = m_game.settings();
    s.write("Options", "MapNoColors", m_noColors->isChecked() ? "1" : "0");
    s.write("Options", "MapFollowMapChanges", m_follow->isChecked() ? "1" : "0");
    s.write("Options", "MapSmallMap", m_small->isChecked() ? "1" : "0");
    event->accept();
}

} // namespace gvt
