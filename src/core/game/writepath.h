#pragma once

#include "core/game/changenotifier.h"
#include "core/game/datfile.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gvt {

class RecordManager;
class WriteJournal;

// The one way a game file is written. It makes the record manager's insert,
// update or delete call, then announces what changed and hands the rows
// before and after to the journal (the undo history).
//
// An update outside a run that would leave the stored row as it is (every
// move saves the shown record, changed or not) is not made at all: no call,
// no notice, no journal entry. Inside a run it is made, but neither
// announced nor journalled.
class WritePath {
  public:
    explicit WritePath(RecordManager& rm);

    ChangeNotifier& notifier() { return m_notifier; }
    RecordManager& recordManager() { return m_rm; }
    void setJournal(WriteJournal* journal) { m_journal = journal; }
    WriteJournal* journal() const { return m_journal; }

    // op::Insert, op::Update or op::Delete on the file's position block with
    // its record buffer at full capacity; `key` null means the key area.
    // Returns the record manager's status.
    int write(DatFile& file, int operation, void* key = nullptr, int keyLength = 255);
    // The same with a data buffer of the caller's.
    int write(DatFile& file, int operation, std::uint8_t* data, std::uint32_t dataLength, void* key,
              int keyLength);

    // A run of many writes (a bulk tool, an undo of one; WriteTransaction
    // opens one for its writes): instead of a notice
    // per record, each file written gets one Many notice at the end, and the
    // journal keeps the run as one step. Runs nest; the outermost end counts.
    // `kept` false: the run was rolled back, nothing reached the files.
    void beginRun();
    // The next write only saves a record as an editor shows it, nothing
    // typed: the undo history keeps it with the step that follows.
    void markIncidental() { m_nextIncidental = true; }
    void endRun(bool kept);

    // The game was opened again or closed.
    void clearJournal();

    // The number a notice carries for a row of that file, for the kinds
    // numbered by their key 0 (RecordIdentity).
    static std::optional<std::int32_t> numberOf(FileId file, const std::vector<std::uint8_t>& row);

  private:
    void announce(const RecordChange& change);

    RecordManager& m_rm;
    ChangeNotifier m_notifier;
    WriteJournal* m_journal = nullptr;
    int m_runDepth = 0;
    bool m_nextIncidental = false;
    std::array<bool, FileCount> m_runTouched{};
};

} // namespace gvt
