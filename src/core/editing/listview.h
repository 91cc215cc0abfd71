#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

class WorkingRecord;

// One entry of a list editor's list: the record's number as the entry's
// data, and what its text shows.
struct ListEntry {
    std::int32_t number = 0;
    std::int64_t shownNumber = 0; // the number as the text shows it
    std::string name;             // stored bytes up to the first NUL
    // The record's key 0 bytes: its identity (RecordIdentity), and for a
    // kind found by a text key (users by account) what finds the record
    // whatever its name holds. Empty for an entry made from a number alone.
    std::string key;
};

// What a list editor's window offers its record logic. The window converts
// text through the code page at its own boundary; the controls hold the only
// copy of the user's edits.
class ListView {
  public:
    virtual ~ListView() = default;

    // Whether the person typed into the shown record since it was shown. A
    // save without is only the record laid out anew, which undo folds into
    // the next change.
    virtual bool hasTypedChanges() const { return true; }

    virtual void setEntries(const std::vector<ListEntry>& entries) = 0;
    // One entry's text changed (its record was renamed).
    virtual void entryChanged(int /*index*/, const ListEntry& /*entry*/) {}
    // The selected entry, -1 for none.
    virtual int selectedIndex() const = 0;
    // Moves the selection without running the list click.
    virtual void setSelectedIndex(int index) = 0;
    virtual bool jumpToLast() const = 0;
    // The display routine: every field into its control.
    virtual void showRecord(const WorkingRecord& record) = 0;
    // The save routine's copy of the controls into the record just read. A
    // typed value that does not fit throws RuntimeError; nothing is written then.
    virtual void copyToRecord(WorkingRecord& record) = 0;
    // Every control as it shows, changed or not, into another record (the
    // shown record copied over it). By default the save's copy.
    virtual void copyShownToRecord(WorkingRecord& record) { copyToRecord(record); }
};

} // namespace gvt
