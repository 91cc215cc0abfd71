/*
 * Groups writes on several files by opening a batch on each and, with OneStep, one run on the
 * write path around them all. take() collects the files, commit() closes their batches in that
 * order, and rollback(), which the destructor also calls, drops whatever is still in m_files. Both
 * empty that list, so a later call finds nothing left to undo.
 */
#include "core/game/writetransaction.h"

#include "core/game/datfile.h"
#include "core/game/recordchange.h"
#include "core/game/writepath.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <algorithm>
#include <utility>

namespace gvt {

WriteTransaction::WriteTransaction(WritePath& writes, Notices notices) : m_writes(writes), m_notices(notices) {}

WriteTransaction::WriteTransaction(WritePath& writes, DatFile& file, Notices notices)
    : WriteTransaction(writes, notices)
{
    take(file);
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

int WriteTransaction::take(DatFile& file)
{
    if (std::find(m_files.begin(), m_files.end(), &file) != m_files.end())
        return status::Ok;
    if (const int st = m_writes.recordManager().beginBatch(file.pos); st != status::Ok) {
        if (m_beginStatus == status::Ok) {
            m_beginStatus = st;
            m_refused = &file;
        }
        return st;
    }
    m_files.push_back(&file);
    // The run opens with the first file taken, so a transaction that got none leaves the write
    // path alone.
    if (!m_runOpen && m_notices == Notices::OneStep) {
        m_writes.beginRun();
        m_runOpen = true;
    }
    return status::Ok;
}

std::string WriteTransaction::beginFailure() const
{
    return m_refused ? m_refused->path + ": " + statusText(m_beginStatus) : std::string();
}

int WriteTransaction::commit()
{
    RecordManager& rm = m_writes.recordManager();
    const std::vector<DatFile*> files = std::exchange(m_files, {});
    if (files.empty())
        return m_beginStatus;
    int worst = status::Ok;
    std::size_t kept = 0; // the files committed, from the front
    for (DatFile* file : files) {
        // With three files where the second commit fails, kept is 1 and the second and third are
        // rolled back.
        if (worst == status::Ok && (worst = rm.commitBatch(file->pos)) == status::Ok)
            ++kept;
        else
            rm.rollbackBatch(file->pos); // nothing left to drop where the commit failed
    }
    // A run closed as not kept sends no notices, which is why the loop below sends its own.
    endRun(worst == status::Ok);
    if (worst != status::Ok) {
        // The files committed before the failure did change: whoever shows
        // them reads them again.
        for (std::size_t i = 0; i < kept; ++i) {
            RecordChange many;
            many.file = files[i]->id();
            many.kind = ChangeKind::Many;
            m_writes.notifier().notify(many);
        }
    }
    return worst;
}

void WriteTransaction::rollback()
{
    for (DatFile* file : m_files)
        m_writes.recordManager().rollbackBatch(file->pos);
    m_files.clear();
    endRun(false);
}

void WriteTransaction::endRun(bool kept)
{
    // The flag is cleared first, so the run is ended once however often this is called.
    if (std::exchange(m_runOpen, false))
        m_writes.endRun(kept);
}

} // namespace gvt
