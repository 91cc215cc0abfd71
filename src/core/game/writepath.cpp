/*
 * Carries out inserts, updates and deletes on game files and turns each into a journal entry and a
 * change notice. write() reads the stored row on both sides of the record manager's call, so an
 * entry holds what the file held, not what the caller passed. Inside a run announce() only marks
 * the file, and the outermost endRun() sends one Many notice per marked file. Each beginRun()
 * therefore needs its endRun(), or notices stay held back.
 */
#include "core/game/writepath.h"

#include "core/game/recordidentity.h"
#include "core/game/writejournal.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <cstring>

#include <utility>

namespace gvt {

WritePath::WritePath(RecordManager& rm) : m_rm(rm) {}

std::optional<std::int32_t> WritePath::numberOf(FileId file, const std::vector<std::uint8_t>& row)
{
    const RecordIdentity& identity = RecordIdentity::of(file);
    // An empty row gives nothing, because keyOf() would count its missing bytes as zeros and yield
    // the number 0.
    if (!identity.numbered() || row.empty())
        return std::nullopt;
    return identity.numberOf(identity.keyOf(row));
}

int WritePath::write(DatFile& file, int operation, void* key, int keyLength)
{
    return write(file, operation, file.buffer.data(), file.capacity(), key, keyLength);
}

int WritePath::write(DatFile& file, int operation, std::uint8_t* data, std::uint32_t dataLength, void* key,
                     int keyLength)
{
    // Cleared before any return, so the mark covers this one write even when it is refused, fails
    // or changes nothing.
    const bool incidental = std::exchange(m_nextIncidental, false);
    if (operation != op::Insert && operation != op::Update && operation != op::Delete)
        return status::InvalidOperation;
    if (!key) {
        key = file.keyArea.data();
        keyLength = 255;
    }
    RowChange change;
    change.incidental = incidental;
    change.file = file.id();
    change.kind = operation == op::Insert   ? ChangeKind::Inserted
                  : operation == op::Update ? ChangeKind::Updated
                                            : ChangeKind::Deleted;
    bool known = true;
    // The old row has to be read now: after the call it is overwritten or gone.
    if (operation != op::Insert)
        known = m_rm.currentRow(file.pos, change.before, change.keyBefore) == status::Ok;

    // An update that would store the row as it stands is not made: a save
    // with nothing changed leaves the file (its bytes, its time, what other
    // programs see of it) as it was. A run (a bulk tool, an import) makes
    // every write it was asked for.
    if (operation == op::Update && m_runDepth == 0 && known && !change.before.empty() &&
        change.before.size() <= dataLength &&
        std::memcmp(change.before.data(), data, change.before.size()) == 0)
        return status::Ok;

    std::uint32_t length = dataLength;
    const int st = m_rm.call(operation, file.pos, data, length, key, keyLength, 0);
    if (st != status::Ok)
        return st;

    if (operation != op::Delete && known)
        known = m_rm.currentRow(file.pos, change.after, change.keyAfter) == status::Ok;
    // Such an update returns before announce(), so it does not mark its file for a Many notice
    // either.
    if (known && change.kind == ChangeKind::Updated && change.before == change.after)
        return st;

    // Filled before the journal takes the change, because the move may leave its keys and rows
    // empty.
    RecordChange notice;
    notice.file = change.file;
    notice.kind = change.kind;
    notice.key = change.kind == ChangeKind::Deleted ? change.keyBefore : change.keyAfter;
    notice.number = numberOf(change.file, change.kind == ChangeKind::Deleted ? change.before : change.after);
    if (m_journal) {
        // A write whose rows could not be read back cannot be undone, nor
        // anything before it.
        if (known)
            m_journal->written(std::move(change));
        else
            m_journal->clear();
    }
    announce(notice);
    return st;
}

void WritePath::announce(const RecordChange& change)
{
    if (m_runDepth > 0) {
        m_runTouched[static_cast<std::size_t>(change.file)] = true;
        return;
    }
    m_notifier.notify(change);
}

void WritePath::beginRun()
{
    if (m_runDepth++ == 0) {
        m_runTouched.fill(false);
        if (m_journal)
            m_journal->beginRun();
    }
}

void WritePath::endRun(bool kept)
{
    // Two beginRun() calls give depth 2: the first endRun() lowers it to 1 and returns, its kept
    // ignored; the second reaches 0 and closes the run. An endRun() with no run open does nothing.
    if (m_runDepth == 0 || --m_runDepth > 0)
        return;
    if (m_journal)
        m_journal->endRun(kept);
    if (!kept)
        return;
    for (int i = 0; i < FileCount; ++i) {
        if (!m_runTouched[static_cast<std::size_t>(i)])
            continue;
        RecordChange many;
        many.file = static_cast<FileId>(i);
        many.kind = ChangeKind::Many;
        m_notifier.notify(many);
    }
}

void WritePath::clearJournal()
{
    if (m_journal)
        m_journal->clear();
}

} // namespace gvt
