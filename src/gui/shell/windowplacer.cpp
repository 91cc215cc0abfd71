/*
 * Works out where child windows go in an MDI work area. The lower layer is arithmetic on
 * rectangles: fitting one into the area, cascading, finding a spot beside another, and shrinking a
 * pair until both fit. placeFrame reads the live windows into such rectangles, tries those steps
 * from the least to the most intrusive, and writes the results back with setGeometry. Nothing is
 * remembered between calls, so each decision rests on the windows as they stand at that moment.
 */
#include "gui/shell/windowplacer.h"

#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>
#include <array>

namespace gvt::placement {

// Gives the direct anchor only: the legend leads to the map, and a second call with that name
// leads on to the room form. The match is exact, including case.
QString anchorOf(const QString& formName)
{
    struct Pair {
        const char* companion;
        const char* anchor;
    };
    static constexpr std::array kPairs{
        Pair{"frmPreview", "frmTextblock"},
        Pair{"frmMap", "frmRoom"},
        Pair{"frmMapEditor", "frmRoom"},
        Pair{"frmMapLegend", "frmMap"},
    };
    for (const Pair& p : kPairs)
        if (formName == QLatin1String(p.companion))
            return QString::fromLatin1(p.anchor);
    return {};
}

QRect fitInside(QRect frame, const QRect& area, QSize minimum, bool resizable)
{
    if (resizable) {
        // The minimum is applied last and so wins over the area: a frame may stay larger than the
        // area when its minimum is.
        frame.setWidth(std::max(std::min(frame.width(), area.width()), minimum.width()));
        frame.setHeight(std::max(std::min(frame.height(), area.height()), minimum.height()));
    }
    // QRect::right() is left + width - 1, hence the + 1. In an area 800 wide from 0, a frame 200
    // wide at 700 moves to 600; one 900 wide would get -100, and the outer max holds it at 0, so
    // the title bar's start stays in reach.
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    frame.moveTopLeft({x, y});
    return frame;
}

namespace {

QRect titleBand(const QRect& frame, int title)
{
    // At least one pixel high, since an empty rectangle intersects nothing and the title bar tests
    // would then always pass.
    return {frame.left(), frame.top(), frame.width(), std::max(1, title)};
}

bool fits(const QRect& frame, const QRect& area)
{
    return area.contains(frame);
}

int titleBarHeight(const QMdiSubWindow& frame)
{
    // The style's metric may differ from the space the frame really keeps above its contents, so
    // the larger counts. The floor of 1 also keeps it usable as a step width.
    const int metric = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame);
    const int inside = frame.widget() ? frame.widget()->mapTo(&frame, QPoint(0, 0)).y() : 0;
    return std::max({metric, inside, 1});
}

// Whether the window's contents can be given another size (by the program:
// a fixed border only keeps the person from dragging it).
bool canBeSized(const QMdiSubWindow& frame)
{
    // A frame without a widget counts as sizeable. Equal minimum and maximum sizes, or a layout
    // that fixes the size itself, would defeat any size set from here.
    const QWidget* w = frame.widget();
    return !w || (w->minimumSize() != w->maximumSize() &&
                  (!w->layout() || w->layout()->sizeConstraint() != QLayout::SetFixedSize));
}

bool isResizable(const QMdiSubWindow& frame)
{
    // Stricter than canBeSized: a fixed border is enough to say no. fitInside therefore leaves
    // such a window's size alone, while shareArea, fed by sizing(), may still shrink it.
    return !frame.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && canBeSized(frame);
}

Sizing sizing(const QMdiSubWindow& frame, const QRect& at)
{
    return {at, frame.minimumSizeHint().expandedTo(frame.minimumSize()), canBeSized(frame)};
}

Sizing sizing(const QMdiSubWindow& frame)
{
    return sizing(frame, frame.geometry());
}

// The other windows that show, but those in `skip`.
QList<QRect> shownFrames(QMdiArea& mdi, std::initializer_list<const QMdiSubWindow*> skip)
{
    // Callers skip the windows being placed, which would otherwise collide with their own old
    // positions.
    QList<QRect> rects;
    for (QMdiSubWindow* sub : mdi.subWindowList())
        if (sub->isVisible() && !sub->isMinimized() && std::find(skip.begin(), skip.end(), sub) == skip.end())
            rects << sub->geometry();
    return rects;
}

bool isShown(const QMdiSubWindow* frame)
{
    return frame && frame->isVisible() && !frame->isMinimized();
}

} // namespace

bool titleBarsMeet(const QRect& frame, const QList<QRect>& others, int title)
{
    // Only the bands count; window bodies may overlap. With a title of 30, frames at heights 0 and
    // 30 do not meet, so one title height is enough as a cascade step.
    const QRect band = titleBand(frame, title);
    return std::any_of(others.begin(), others.end(),
                       [&](const QRect& o) { return titleBand(o, title).intersects(band); });
}

QPoint cascade(const QRect& frame, const QList<QRect>& others, const QRect& area, QPoint from, int step,
               int title)
{
    // A step of 0 or less would keep the loops below from ending.
    step = std::max(step, 1);
    auto freeAt = [&](QPoint p) {
        const QRect r(p, frame.size());
        return fits(r, area) && !titleBarsMeet(r, others, title);
    };
    // Down the diagonal from the last window first, as a cascade does.
    for (QPoint p = from; area.contains(p); p += QPoint(step, step))
        if (freeAt(p))
            return p;
    // Then any free place, row by row.
    for (int y = area.top(); y + frame.height() <= area.bottom() + 1; y += step)
        for (int x = area.left(); x + frame.width() <= area.right() + 1; x += step)
            if (freeAt({x, y}))
                return {x, y};
    // Reached when the area is full or smaller than the frame; the result may then lie over
    // another title bar.
    return from;
}

QRect beside(const QRect& frame, const QRect& anchor, const QList<QRect>& others, const QRect& area,
             int title)
{
    const QSize s = frame.size();
    // The order is the order of preference: the first pass takes the first spot that is free, and
    // the second keeps the earlier one on a tie.
    const std::array spots{
        QRect(QPoint(anchor.right() + 1, anchor.top()), s),
        QRect(QPoint(anchor.left(), anchor.bottom() + 1), s),
        QRect(QPoint(anchor.left() - s.width(), anchor.top()), s),
        QRect(QPoint(anchor.left(), anchor.top() - s.height()), s),
    };
    // Slid along the anchor's side to stay inside the area.
    auto inArea = [&](QRect r) { return fitInside(r, area, s, false); };
    // Sliding can push a spot back over the anchor, so that is tested again: with an area 800 wide
    // and an anchor 500 wide at 0, a frame 400 wide slides from 500 to 400 and is turned down.
    for (const QRect& spot : spots) {
        const QRect r = inArea(spot);
        if (fits(r, area) && !r.intersects(anchor) &&
            std::none_of(others.begin(), others.end(), [&](const QRect& o) { return o.intersects(r); }))
            return r;
    }
    // No room beside it: the side where the two overlap least.
    QRect best;
    // -1 means no candidate yet, since 0 is a real result: a spot that covers other windows but
    // leaves the anchor clear.
    qint64 least = -1;
    for (const QRect& spot : spots) {
        const QRect r = inArea(spot);
        if (!fits(r, area))
            continue;
        const QRect common = r.intersected(anchor);
        // 64 bits, as the products of widths and heights are added up here.
        qint64 covered = qint64(common.width()) * common.height();
        // A title bar over another's, or the window's own, is worse than any cover.
        if (titleBarsMeet(r, others, title) || titleBand(anchor, title).intersects(r))
            covered += qint64(area.width()) * area.height();
        // The penalty is the whole area's size, which no overlap inside the area can exceed: in
        // 800 x 600 it adds 480000.
        if (least < 0 || covered < least) {
            least = covered;
            best = r;
        }
    }
    // Still null when no spot fitted, which callers test with isNull().
    return best;
}

namespace {

QRect transposed(const QRect& r)
{
    // Swapping the axes lets sideBySide also lay out one window above the other; a second swap
    // restores the rectangle.
    return {r.y(), r.x(), r.height(), r.width()};
}

Sizing transposed(const Sizing& s)
{
    return {transposed(s.frame), s.minimum.transposed(), s.resizable};
}

// The companion right of the window, both shrunk as far as needed.
std::optional<Shared> sideBySide(Sizing a, Sizing c, const QRect& area)
{
    // Both arguments are copies, so the caller's sizes stay as they were when this gives up.
    for (Sizing* s : {&a, &c}) {
        if (s->frame.height() <= area.height())
            continue;
        if (!s->resizable || s->minimum.height() > area.height())
            return std::nullopt;
        s->frame.setHeight(area.height());
    }
    // The window gives way first, then the companion. In an area 800 wide, 600 (minimum 450) and
    // 400 (minimum 300) are 200 too many: the first gives 150, the second 50, leaving 450 and 350.
    int excess = a.frame.width() + c.frame.width() - area.width();
    for (Sizing* s : {&a, &c}) {
        if (excess <= 0 || !s->resizable)
            continue;
        // The max with 0 keeps a frame already below its minimum from being widened by a negative
        // amount.
        const int by = std::min(excess, std::max(0, s->frame.width() - s->minimum.width()));
        s->frame.setWidth(s->frame.width() - by);
        excess -= by;
    }
    if (excess > 0)
        return std::nullopt;
    QRect left = a.frame;
    // The clamp needs its upper bound not below its lower one; the excess check above ensures
    // that, as the pair is now no wider than the area.
    left.moveLeft(std::clamp(left.left(), area.left(), area.right() + 1 - left.width() - c.frame.width()));
    left = fitInside(left, area, left.size(), false);
    // The companion starts level with the window and moves up only if it would reach below the
    // area.
    const QRect right =
        fitInside(QRect(QPoint(left.right() + 1, left.top()), c.frame.size()), area, c.frame.size(), false);
    return Shared{left, right};
}

qint64 pixels(const QRect& r)
{
    return qint64(r.width()) * r.height();
}

// The pair moved, as near its place as can be, to where neither title bar
// meets another's and neither covers more of another window than the window
// alone did where it stood (`was`).
std::optional<Shared> freePlace(const Shared& pair, const QRect& was, const QList<QRect>& others,
                                const QRect& area, int title)
{
    // The offset moves both frames together. The two do not overlap each other, so adding their
    // covers counts no pixel twice.
    auto freeAt = [&](QPoint by) {
        const QRect a = pair.anchor.translated(by), c = pair.companion.translated(by);
        return !titleBarsMeet(a, others, title) && !titleBarsMeet(c, others, title) &&
               std::all_of(others.begin(), others.end(), [&](const QRect& o) {
                   return pixels(a.intersected(o)) + pixels(c.intersected(o)) <= pixels(was.intersected(o));
               });
    };
    // The search moves the pair's bounding box over a grid one title height apart. The distance is
    // compared before freeAt, which has to go through all the other windows.
    const QRect both = pair.anchor.united(pair.companion);
    std::optional<QPoint> best;
    auto distance = [](QPoint p) { return qint64(p.x()) * p.x() + qint64(p.y()) * p.y(); };
    const int step = std::max(title, 1);
    for (int y = area.top(); y + both.height() <= area.bottom() + 1; y += step)
        for (int x = area.left(); x + both.width() <= area.right() + 1; x += step) {
            const QPoint by(x - both.left(), y - both.top());
            if ((!best || distance(by) < distance(*best)) && freeAt(by))
                best = by;
        }
    // The grid may step past the pair's present place, so that is tried by itself; at distance 0
    // it beats any other.
    if (freeAt({0, 0}))
        best = QPoint(0, 0);
    if (!best)
        return std::nullopt;
    return Shared{pair.anchor.translated(*best), pair.companion.translated(*best)};
}

} // namespace

std::optional<Shared> shareArea(const Sizing& anchor, const Sizing& companion, const QList<QRect>& others,
                                const QRect& area, int title)
{
    std::optional<Shared> across = sideBySide(anchor, companion, area);
    if (across)
        across = freePlace(*across, anchor.frame, others, area, title);
    // Turned back before freePlace, because title bars lie along the top in real coordinates and
    // would be tested on the wrong side in swapped ones.
    std::optional<Shared> down = sideBySide(transposed(anchor), transposed(companion), transposed(area));
    if (down)
        down = freePlace(Shared{transposed(down->anchor), transposed(down->companion)}, anchor.frame, others,
                         area, title);
    // With just one layout possible that one is taken; with neither, the result is empty.
    if (!across || !down)
        return across ? across : down;
    // The companion whole first, then the least lost.
    auto whole = [&](const Shared& s) { return s.companion.size() == companion.frame.size(); };
    // A layout that keeps the companion's size wins even if the window itself loses more by it.
    if (whole(*across) != whole(*down))
        return whole(*across) ? across : down;
    auto lost = [&](const Shared& s) {
        return pixels(anchor.frame) - pixels(s.anchor) + pixels(companion.frame) - pixels(s.companion);
    };
    // On equal loss the side by side layout is kept.
    return lost(*down) < lost(*across) ? down : across;
}

void keepInside(QMdiArea& mdi, QMdiSubWindow& frame)
{
    const QRect area = mdi.viewport()->rect();
    if (area.width() < 100 || area.height() < 100)
        return; // not laid out yet: nothing to fit into
    frame.setGeometry(fitInside(frame.geometry(), area, frame.minimumSizeHint(), isResizable(frame)));
}

void placeFrame(QMdiArea& mdi, QMdiSubWindow& frame, QMdiSubWindow* anchor, QMdiSubWindow* last,
                bool hasPlace, const QList<QMdiSubWindow*>& companions)
{
    // A window that cannot grow offers no maximize button.
    if (const Qt::WindowFlags f = frame.windowFlags();
        !isResizable(frame) &&
        (!f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(Qt::WindowMaximizeButtonHint)))
        frame.setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The viewport is what the child windows are positioned in. While it is too small to be laid
    // out, the window keeps its geometry, but the button change above has already been made.
    const QRect area = mdi.viewport()->rect();
    if (area.width() < 100 || area.height() < 100)
        return;
    const int title = titleBarHeight(frame);
    // Only a candidate so far: the steps below change g, and the frame itself moves once it is
    // settled.
    QRect g = fitInside(frame.geometry(), area, frame.minimumSizeHint(), isResizable(frame));

    // A companion goes beside its window when it would cover it or has no
    // place of its own (a cascade would put it over its window).
    const bool isCompanion = isShown(anchor) && anchor != &frame;
    auto besideAnchor = [&]() -> QRect {
        // Both windows are left out of the obstacles, as either may move. Beware the side effect:
        // when they have to share the area, this also resizes or moves the anchor.
        const QList<QRect> others = shownFrames(mdi, {&frame, anchor});
        QRect spot = beside(g, anchor->geometry(), others, area, title);
        if (spot.isNull() || spot.intersects(anchor->geometry())) {
            if (const auto shared = shareArea(sizing(*anchor), sizing(frame, g), others, area, title)) {
                anchor->setGeometry(shared->anchor);
                spot = shared->companion;
            }
        }
        // If sharing failed as well, the spot from beside() stands even though it overlaps the
        // anchor; it is null when the frame is larger than the area.
        return spot;
    };
    QRect nextTo;
    // A companion with a stored place keeps it as long as it stays clear of its window.
    if (isCompanion && (!hasPlace || g.intersects(anchor->geometry())))
        nextTo = besideAnchor();
    if (!nextTo.isNull()) {
        g = nextTo;
    } else {
        // Every window of a new settings file stands at the top left: one
        // whose title bar would lie over another's cascades instead.
        const QList<QRect> others = shownFrames(mdi, {&frame});
        if (!hasPlace || titleBarsMeet(g, others, title)) {
            QPoint from = area.topLeft();
            // Cascading continues one title height down and right of the last window, or starts at
            // the top left when no other window shows. With a title of 30 and a last window at
            // (60, 60) the first try is (90, 90).
            if (isShown(last) && last != &frame && !others.isEmpty())
                from = last->pos() + QPoint(title, title);
            g.moveTopLeft(cascade(g, others, area, from, title, title));
            // Cascading from its window may put a companion over it.
            if (isCompanion && g.intersects(anchor->geometry()))
                if (const QRect spot = besideAnchor(); !spot.isNull())
                    g = spot;
        }
    }
    // Set before the companions are handled, since they are arranged around this final place.
    frame.setGeometry(g);

    // A companion opened first (the preview, by its editor) moves beside it.
    for (QMdiSubWindow* companion : companions) {
        // g is read anew on each turn: sharing with one companion may change it, and the next has
        // to be tested against the new place.
        if (!isShown(companion) || !companion->geometry().intersects(g))
            continue;
        QRect spot = beside(companion->geometry(), g, shownFrames(mdi, {&frame, companion}), area, title);
        if (spot.isNull() || spot.intersects(g)) {
            // Here the new window has the anchor's part, so it shrinks before the companion that
            // was already open.
            if (const auto shared = shareArea(sizing(frame, g), sizing(*companion),
                                              shownFrames(mdi, {&frame, companion}), area, title)) {
                g = shared->anchor;
                frame.setGeometry(g);
                spot = shared->companion;
            }
        }
        // Null means the companion is larger than the area and no shared layout was found; it then
        // stays where it is.
        if (!spot.isNull())
            companion->setGeometry(spot);
    }
}

} // namespace gvt::placement
