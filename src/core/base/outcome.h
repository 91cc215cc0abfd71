#pragma once

#include "core/base/prompter.h"

#include <string>
#include <utility>
#include <vector>

namespace gvt {

class RuntimeError;

// One thing a step found to tell the person: a warning, or a failure with the
// status that caused it (a record manager status, a run-time error number, or
// the SQLite code of the ability table, which is no record manager file).
struct Report {
    int status = 0;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool failure = false;

    bool operator==(const Report&) const = default;
};

// How errors travel above the storage layer. Storage calls give status
// integers; everything above them that can fail or warn fills an Outcome, in
// the order things happened, and talks to nobody. The entry point that
// started the step (a session call made by a window, a command of the command
// line, the opening of a game) shows it through the Prompter, once. So an
// Outcome in hand is always the holder's to report: nothing in it has been
// shown yet.
class [[nodiscard]] Outcome {
  public:
    Outcome() = default;

    // A message that is no failure, shown with a warning sign by default
    // ("Incorrect Date format!").
    void warn(std::string text, MessageIcon icon = MessageIcon::Warning);
    // A failure, shown without a sign as the record manager's messages are
    // unless another is given.
    void fail(int status, std::string text, MessageIcon icon = MessageIcon::None);
    // A run-time error: its number and its whole text.
    void fail(const RuntimeError& error);
    // Everything another outcome holds, after what this one holds.
    void append(Outcome&& other);

    bool ok() const;
    bool empty() const { return m_reports.empty(); }
    // The status of the first failure; 0 when there is none.
    int status() const;
    const std::vector<Report>& reports() const { return m_reports; }

    // Each report as a message box, in order. The entry point's one call.
    void showTo(Prompter& prompter) const;

  private:
    std::vector<Report> m_reports;
};

// A value and the outcome of making it. The value is always there, as the
// step left it (an empty name, a stored 0); whether it may be used is the
// outcome's to say.
template <class T> struct [[nodiscard]] Result {
    Result() = default;
    // A value made without anything to tell.
    Result(T made) : value(std::move(made)) {}

    T value{};
    Outcome outcome;

    bool ok() const { return outcome.ok(); }
    // The value, after adding what was found on the way to `into`.
    T take(Outcome& into) &&
    {
        into.append(std::move(outcome));
        return std::move(value);
    }
};

} // namespace gvt
