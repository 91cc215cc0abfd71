#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace gvt {

// Draws the program's emblem, a weather vane in a ring, fitted into `box`.
void paintVane(QPainter& painter, const QRectF& box);
// The emblem as the program's window icon.
QIcon vaneIcon();

} // namespace gvt
