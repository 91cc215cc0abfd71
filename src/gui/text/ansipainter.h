#pragma once

#include <QFont>
#include <QSize>

class QImage;
class QPainter;

namespace gvt {

class AnsiScreen;

// Draws an ANSI screen's cells: each glyph of code page 437 in its cell, in
// the cell's colours, on the black screen.
class AnsiPainter {
  public:
    AnsiPainter();

    const QFont& font() const { return m_font; }
    // The size of one cell: the letter "M" of the terminal font.
    QSize cellSize() const { return m_cell; }
    // Paints rows [0, rows) of the screen at the painter's origin; the
    // cursor's cell inverted when `cursor` is set.
    void paint(QPainter& painter, const AnsiScreen& screen, int rows, bool cursor) const;
    // The picture of the screen's 25 rows, or of every row it holds when
    // more, as the preview draws it.
    QImage image(const AnsiScreen& screen) const;

  private:
    QFont m_font;
    QSize m_cell;
};

} // namespace gvt
