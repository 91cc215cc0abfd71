/*
 * Walks a game file from its first record to its last, lets the caller's change function edit each
 * one, and commits the writes together. The order is fixed: editor closed, progress window opened,
 * main window switched off, transaction begun, records read and written, commit, end message. An
 * early return skips the commit, and the cleanup after the guarded block still runs.
 */
#include "core/tools/bulkpass.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/writetransaction.h"
#include "core/storage/status.h"
#include "core/tools/toolhooks.h"

namespace gvt {

namespace {

std::string nextReadText(std::string firstReadText)
{
    const std::string first = "BGETFIRST";
    // "mnuExp_Click BGETFIRST, Error: " becomes "mnuExp_Click BGETNEXT, Error: "; a text without
    // BGETFIRST comes back unchanged.
    if (auto at = firstReadText.find(first); at != std::string::npos)
        firstReadText.replace(at, first.size(), "BGETNEXT");
    return firstReadText;
}

} // namespace

bool runBulkPass(Game& game, Prompter& prompter, const ToolHooks& hooks, const BulkPass& pass)
{
    DatFile& file = game.file(pass.file);
    RecordManager& rm = game.recordManager();
    WorkingRecord& record = game.record(file.def().record);
    // These live outside the guarded lambda so that the cleanup undoes only what was really begun.
    bool progressShown = false;
    bool mainWindowOff = false;
    bool completed = false;

    guarded(prompter, [&] {
        // The window said why it stayed open; the run does not start.
        if (hooks.closeWindow && !hooks.closeWindow(pass.editorForm))
            return;

        prompter.progressOpen(pass.caption, pass.label);
        progressShown = true;
        prompter.progressValue(1);
        prompter.progressPanel(1, "w" + game.callLetters() + file.def().suffix);
        prompter.progressPanel(2, "1");
        if (hooks.enableMainWindow) {
            hooks.enableMainWindow(false);
            mainWindowOff = true;
        }
        prompter.processEvents();

        // Every write of the pass lands together at its end, or not at all:
        // one undo step, one notice.
        WriteTransaction writes(game.writes(), file);
        int st = writes.beginStatus();
        if (st == status::Ok)
            st = file.call(rm, op::GetFirst);
        // A transaction that fails to begin is reported with the same prefix as a failed first
        // read.
        if (st != status::Ok) {
            prompter.message(pass.firstFailure + statusText(st));
            return;
        }
        int count = 1;
        while (st == status::Ok) {
            game.rowToRecord(pass.file);
            // The change edits the working record that rowToRecord has just filled; recordToRow
            // must carry the edits back to the row before the write.
            if (pass.change(record)) {
                game.recordToRow(pass.file);
                if (int up = game.writes().write(file, op::Update); up != status::Ok) {
                    prompter.message(pass.updateFailure + statusText(up));
                    return;
                }
            }
            st = file.call(rm, op::GetNext);
            if (st != status::Ok && st != status::EndOfFile) {
                // The buffer still holds the record before; it must not be written again.
                prompter.message(nextReadText(pass.firstFailure) + statusText(st));
                return;
            }
            ++count;
            prompter.progressPanel(2, std::to_string(count));
            prompter.processEvents();
        }
        const int done = writes.commit();
        if (done != status::Ok) {
            prompter.message(pass.updateFailure + statusText(done));
            return;
        }
        prompter.progressValue(100);
        prompter.processEvents();
        prompter.message(pass.endMessage, MessageIcon::Information);
        // Set last, so a failure at an earlier step leaves the result false.
        completed = true;
    });

    if (progressShown)
        prompter.progressClose();
    // True only when the hook exists, so the call needs no further test.
    if (mainWindowOff)
        hooks.enableMainWindow(true);
    return completed;
}

} // namespace gvt
