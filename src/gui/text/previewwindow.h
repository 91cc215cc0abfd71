#pragma once

#include "gui/text/ansipainter.h"

#include <QTimer>
#include <QWidget>

#include <functional>

#include <string_view>

namespace gvt {

class AnsiScreen;

// "Preview Window": the game's terminal screen, 80 by 25 cells, drawn from
// the program's one ANSI screen. Typing feeds the renderer, the arrow keys
// and a click move the cursor, which blinks every half second.
class PreviewWindow : public QWidget {
    Q_OBJECT
  public:
    PreviewWindow(AnsiScreen& screen, QWidget* parent = nullptr);

    // Clears the screen and draws the text.
    void render(std::string_view text);
    AnsiScreen& screen() { return m_screen; }
    const AnsiPainter& painter() const { return m_painter; }
    bool cursorShown() const { return m_cursor; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void changeScreen(const std::function<void()>& change);
    void ringBells();

    AnsiScreen& m_screen;
    AnsiPainter m_painter;
    QTimer m_blink;
    bool m_cursor = false;
};

} // namespace gvt
