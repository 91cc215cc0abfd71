#pragma once

#include "core/game/datfile.h"

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace gvt {

class WindowHost;

// The one way to open an editor on a record: every jump button, goto box
// and "show the record" step asks it. Each editor tells it once which kind
// it edits and how it shows a record of that number; a kind whose editor is
// not built has no target, and its jump buttons are disabled.
class Navigator {
  public:
    // Shows the record of that number in the opened editor. The number is
    // passed as typed (leading decimal value), so each editor may take its
    // own range.
    using Show = std::function<void(QWidget& editor, double number)>;

    explicit Navigator(WindowHost& main) : m_main(main) {}

    void addTarget(FileId kind, const QString& formName, Show show);
    bool canOpen(FileId kind) const;
    // Opens the kind's editor when it is not open, shows the record and gives
    // the window the focus. False when no editor of that kind exists or it
    // could not be opened.
    bool open(FileId kind, double number);
    // The kind's open editor, or null.
    QWidget* openEditor(FileId kind) const;

  private:
    struct Target {
        QString formName;
        Show show;
    };
    const Target* target(FileId kind) const;

    WindowHost& m_main;
    std::array<Target, FileCount> m_targets{};
};

} // namespace gvt
