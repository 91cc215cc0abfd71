#pragma once

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

namespace gvt {

class Game;
class Navigator;
class Prompter;

// What a window asks of the program's shell: the open game, its jumps, the
// person, the other windows by their form names, and the long-run switch.
// The main window is the one host; windows know it only through this.
class WindowHost {
  public:
    // The open game (the settings may name another one by now).
    virtual Game& game() = 0;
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
    // Makes the open window of that form the active one, as a click on its
    // frame does (a minimized one stays minimized); false when none is open.
    virtual bool makeActive(const QString& formName) = 0;
    // Closes, in a fixed order, every open window but that form's ("none"
    // closes them all). False when one of them refused to close.
    virtual bool UnloadAllExcept(const QString& formName) = 0;
    // Off while a long run works through the game files, so that no click
    // starts another run or edit in the middle of it; on again after.
    virtual void enableWindows(bool enabled) = 0;
    // The area the child windows open in (to measure or fit a window into).
    virtual QMdiArea& workArea() = 0;
    // The steps after new settings are chosen: every window but `keep`
    // closed; once they all are, `apply`, `keep` closed too, and the game
    // files opened again. False, with nothing applied and the old game left
    // open, when a window refused to close.
    virtual bool reopenGame(const std::function<void()>& apply, const QString& keep) = 0;

  protected:
    ~WindowHost() = default;
};

// Makes the widget of a child window; the shell places it in a child window
// frame. The widget's objectName is set to the form name when empty.
using WindowFactory = std::function<QWidget*(Game&, WindowHost&)>;

// The shell as each subsystem sees it at start-up, when it makes its windows
// and menu commands known.
class WindowRegistry : public WindowHost {
  public:
    // Makes `formName` openable. A form of the menu gets its menu entry
    // enabled; empty keys take the menu's position keys for that form.
    virtual void registerWindow(const QString& formName, WindowFactory factory, QString topKey = {},
                                QString leftKey = {}, QString widthKey = {}, QString heightKey = {}) = 0;
    // Runs `command` when the menu entry `menuName` is chosen, and enables it.
    virtual void registerCommand(const QString& menuName, std::function<void()> command) = 0;

  protected:
    ~WindowRegistry() = default;
};

} // namespace gvt
