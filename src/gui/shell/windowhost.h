#pragma once

#include <QString>

class QWidget;

namespace gvt {

class Navigator;
class Prompter;

// What an editor window asks of the program's shell: its jumps, the person,
// and the other windows by their form names. The main window is the one
// host; editors know it only through this.
class WindowHost {
  public:
    virtual Navigator& navigator() = 0;
    virtual Prompter& prompter() = 0;
    // Opens a registered window as its menu entry does; null when it did not open.
    virtual QWidget* openWindow(const QString& formName) = 0;
    // The open window of that form, or null.
    virtual QWidget* window(const QString& formName) const = 0;
    // Closes it, running its closing steps; false when it was not open or
    // refused to close.
    virtual bool closeWindow(const QString& formName) = 0;
    // Brings the open window of that form forward, restored when it was
    // minimized; false when none is open.
    virtual bool showOpenWindow(const QString& formName) = 0;

  protected:
    ~WindowHost() = default;
};

} // namespace gvt
