#pragma once

#include "core/base/prompter.h"

#include <QElapsedTimer>
#include <QPointer>

#include <array>
#include <optional>
#include <string>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace gvt {

class ProgressWindow;

// The Prompter of the window program: message boxes, input boxes and the
// progress window, which opens as a child window of the main window once a
// host is set (a window of its own before that).
//
// While the progress window is open, a long run calls for progress and for
// pending events once a record; painting and running the event loop that
// often would make the run many times slower than the same run headless.
// So the values are kept and reach the window, together with the events,
// at most once every kPumpInterval; the last values always show before a
// message box, and a full bar at the next call for events. Outside a
// long run every call runs the pending events (the splash and the main
// window must paint before the game files open).
class GuiPrompter : public Prompter {
  public:
    static constexpr int kPumpInterval = 50; // milliseconds

    GuiPrompter() = default;

    // The main window's child window area; message boxes are centred on its window.
    void setHost(QMdiArea* area);

    void message(const std::string& text, MessageIcon icon = MessageIcon::None,
                 const std::string& title = {}) override;
    bool askYesNo(const std::string& text, const std::string& title = {},
                  DefaultButton defaultButton = DefaultButton::Yes) override;
    Answer3 askYesNoCancel(const std::string& text, const std::string& title = {},
                           DefaultButton defaultButton = DefaultButton::No) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultValue) override;

    void progressOpen(const std::string& caption, const std::string& label) override;
    void progressValue(int value) override;
    void progressPanel(int panel, const std::string& text) override;
    void progressClose() override;

    void processEvents() override;

    // The open progress window, or null.
    ProgressWindow* progressWindow() const;

    // The width a dialog needs for its title bar to show its title whole.
    static int widthForTitle(const QWidget& dialog);

  private:
    QWidget* dialogParent() const;
    // Puts the kept progress values into the window.
    void showProgress();

    QPointer<QMdiArea> m_host;
    QPointer<ProgressWindow> m_progress;
    QPointer<QMdiSubWindow> m_progressFrame;
    QElapsedTimer m_sincePump;
    std::optional<int> m_value;
    std::array<std::optional<std::string>, 2> m_panels;
};

} // namespace gvt
