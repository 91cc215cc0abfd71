/*
 * Drives an editor that shows one record at a time, taking its differences from a SequentialKind
 * and its controls from a SequentialView. Moves, gotos and inserts first pass through saveShown
 * when a record is shown, then position or write the file, and display carries the resulting row
 * into the working record, m_shownRecord and the view. m_shown tells whether there is a record to
 * save, and m_shownRecord helps find its key again. A failed status is reported and ends the
 * action early.
 */
#include "core/editing/sequentialsession.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/sequentialview.h"
#include "core/game/game.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <utility>

namespace gvt {

// m_shownRecord takes its layout from m_kind, so m_kind must stay declared before it in the class.
// The game and the view are held by reference and must outlive the session.
SequentialSession::SequentialSession(Game& game, SequentialKind kind, SequentialView& view)
    : m_game(game), m_kind(std::move(kind)), m_view(view),
      m_shownRecord(layoutOf(fileDef(m_kind.file).record))
{
}

DatFile& SequentialSession::file()
{
    return m_game.file(m_kind.file);
}

WorkingRecord& SequentialSession::record()
{
    return m_game.record(fileDef(m_kind.file).record);
}

Prompter& SequentialSession::prompter()
{
    return m_game.prompter();
}

int SequentialSession::fetch(const KeyBuffer& key)
{
    return file().call(m_game.recordManager(), op::GetEqual, key.data(), 255);
}

void SequentialSession::report(const std::string& prefix, int status)
{
    prompter().message(prefix + statusText(status));
}

void SequentialSession::display()
{
    // Set before the view is called, so the record counts as shown even if showing it is cut
    // short.
    m_shown = true;
    m_game.rowToRecord(m_kind.file);
    m_shownRecord = record();
    // A copy: lookups made while showing may refill the working records.
    const WorkingRecord shown = m_shownRecord;
    // The show's look-ups read each file once locked, as one view.
    ReadScope reads(m_game.recordManager());
    m_view.showRecord(shown);
}

bool SequentialSession::saveShown()
{
    bool saved = false;
    guarded(prompter(), [&] {
        // Fetching by key puts the file back on the shown record, wherever look-ups or other
        // windows have left it; the Update below acts on that position.
        if (const int st = fetch(m_kind.shownKey(m_view, m_shownRecord)); st != status::Ok) {
            report(m_kind.saveFetchText ? m_kind.saveFetchText(m_view) : m_kind.texts.saveFetch, st);
            // This call still returns false, but with the flag cleared the next move skips the
            // save and the next close succeeds.
            if (st == status::KeyNotFound && m_kind.missingRecordEndsShown)
                m_shown = false;
            return;
        }
        // The fresh row is unpacked first and the controls are laid over it, so fields the view
        // does not copy keep their stored values.
        m_game.rowToRecord(m_kind.file);
        m_view.copyToRecord(record());
        m_game.recordToRow(m_kind.file);
        // Has to come before the write it describes. The undo history folds incidental changes
        // into a neighbouring real one.
        if (!m_view.hasTypedChanges())
            m_game.writes().markIncidental();
        if (const int st = m_game.writes().write(file(), op::Update); st != status::Ok) {
            report(m_kind.texts.saveUpdate, st);
            return;
        }
        // Showing the row just written puts typed values on screen in their stored form and renews
        // m_shownRecord, from which the next key may be taken.
        display();
        saved = true;
    });
    return saved;
}

void SequentialSession::load()
{
    guarded(prompter(), [&] {
        if (const int st = file().call(m_game.recordManager(), op::GetFirst); st != status::Ok) {
            report(m_kind.texts.load, st);
            m_shown = false;
            return;
        }
        display();
    });
}

// Shows wholeText only when the status is the expected one and the editor has such a text. Next at
// the end of the file gives EndOfFile and so atLast if it is set; another status gives the prefix
// and the status text.
void SequentialSession::reportMove(const std::string& prefix, int status, const std::string& wholeText,
                                   int wholeStatus)
{
    if (status == wholeStatus && !wholeText.empty())
        prompter().message(wholeText);
    else
        report(prefix, status);
    reshow();
}

void SequentialSession::reshow()
{
    // An empty reshowFailed turns the feature off for the editor; with nothing shown there is no
    // key to return to.
    if (m_kind.texts.reshowFailed.empty() || !m_shown)
        return;
    guarded(prompter(), [&] {
        if (fetch(m_kind.shownKey(m_view, m_shownRecord)) != status::Ok) {
            prompter().message(m_kind.texts.reshowFailed);
            return;
        }
        display();
    });
}

void SequentialSession::reportReshow(int st)
{
    if (m_kind.texts.reshowFailed.empty())
        report(m_kind.texts.gotoFetch, st);
    else
        prompter().message(m_kind.texts.reshowFailed);
}

void SequentialSession::move(int operation, const std::string& failure)
{
    guarded(prompter(), [&] {
        // With nothing shown the save is skipped, so the move buttons still work after a failed
        // load.
        if (m_shown && !saveShown())
            return;
        if (const int st = file().call(m_game.recordManager(), operation); st != status::Ok) {
            // The last branch is a temporary, so the whole expression yields a temporary string,
            // which the const reference keeps alive to the end of the block. First and Last get
            // the empty string and so report prefix and status.
            const std::string& whole = operation == op::GetPrevious ? m_kind.texts.atFirst
                                       : operation == op::GetNext   ? m_kind.texts.atLast
                                                                    : std::string();
            reportMove(failure, st, whole, status::EndOfFile);
            return;
        }
        display();
    });
}

void SequentialSession::first()
{
    move(op::GetFirst, m_kind.texts.first);
}

void SequentialSession::previous()
{
    move(op::GetPrevious, m_kind.texts.previous);
}

void SequentialSession::next()
{
    move(op::GetNext, m_kind.texts.next);
}

void SequentialSession::last()
{
    move(op::GetLast, m_kind.texts.last);
}

void SequentialSession::gotoRecord()
{
    // An editor without a goto key ignores the button.
    if (m_kind.gotoKey)
        gotoRecord(m_kind.gotoKey);
}

void SequentialSession::gotoRecord(const std::function<KeyBuffer(const SequentialView&)>& key)
{
    guarded(prompter(), [&] {
        if (m_shown && !saveShown())
            return;
        if (const int st = fetch(key(m_view)); st != status::Ok) {
            reportMove(m_kind.texts.gotoFetch, st, m_kind.texts.gotoNotFound, status::KeyNotFound);
            return;
        }
        display();
    });
}

void SequentialSession::save()
{
    guarded(prompter(), [&] {
        // A failed save keeps the typed values: showing the stored record
        // again would drop them.
        if (!saveShown() || !m_kind.saveButtonRefetches)
            return;
        if (const int st = fetch(m_kind.shownKey(m_view, m_shownRecord)); st != status::Ok) {
            reportReshow(st);
            return;
        }
        display();
    });
}

void SequentialSession::discard()
{
    guarded(prompter(), [&] {
        if (const int st = fetch(m_kind.shownKey(m_view, m_shownRecord)); st != status::Ok) {
            reportReshow(st);
            m_shown = false;
            return;
        }
        display();
    });
}

void SequentialSession::insert()
{
    if (!m_kind.prepareInsert)
        return;
    guarded(prompter(), [&] {
        if (m_shown && !saveShown())
            return;
        // The hook runs after the save because it fills the same record buffer the save uses. What
        // it leaves there is what the Insert below sends.
        const InsertPlan plan = m_kind.prepareInsert(m_game, m_view);
        if (!plan.proceed)
            return;
        if (const int st = m_game.writes().write(file(), op::Insert); st != status::Ok) {
            report(m_kind.texts.insert, st);
            reshow();
            return;
        }
        if (plan.refetch) {
            if (const int st = fetch(*plan.refetch); st != status::Ok) {
                report(m_kind.texts.gotoFetch, st);
                return;
            }
        }
        display();
    });
}

void SequentialSession::remove()
{
    guarded(prompter(), [&] {
        // The save, or the fetch by key, makes the record the delete acts
        // on current; without it the file's current record could be any other.
        if (m_kind.saveBeforeDelete) {
            if (!saveShown())
                return;
            if (!prompter().askYesNo(m_kind.texts.deleteQuestion, m_kind.texts.deleteTitle))
                return;
        } else {
            // Asking before any save means typed changes are not written first; the row is deleted
            // as it is stored.
            if (!prompter().askYesNo(m_kind.texts.deleteQuestion, m_kind.texts.deleteTitle))
                return;
            if (const int st = fetch(m_kind.shownKey(m_view, m_shownRecord)); st != status::Ok) {
                report(m_kind.texts.remove, st);
                reshow();
                return;
            }
        }
        if (const int st = m_game.writes().write(file(), op::Delete); st != status::Ok) {
            report(m_kind.texts.remove, st);
            reshow();
            return;
        }
        // Moves on to the first record. If the file is now empty, load reports the failure and
        // clears m_shown, so nothing tries to save the deleted record.
        load();
    });
}

bool SequentialSession::close()
{
    return !m_shown || saveShown();
}

} // namespace gvt
