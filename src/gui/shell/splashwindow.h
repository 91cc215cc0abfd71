#pragma once

#include <QWidget>

namespace gvt {

// The window shown while the game files open: the program's name, its
// version and "Loading ...". It takes no input.
class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gvt
