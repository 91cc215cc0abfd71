#pragma once

#include <string>
#include <string_view>

namespace gvt {

class WorkingRecord;

// What a sequential editor's window offers its record logic. Controls are
// known by the fields they show; the window converts text through the code
// page at its own boundary. The controls hold the only copy of the user's
// edits.
class SequentialView {
  public:
    virtual ~SequentialView() = default;

    // Whether the person typed into the shown record since it was shown. A
    // save without is only the record laid out anew, which undo folds into
    // the next change.
    virtual bool hasTypedChanges() const { return true; }

    // The display routine: every field into its control, stored values shown
    // whole whatever a box's typing limit.
    virtual void showRecord(const WorkingRecord& record) = 0;
    // The save step's copy of the edited controls into the record just read.
    // A typed value that does not fit throws RuntimeError; nothing is written then.
    virtual void copyToRecord(WorkingRecord& record) = 0;
    // The bytes of the control showing that field; empty when none shows it.
    virtual std::string fieldText(std::string_view field) const = 0;
    // The bytes typed into the goto box; empty for an editor without one.
    virtual std::string gotoText() const = 0;
};

} // namespace gvt
