#pragma once

#include <QMdiSubWindow>

namespace gvt {

// The frame of one child window of the main window. It tells when its window
// has closed (with where it stood and whether it was minimized then), and
// closes itself when its widget is closed from inside.
class ChildFrame : public QMdiSubWindow {
    Q_OBJECT
  public:
    ChildFrame(const QString& formName, QWidget* widget, QWidget* parent = nullptr);

    const QString& formName() const { return m_formName; }
    // From the close request on (also while the window may still refuse it).
    bool isClosing() const { return m_closing || m_done; }

  signals:
    // The window has accepted the close; `geometry` is where it stood.
    void closed(gvt::ChildFrame* frame, QRect geometry, bool minimized);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString m_formName;
    QWidget* m_content;
    bool m_closing = false;
    bool m_done = false;
};

} // namespace gvt
