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
    int worst = status::Ok;
    std::vector<DatFile*> committed;
    for (DatFile* file : m_files) {
        if (worst != status::Ok) {
            rm.rollbackBatch(file->pos);
            continue;
        }
        if (const int st = rm.commitBatch(file->pos); st != status::Ok) {
            worst = st; // the record manager dropped the file's writes
        } else {
            committed.push_back(file);
        }
    }
    const bool nothingTaken = m_files.empty();
    m_files.clear();
    endRun(worst == status::Ok);
    if (worst != status::Ok) {
        // The files committed before the failure did change: whoever shows
        // them reads them again.
        for (const DatFile* file : committed) {
            RecordChange many;
            many.file = file->id();
            many.kind = ChangeKind::Many;
            m_writes.notifier().notify(many);
        }
    }
    return nothingTaken && worst == status::Ok ? m_beginStatus : worst;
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
    if (std::exchange(m_runOpen, false))
        m_writes.endRun(kept);
}

} // namespace gvt
