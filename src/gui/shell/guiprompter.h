#pragma once

#include "core/base/prompter.h"

#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace gvt {

class ProgressWindow;

// The Prompter of the window program: message boxes, input boxes and the
// progress window, which opens as a child window of the main window once a
// host is set (a window of its own before that).
class GuiPrompter : public Prompter {
  public:
    GuiPrompter() = default;

    // The main window's child window area; message boxes are centred on its window.
    void setHost(QMdiArea* area);

    void message(const std::string& text, MessageIcon icon = MessageIcon::None,
                 const std::string& title = {}) override;
    bool askYesNo(const std::string& text, const std::string& title = {},
                  DefaultButton defaultButton = DefaultButton::Yes) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultValue) override;

    void progressOpen(const std::string& caption, const std::string& label) override;
    void progressValue(int value) override;
    void progressPanel(int panel, const std::string& text) override;
    void progressClose() override;

    void processEvents() override;

    // The open progress window, or null.
    ProgressWindow* progressWindow() const;

  private:
    QWidget* dialogParent() const;

    QPointer<QMdiArea> m_host;
    QPointer<ProgressWindow> m_progress;
    QPointer<QMdiSubWindow> m_progressFrame;
};

} // namespace gvt
