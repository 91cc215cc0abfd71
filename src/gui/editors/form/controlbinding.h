#pragma once

namespace gvt {

class Prompter;
class WorkingRecord;

// One control of an editor bound to one field of its kind's record: the
// display routine shows the field in the control, the save routine copies
// the control back into the record just read.
class ControlBinding {
  public:
    virtual ~ControlBinding() = default;
    virtual void show(const WorkingRecord& record) = 0;
    // A typed value that does not fit throws RuntimeError.
    virtual void store(WorkingRecord& record, Prompter& prompter) = 0;
};

} // namespace gvt
