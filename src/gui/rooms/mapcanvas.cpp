/*
 * Shows a map picture and turns mouse positions into cells. showGrid() renders the grid into an
 * image that painting copies out, while clicks and tooltips go back to the grid itself. It keeps
 * only a pointer, so the grid must outlive its use here.
 */
#include "gui/rooms/mapcanvas.h"

#include "core/rooms/mappicture.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cstring>

namespace gvt {

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapCanvas"));
    setMouseTracking(true);
    // Qt won't clear the background first, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(mapgeo::Width, mapgeo::height(false));
}

void MapCanvas::showGrid(const MapGrid& grid)
{
    m_grid = &grid;
    const MapPicture picture = drawMap(grid);
    m_image = QImage(picture.width, picture.height, QImage::Format_RGB888);
    // Copied row by row because QImage pads its lines to four bytes: a 5 pixel row is 15 bytes in
    // the picture but 16 in the image.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(m_image.scanLine(y),
                    picture.rgb.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 3,
                    static_cast<std::size_t>(picture.width) * 3);
    setFixedSize(picture.width, picture.height);
    update();
}

QSize MapCanvas::sizeHint() const
{
    return m_image.isNull() ? QSize(mapgeo::Width, mapgeo::height(false)) : m_image.size();
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, m_image);
}

int MapCanvas::cellAt(QPoint p) const
{
    // The -1 also shields callers, which touch the grid only for cells from 0 up.
    if (!m_grid)
        return -1;
    return mapgeo::cellAt(p.x(), p.y(), m_grid->options().smallMap);
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    const int cell = cellAt(event->position().toPoint());
    if (cell >= 0 && m_grid->cell(cell).visible)
        emit cellPressed(cell, event->button(), event->modifiers());
    QWidget::mousePressEvent(event);
}

bool MapCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = cellAt(help->pos());
        const std::string label =
            cell >= 0 && m_grid->cell(cell).visible ? m_grid->cell(cell).label : std::string();
        if (label.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(label), this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace gvt
