#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QStatusBar;

namespace gvt {

// The progress window of long runs: a caption label, a bar from 0 to 100 and
// a status bar with two panels (the file being worked on, a running count).
// It has no behaviour of its own; the runs set its texts and values.
class ProgressWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    void setCaptionText(const QString& text);
    // Values outside 0-100 are held at the nearer end.
    void setValue(int value);
    // Panel 1 or 2; other numbers are ignored.
    void setPanelText(int panel, const QString& text);

    QSize sizeHint() const override;

  private:
    QLabel* m_caption;
    QProgressBar* m_bar;
    QStatusBar* m_status;
    QLabel* m_panel1;
    QLabel* m_panel2;
};

} // namespace gvt
