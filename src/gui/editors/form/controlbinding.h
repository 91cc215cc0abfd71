#pragma once

#include <vector>

namespace gvt {

class Outcome;
class WorkingRecord;

// One control of an editor bound to one field of its kind's record: the
// display routine shows the field in the control, the save routine copies
// the control back into the record just read.
//
// A binding remembers what it showed. The save encodes the control only
// when the person changed it since: every other field keeps the bytes the
// file holds (NUL padding, what follows a terminator, values no list
// names), so a save with nothing changed stores the row as it was read.
class ControlBinding {
  public:
    virtual ~ControlBinding() = default;
    virtual void show(const WorkingRecord& record) = 0;
    // Whether the control shows other than it showed.
    virtual bool changed() const = 0;
    // The save: the control into the record when changed, else nothing. A
    // typed value that does not fit throws RuntimeError.
    void store(WorkingRecord& record, Outcome& outcome)
    {
        if (changed())
            storeShown(record, outcome);
    }
    // The control into the record as it shows, changed or not (the shown
    // record copied over another).
    virtual void storeShown(WorkingRecord& record, Outcome& outcome) = 0;
    // The fields whose stored bytes the control shows and saves; none for a
    // control that is shown only.
    virtual std::vector<int> savedFields() const { return {}; }
};

} // namespace gvt
