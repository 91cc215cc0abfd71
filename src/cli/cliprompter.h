#pragma once

#include "core/base/prompter.h"

#include <cstdio>
#include <deque>
#include <string>

namespace gvt::cli {

// Answers for the terminal: messages and questions go to standard error (so
// that standard output holds only what a command prints as its result), questions are
// answered Yes with --yes, asked on the terminal when there is one, and
// answered No otherwise; input boxes take their answers from the options.
class CliPrompter : public Prompter {
  public:
    bool assumeYes = false;
    std::deque<std::string> inputAnswers;

    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title, DefaultButton defaultButton) override;
    std::string input(const std::string& prompt, const std::string& title,
                      const std::string& defaultValue) override;
    void progressOpen(const std::string& caption, const std::string& label) override;
    void progressValue(int value) override;
    void progressPanel(int panel, const std::string& text) override;
    void progressClose() override;

  private:
    bool m_progress = false;
    int m_value = 0;
    std::string m_panels[2];
    void drawProgress();
};

} // namespace gvt::cli
