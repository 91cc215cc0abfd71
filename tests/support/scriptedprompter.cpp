/*
 * Plays the user's side of a dialog from a script: the answer methods append to one queue, and
 * each question or input box takes the entry at its head, or a preset default when the queue is
 * empty. Every message, question, input box and progress open or close is then appended to
 * `shown`, so that list keeps the order of the calls. Yes/No, Cancel and input answers share the
 * queue, so they must be queued in the order the code under test will ask for them.
 */
#include "support/scriptedprompter.h"

#include <stdexcept>
#include <utility>

namespace gvt {

void ScriptedPrompter::answerYes()
{
    m_answers.push_back({Answer::Kind::Yes, {}});
}

void ScriptedPrompter::answerNo()
{
    m_answers.push_back({Answer::Kind::No, {}});
}

void ScriptedPrompter::answerCancel()
{
    m_answers.push_back({Answer::Kind::Cancel, {}});
}

void ScriptedPrompter::answerInput(std::string text)
{
    m_answers.push_back({Answer::Kind::Input, std::move(text)});
}

void ScriptedPrompter::message(const std::string& text, MessageIcon icon, const std::string& title)
{
    shown.push_back({Kind::Message, text, title, icon, {}, {}});
}

// `defaultButton` is only recorded; with an empty queue the answer comes from `m_defaultYes`. A
// mismatch throws before the pop and before the record, so the offending answer stays queued and
// `shown` gains no entry.
bool ScriptedPrompter::askYesNo(const std::string& text, const std::string& title,
                                DefaultButton defaultButton)
{
    bool yes = m_defaultYes;
    if (!m_answers.empty()) {
        const Answer& next = m_answers.front();
        if (next.kind == Answer::Kind::Input)
            throw std::logic_error("ScriptedPrompter: an input answer is queued, but a Yes/No question was "
                                   "asked: " +
                                   text);
        if (next.kind == Answer::Kind::Cancel)
            throw std::logic_error("ScriptedPrompter: Cancel is queued, but a Yes/No question was asked: " +
                                   text);
        // `next` refers into the queue, so its kind has to be read before the pop destroys it.
        yes = next.kind == Answer::Kind::Yes;
        m_answers.pop_front();
    }
    shown.push_back({Kind::Question, text, title, MessageIcon::None, yes ? "Yes" : "No", {}, defaultButton});
    return yes;
}

Answer3 ScriptedPrompter::askYesNoCancel(const std::string& text, const std::string& title,
                                         DefaultButton defaultButton)
{
    Answer3 answer = m_defaultYes ? Answer3::Yes : Answer3::No;
    if (!m_answers.empty()) {
        const Answer& next = m_answers.front();
        if (next.kind == Answer::Kind::Input)
            throw std::logic_error(
                "ScriptedPrompter: an input answer is queued, but a Yes/No/Cancel question was asked: " +
                text);
        // Input was ruled out above, so the last branch can only be Cancel. The default is Yes or
        // No, which means Cancel is returned only when it was queued.
        answer = next.kind == Answer::Kind::Yes  ? Answer3::Yes
                 : next.kind == Answer::Kind::No ? Answer3::No
                                                 : Answer3::Cancel;
        m_answers.pop_front();
    }
    const char* said = answer == Answer3::Yes ? "Yes" : answer == Answer3::No ? "No" : "Cancel";
    shown.push_back({Kind::Question, text, title, MessageIcon::None, said, {}, defaultButton});
    return answer;
}

// `defaultValue` is recorded but not returned: with an empty queue the caller gets
// `m_defaultInput`, even if the box offered "abc".
std::string ScriptedPrompter::input(const std::string& prompt, const std::string& title,
                                    const std::string& defaultValue)
{
    std::string answer = m_defaultInput;
    if (!m_answers.empty()) {
        if (m_answers.front().kind != Answer::Kind::Input)
            throw std::logic_error(
                "ScriptedPrompter: a Yes/No answer is queued, but an input box was shown: " + prompt);
        answer = std::move(m_answers.front().text);
        m_answers.pop_front();
    }
    shown.push_back({Kind::Input, prompt, title, MessageIcon::None, answer, defaultValue});
    return answer;
}

// The value restarts at 0, but panels, `valueCalls` and the open and close counts carry over from
// an earlier progress window until clear().
void ScriptedPrompter::progressOpen(const std::string& caption, const std::string& label)
{
    progress.open = true;
    ++progress.openCount;
    progress.caption = caption;
    progress.label = label;
    progress.value = 0;
    shown.push_back({Kind::ProgressOpen, label, caption, MessageIcon::None, {}, {}});
}

// Leaves no entry in `shown`; only the last value and the number of calls are kept.
void ScriptedPrompter::progressValue(int value)
{
    progress.value = value;
    ++progress.valueCalls;
}

void ScriptedPrompter::progressPanel(int panel, const std::string& text)
{
    progress.panels[panel] = text;
}

void ScriptedPrompter::progressClose()
{
    progress.open = false;
    ++progress.closeCount;
    // Caption and label are those of the latest progressOpen(), as closing leaves them in place.
    shown.push_back({Kind::ProgressClose, progress.label, progress.caption, MessageIcon::None, {}, {}});
}

std::vector<std::string> ScriptedPrompter::texts(Kind kind) const
{
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.kind == kind)
            out.push_back(s.text);
    return out;
}

// The default answers survive too, as only the recorded state is reset.
void ScriptedPrompter::clear()
{
    shown.clear();
    progress = {};
    processEventsCount = 0;
}

} // namespace gvt
