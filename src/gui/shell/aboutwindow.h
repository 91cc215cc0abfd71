#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace gvt {

// The credits: the program's name and version over a slowly scrolling text.
class AboutWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const QStringList& credits() const { return m_lines; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void step();
    QRect scrollArea() const;

    QStringList m_lines;
    QTimer m_timer;
    int m_offset = 0;
};

} // namespace gvt
