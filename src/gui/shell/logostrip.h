#pragma once

#include <QWidget>

namespace gvt {

// The strip with the program's name in the lower right of the main window's
// empty child area. It takes no input and cannot be moved by the user.
class LogoStrip : public QWidget {
    Q_OBJECT
  public:
    explicit LogoStrip(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace gvt
