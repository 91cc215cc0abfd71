#pragma once

#include "core/rooms/mapgrid.h"

#include <QImage>
#include <QWidget>

namespace gvt {

// Shows the map picture drawn by the core, pixel for pixel, with the hover
// label of the cell under the pointer, and tells which cell was clicked.
class MapCanvas : public QWidget {
    Q_OBJECT
  public:
    explicit MapCanvas(QWidget* parent = nullptr);

    // Draws the grid again (after a build, or cells hidden or shown).
    void showGrid(const MapGrid& grid);
    const QImage& image() const { return m_image; }
    // The grid shown, or null before the first build.
    const MapGrid* grid() const { return m_grid; }

    QSize sizeHint() const override;

  signals:
    void cellPressed(int cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int cellAt(QPoint p) const;

    const MapGrid* m_grid = nullptr;
    QImage m_image;
};

} // namespace gvt
