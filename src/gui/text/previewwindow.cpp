/*
 * Shows a terminal screen in a widget and lets keys and clicks act on it. The screen is held by
 * reference and must outlive the window. A key or click that alters it goes through changeScreen,
 * which applies the change, sounds a waiting bell and asks for a repaint; paintEvent then draws
 * from the screen's current state.
 */
#include "gui/text/previewwindow.h"

#include "core/text/ansiscreen.h"
#include "gui/editors/form/storedtext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace gvt {

namespace {
constexpr int BlinkMs = 500;
}

PreviewWindow::PreviewWindow(AnsiScreen& screen, QWidget* parent) : QWidget(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Preview Window"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    m_screen.open();
    m_blink.setInterval(BlinkMs);
    // Only the cursor's cell is repainted at each tick; the rest of the window has not changed.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_cursor = !m_cursor;
        const QSize c = m_painter.cellSize();
        update(m_screen.cursorX() * c.width(), m_screen.cursorY() * c.height(), c.width(), c.height());
    });
    m_blink.start();
}

QSize PreviewWindow::sizeHint() const
{
    const QSize c = m_painter.cellSize();
    return {AnsiScreen::Columns * c.width(), AnsiScreen::Rows * c.height()};
}

void PreviewWindow::render(std::string_view text)
{
    // Restarting the timer gives the cursor a full interval in view after new text.
    m_blink.stop();
    m_screen.render(text);
    ringBells();
    m_cursor = true;
    m_blink.start();
    update();
}

void PreviewWindow::ringBells()
{
    // However many bells a text rings, one beep is enough to hear.
    if (m_screen.takeBells() > 0)
        QApplication::beep();
}

void PreviewWindow::changeScreen(const std::function<void()>& change)
{
    change();
    ringBells();
    update();
}

void PreviewWindow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The painter skips unfilled cells, and WA_OpaquePaintEvent means the widget must cover its
    // area itself, so black goes down first.
    p.fillRect(event->rect(), Qt::black);
    // The extra row covers one cut off at the bottom: 410 pixels with cells 16 high give 25 + 1 =
    // 26. paint() stops at the rows the screen holds.
    const int rows = height() / std::max(1, m_painter.cellSize().height()) + 1;
    m_painter.paint(p, m_screen, rows, m_cursor);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        changeScreen([this] { m_screen.moveCursor(-1, 0); });
        return;
    case Qt::Key_Right:
        changeScreen([this] { m_screen.moveCursor(1, 0); });
        return;
    case Qt::Key_Up:
        changeScreen([this] { m_screen.moveCursor(0, -1); });
        return;
    case Qt::Key_Down:
        changeScreen([this] { m_screen.moveCursor(0, 1); });
        return;
    case Qt::Key_Delete:
        changeScreen([this] { m_screen.deleteAtCursor(); });
        return;
    default:
        break;
    }
    // Control keys send their control character (Ctrl+[ is ESC), as a
    // terminal's keyboard does.
    const std::string bytes = storedBytes(event->text());
    // Keys that yield no bytes, such as Shift alone, go to the base class so that a parent may
    // still handle them.
    if (bytes.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    changeScreen([this, &bytes] { m_screen.feed(bytes); });
}

void PreviewWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    changeScreen([this, at] {
        m_screen.placeCursor(at.x() * AnsiScreen::Columns / std::max(1, width()),
                             at.y() * AnsiScreen::Rows / std::max(1, height()));
    });
    setFocus(Qt::MouseFocusReason);
}

} // namespace gvt
