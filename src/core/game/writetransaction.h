#pragma once

#include <string>
#include <vector>

namespace gvt {

class DatFile;
class WritePath;

// Writes that land together. Every write the write path makes on a file the
// transaction has taken, between taking it and commit(), reaches the file at
// the commit, or none does.
//
// - take(file) starts the file's transaction. It waits a bounded time for a
//   file another program holds; a refusal leaves what was taken before as it
//   was and is for the caller to act on (usually: give up, nothing written).
// - commit() keeps the writes, file by file in the order they were taken. If
//   a file's commit fails, its writes and those of every file after it are
//   dropped, and commit() says why.
// - rollback(), and the object going without a commit (an early return, a
//   run-time error), drop every write not committed. A caller that wants the
//   writes made before a run-time error kept commits them itself.
//
// Notices: with OneStep the writes are one undo step and each file written
// gets one Many notice at the commit (a bulk run); with EachWrite every write
// is announced and journalled as it is made (an undo of one record).
class WriteTransaction {
  public:
    enum class Notices { OneStep, EachWrite };

    explicit WriteTransaction(WritePath& writes, Notices notices = Notices::OneStep);
    // Takes `file` at once: began() says whether it could.
    WriteTransaction(WritePath& writes, DatFile& file, Notices notices = Notices::OneStep);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // The record manager's status: Ok, or why the file's transaction could
    // not start. Taking a file twice is taking it once.
    int take(DatFile& file);

    // Every file asked for was taken.
    bool began() const { return m_beginStatus == 0; }
    int beginStatus() const { return m_beginStatus; }
    // The file that refused and why: "<path>: <status text>".
    std::string beginFailure() const;

    // Ok, or the first failing file's status; the begin status when a take
    // failed and nothing was taken. Ends the transaction.
    int commit();
    // Drops what was written. Ends the transaction.
    void rollback();

  private:
    void endRun(bool kept);

    WritePath& m_writes;
    Notices m_notices;
    std::vector<DatFile*> m_files;
    const DatFile* m_refused = nullptr;
    int m_beginStatus = 0;
    bool m_runOpen = false;
};

} // namespace gvt
