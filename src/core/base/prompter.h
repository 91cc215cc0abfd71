#pragma once

#include <string>

namespace gvt {

class RuntimeError;

enum class MessageIcon { None, Information, Warning, Critical };

// The button a Yes/No question takes when the person just presses Enter.
enum class DefaultButton { Yes, No };

// The answer of a Yes/No/Cancel question.
enum class Answer3 { Yes, No, Cancel };

// The one way core code talks to a person. All texts are UTF-8.
// The GUI answers with message boxes and the progress window, the command
// line from its options, the tests from a script.
class Prompter {
  public:
    virtual ~Prompter() = default;

    // A message box with an OK button. An empty title means the program's title.
    virtual void message(const std::string& text, MessageIcon icon = MessageIcon::None,
                         const std::string& title = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title = {},
                          DefaultButton defaultButton = DefaultButton::Yes) = 0;
    // A question with Yes, No and Cancel. A prompter that has no Cancel to
    // offer asks Yes/No.
    virtual Answer3 askYesNoCancel(const std::string& text, const std::string& title = {},
                                   DefaultButton defaultButton = DefaultButton::No);
    // An input box; Cancel gives the empty answer.
    virtual std::string input(const std::string& prompt, const std::string& title,
                              const std::string& defaultValue) = 0;

    // The progress window of long runs: caption, label, a bar from 0 to 100 and
    // two status panels.
    virtual void progressOpen(const std::string& caption, const std::string& label) = 0;
    virtual void progressValue(int value) = 0;
    virtual void progressPanel(int panel, const std::string& text) = 0;
    virtual void progressClose() = 0;

    // Let pending window events run.
    virtual void processEvents() {}
};

// Shows the text of a run-time error with an OK button.
void reportRuntimeError(Prompter& prompter, int number);
void reportRuntimeError(Prompter& prompter, const RuntimeError& error);

// Runs a guarded routine: a RuntimeError is reported and the routine ends.
// Returns false when it was stopped by an error.
template <class F> bool guarded(Prompter& prompter, F&& routine);

} // namespace gvt

#include "core/base/runtimeerror.h"

namespace gvt {
template <class F> bool guarded(Prompter& prompter, F&& routine)
{
    try {
        routine();
        return true;
    } catch (const RuntimeError& e) {
        reportRuntimeError(prompter, e);
    } catch (const std::bad_alloc&) {
        reportRuntimeError(prompter, rterr::OutOfMemory);
    }
    return false;
}
} // namespace gvt
