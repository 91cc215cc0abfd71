#pragma once

#include "core/base/prompter.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gvt {

// A Prompter that answers from a queue and keeps a record of everything it
// was shown, for tests and for the command line.
//
// Questions and input boxes take the next queued answer; with the queue empty
// they get the default answer (No and the empty text unless set otherwise).
// An answer of the wrong kind at the head of the queue means the script and
// the code under test disagree: that throws std::logic_error.
class ScriptedPrompter : public Prompter {
  public:
    enum class Kind { Message, Question, Input, ProgressOpen, ProgressClose };

    struct Shown {
        Kind kind = Kind::Message;
        std::string text;  // message, question or input prompt; progress label
        std::string title; // as passed (empty: the program's title); progress caption
        MessageIcon icon = MessageIcon::None;
        std::string answer;       // "Yes"/"No" for a question, the text given for an input
        std::string defaultValue; // an input box's default
        DefaultButton defaultButton = DefaultButton::Yes; // a question's
    };

    struct Progress {
        bool open = false;
        int openCount = 0;
        int closeCount = 0;
        std::string caption;
        std::string label;
        int value = 0;      // the last value set
        int valueCalls = 0; // how many times a value was set
        // Status panel texts by the number the caller gives (the panels are
        // numbered 1 and 2 in the windows).
        std::map<int, std::string> panels;
    };

    void answerYes();
    void answerNo();
    // For a Yes/No/Cancel question.
    void answerCancel();
    // The answer of the next input box; the empty text stands for Cancel.
    void answerInput(std::string text);
    void setDefaultYesNo(bool yes) { m_defaultYes = yes; }
    void setDefaultInput(std::string text) { m_defaultInput = std::move(text); }
    // Answers queued and not yet taken.
    std::size_t pendingAnswers() const { return m_answers.size(); }
    void clearAnswers() { m_answers.clear(); }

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
    void processEvents() override { ++processEventsCount; }

    // The texts shown of one kind, in order.
    std::vector<std::string> texts(Kind kind) const;
    // The texts of the message boxes, in order.
    std::vector<std::string> messages() const { return texts(Kind::Message); }
    // Forgets what was shown and the progress state; queued answers stay.
    void clear();

    std::vector<Shown> shown;
    Progress progress;
    int processEventsCount = 0;

  private:
    struct Answer {
        enum class Kind { Yes, No, Cancel, Input } kind;
        std::string text;
    };
    std::deque<Answer> m_answers;
    bool m_defaultYes = false;
    std::string m_defaultInput;
};

} // namespace gvt
