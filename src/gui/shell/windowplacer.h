#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

class QMdiArea;
class QMdiSubWindow;

namespace gvt {

// Where child windows go inside the main window's work area: wholly inside
// it, never with a title bar over another's, companions beside each other.
// Pure geometry, so the rules are the same for every window.
namespace placement {

// The window a companion opens beside (the preview beside the Textblock
// editor, the map beside the Room editor, ...); empty for other windows.
QString anchorOf(const QString& formName);

// The frame moved (and, when `resizable`, shrunk, not below `minimum`) so
// that it lies inside `area` as far as its size allows; a frame larger than
// the area keeps its top left corner in it.
QRect fitInside(QRect frame, const QRect& area, QSize minimum, bool resizable);

// Whether the title bar band (`title` high) of `frame` meets that of any of `others`.
bool titleBarsMeet(const QRect& frame, const QList<QRect>& others, int title);

// The first place, stepping down and right by `step` from `from`, then over
// the whole area, where `frame` lies inside `area` and its title bar meets
// no other's. `from` itself when there is none.
QPoint cascade(const QRect& frame, const QList<QRect>& others, const QRect& area, QPoint from, int step,
               int title);

// A place beside `anchor` (right, below, left, above) where `frame` lies
// inside `area`: first one that covers none of `others`, else one that
// leaves the anchor uncovered, else the one that covers least of it; a
// place with its title bar over another's (`title` high) only last. Null
// when the frame is larger than the area.
QRect beside(const QRect& frame, const QRect& anchor, const QList<QRect>& others, const QRect& area,
             int title);

// A window and its companion laid out side by side or one above the other
// inside `area` when neither fits beside the other at its size: the window
// shrunk first, then the companion, neither below its minimum nor beyond
// what `resizable` allows, and the pair where neither title bar (`title`
// high) meets one of `others` and neither covers more of any of them than the
// window did. The companion keeps its whole size where it can. Empty when
// there is no such place.
struct Shared {
    QRect anchor;
    QRect companion;
};
struct Sizing {
    QRect frame;
    QSize minimum;
    bool resizable = true;
};
std::optional<Shared> shareArea(const Sizing& anchor, const Sizing& companion, const QList<QRect>& others,
                                const QRect& area, int title);

// Places a window just opened (at its stored place and size, or at the
// size it needs): inside the work area of `mdi`; beside `anchor` when it is
// a companion that would cover it; else, when it has no place of its own
// (`hasPlace` false) or its title bar would lie over another's, cascading
// from `last`. A companion with no place of its own opens beside its window
// too. Companions of it already open that it covers move beside it. Where
// the two cannot stand apart at their sizes, they shrink to (`shareArea`).
// A window that cannot grow loses its maximize button.
void placeFrame(QMdiArea& mdi, QMdiSubWindow& frame, QMdiSubWindow* anchor, QMdiSubWindow* last,
                bool hasPlace, const QList<QMdiSubWindow*>& companions);

// Moves (and, when it can be sized, shrinks) the window into the work area.
void keepInside(QMdiArea& mdi, QMdiSubWindow& frame);

} // namespace placement
} // namespace gvt
