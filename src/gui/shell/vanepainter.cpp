/*
 * Draws the emblem as vector shapes measured in fractions of one side length, so its proportions
 * hold at any size. paintVane works on a painter its caller has already opened; vaneIcon calls it
 * once for each pixmap size and collects the results in one icon. Later shapes cover earlier ones,
 * so the drawing order matters.
 */
#include "gui/shell/vanepainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace gvt {

void paintVane(QPainter& painter, const QRectF& box)
{
    const double side = std::min(box.width(), box.height());
    // The largest centred square: a box of 200 x 100 gives a side of 100, starting 50 from the
    // box's left.
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QPointF c = r.center();
    const QColor gold(214, 170, 84);
    const QColor dim(120, 96, 52);

    // The matching restore gives the caller its own pen, brush and render hints back, so it can go
    // on drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setPen(QPen(dim, side * 0.02));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(r.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
    painter.setPen(QPen(gold, side * 0.03));
    painter.drawEllipse(r.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));

    // The pole and the cross arms.
    painter.setPen(QPen(gold, side * 0.025, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(c.x(), r.top() + side * 0.14), QPointF(c.x(), r.bottom() - side * 0.14));
    painter.setPen(QPen(dim, side * 0.015, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(r.left() + side * 0.28, c.y() + side * 0.16),
                     QPointF(r.right() - side * 0.28, c.y() + side * 0.16));

    // The arrow, pointing into the wind.
    QPainterPath arrow;
    const double y = c.y() - side * 0.08;
    // The outline runs from the tip at 20% of the side along the upper edge to the tail at 80%,
    // then back along the lower edge, mirrored about y.
    arrow.moveTo(r.left() + side * 0.2, y);
    arrow.lineTo(r.left() + side * 0.34, y - side * 0.07);
    arrow.lineTo(r.left() + side * 0.34, y - side * 0.025);
    arrow.lineTo(r.right() - side * 0.3, y - side * 0.025);
    arrow.lineTo(r.right() - side * 0.2, y - side * 0.1);
    arrow.lineTo(r.right() - side * 0.2, y + side * 0.1);
    arrow.lineTo(r.right() - side * 0.3, y + side * 0.025);
    arrow.lineTo(r.left() + side * 0.34, y + side * 0.025);
    arrow.lineTo(r.left() + side * 0.34, y + side * 0.07);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawPath(arrow);

    // The hub comes last to cover the pole where it passes the centre.
    painter.setBrush(QColor(30, 24, 18));
    painter.setPen(QPen(gold, side * 0.015));
    painter.drawEllipse(c, side * 0.035, side * 0.035);
    painter.restore();
}

QIcon vaneIcon()
{
    QIcon icon;
    // Each size is drawn afresh, not scaled from another, so line widths follow the size and edges
    // stay sharp.
    for (int side : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 16, 24));
        painter.drawEllipse(QRectF(0.5, 0.5, side - 1.0, side - 1.0));
        paintVane(painter, QRectF(0, 0, side, side));
        // Painting has to be finished before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace gvt
