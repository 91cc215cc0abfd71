/*
 * Deletes the chosen kinds of records one kind after another, each in a transaction of its own.
 * runDelete asks for confirmation, prepares the windows and calls deleteKind for each chosen kind,
 * which walks the whole file or a number range. Failures do not stop the run: they gather in
 * failureLines and clear the clean flag, which together give the closing message and the result.
 * Because kinds commit separately, an error in a later kind leaves the earlier deletions standing.
 */
#include "core/exchange/deleter.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/writetransaction.h"
#include "core/storage/status.h"

#include <cstring>

namespace gvt {

namespace {

using K = ExchangeKind;

// Counts the failed deletes of one kind. Only the last status is kept, since the report names a
// single error.
struct Failures {
    long long count = 0;
    int lastStatus = 0;
};

class Deleter {
  public:
    Deleter(Game& game, Prompter& prompter, const ExchangeHooks& hooks)
        : m_game(game), m_prompter(prompter), m_hooks(hooks)
    {
    }

    // Goes false on any failure and is never set back, so it speaks for all kinds of the run.
    bool clean = true;
    std::string failureLines;

    void deleteKind(ExchangeKind k, const KindRange& range)
    {
        const ExchangeKindInfo& info = exchangeInfo(k);
        DatFile& f = m_game.file(info.file);
        RecordManager& rm = m_game.recordManager();
        m_prompter.progressPanel(1, gameFileName(m_game, k));
        m_prompter.progressPanel(2, "1");
        // Rooms go whole in the window; the command line may give a map's range.
        const bool whole = !info.hasRange || range.all;
        if (!whole) {
            // A number the key cannot hold ends the run before anything of this kind goes.
            std::uint8_t key[255];
            // Checking the two ends is enough, as every number between them is smaller than one
            // and larger than the other. The key itself is not used here.
            fillNumberKey(m_game, k, range.from, range.map, key);
            fillNumberKey(m_game, k, range.to, range.map, key);
        }
        // Besides testing that the file can be read, this places the file on its first record,
        // where deleteAll begins.
        int st = f.call(rm, op::GetFirst);
        if (st != status::Ok) {
            m_prompter.message(info.deleteFirstFailure + statusText(st));
            // An empty file is reported but does not count as a failure.
            if (st != status::EndOfFile)
                clean = false;
            return;
        }
        // All of the kind's deletions, or none: a file another program
        // holds fails the kind whole.
        WriteTransaction kindWrites(m_game.writes(), f);
        if (!kindWrites.began()) {
            clean = false;
            failureLines += std::string("\r\n") + info.word + ": no record was deleted, " +
                            kindWrites.beginFailure();
            return;
        }

        Failures failed;
        if (whole)
            deleteAll(k, f, failed);
        else
            deleteRange(k, f, range, failed);
        // None of the kind's deletions stand when the commit fails.
        if (const int done = kindWrites.commit(); done != status::Ok) {
            clean = false;
            failureLines += std::string("\r\n") + info.word + ": no record was deleted, " + f.path + ": " +
                            statusText(done);
        } else if (failed.count > 0) {
            clean = false;
            failureLines += std::string("\r\n") + info.word + ": " + std::to_string(failed.count) +
                            " record(s) could not be deleted, last Error: " + statusText(failed.lastStatus);
        }
    }

  private:
    void remove(DatFile& f, Failures& failed)
    {
        const int d = m_game.writes().write(f, op::Delete);
        if (d != status::Ok) {
            ++failed.count;
            failed.lastStatus = d;
        }
    }

    void tick(ExchangeKind k, long long shown)
    {
        m_prompter.progressPanel(2, std::to_string(shown));
        m_prompter.processEvents();
        if (m_hooks.afterRecord)
            m_hooks.afterRecord(k, shown);
    }

    // Deletes the current record, then steps to the next, so the caller must already have read the
    // first one. A record that cannot be deleted is passed over, which lets the loop reach the end
    // of the file.
    void deleteAll(ExchangeKind k, DatFile& f, Failures& failed)
    {
        RecordManager& rm = m_game.recordManager();
        long long deleted = 0;
        int st = status::Ok;
        while (st == status::Ok) {
            const long long before = failed.count;
            remove(f, failed);
            deleted += failed.count == before ? 1 : 0;
            st = f.call(rm, op::GetNext);
            // The panel starts at 1 and shows the record about to be handled: after two deletions
            // it reads 3.
            tick(k, deleted + 1);
        }
    }

    // Looks at the record object, not the file's row, so rowToRecord must run first for each row.
    bool inRange(ExchangeKind k, const KindRange& r)
    {
        const WorkingRecord& rec = m_game.record(fileDef(exchangeInfo(k).file).record);
        if (k == K::Rooms) {
            const std::int64_t room = rec.integer("Room Number");
            return rec.integer("Map Number") == r.map && room >= r.from && room <= r.to;
        }
        const std::int64_t n = rec.integer("Number");
        if (n < r.from || n > r.to)
            return false;
        if (k == K::Textblocks) {
            const std::int32_t part = rec.integer("Part");
            // The same eleven parts, 0 to 10, that deleteRange tries by key, so both of its ways
            // delete the same textblocks.
            return part >= 0 && part <= 10;
        }
        return true;
    }

    // Every number from From to To is tried, or, when the range is wider
    // than the file is long, every record is looked at once: the same
    // records go either way, in time that follows the smaller count.
    void deleteRange(ExchangeKind k, DatFile& f, const KindRange& r, Failures& failed)
    {
        if (r.from > r.to)
            return;
        RecordManager& rm = m_game.recordManager();
        const std::int64_t parts = k == K::Textblocks ? 11 : 1;
        FileInfo fi;
        const bool counted = rm.fileInfo(f.pos, fi) == status::Ok;
        const std::int64_t width = r.to - r.from + 1;
        // Each number costs one lookup per part. With 5500 textblocks and 11 parts the limit is
        // 500: a range of 1000 numbers scans the file, one of 500 looks up keys. When the record
        // count cannot be read, keys are used.
        if (counted && width > fi.recordCount / parts) {
            int st = f.call(rm, op::GetFirst);
            while (st == status::Ok) {
                m_game.rowToRecord(f.id());
                if (inRange(k, r)) {
                    remove(f, failed);
                    tick(k, recordNumber(m_game, k));
                }
                st = f.call(rm, op::GetNext);
            }
            return;
        }
        std::uint8_t key[255];
        for (std::int64_t n = r.from; n <= r.to; ++n) {
            for (std::int64_t part = 0; part < parts; ++part) {
                fillNumberKey(m_game, k, n, k == K::Rooms ? r.map : part, key);
                // A number without a record is no failure; it is skipped.
                if (f.call(rm, op::GetEqual, key, 255) == status::Ok)
                    remove(f, failed);
            }
            tick(k, n);
        }
    }

    Game& m_game;
    Prompter& m_prompter;
    const ExchangeHooks& m_hooks;
};

} // namespace

bool runDelete(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const DeleteOptions& options)
{
    if (!prompter.askYesNo("Are you sure you want to delete the selected records?", "Confirm Deletion"))
        return false;
    // A hook that is not set is skipped, but one that answers false ends the run before anything
    // is deleted.
    if (hooks.unloadAllExcept && !hooks.unloadAllExcept("frmDatabaseDeleter"))
        return false;
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(false);
    prompter.progressOpen("Database Deleter", "Deleting...");
    Deleter deleter(game, prompter, hooks);
    const bool completed = guarded(prompter, [&] {
        // The chosen kinds are counted first because the progress display needs its total before
        // the first step.
        int count = 0;
        for (ExchangeKind k : allExchangeKinds())
            count += has(options.kinds, k) ? 1 : 0;
        KindProgress progress(prompter, count);
        for (ExchangeKind k : allExchangeKinds()) {
            if (!has(options.kinds, k))
                continue;
            deleter.deleteKind(k, rangeOf(options.ranges, k));
            progress.step();
        }
        progress.finish();
        prompter.processEvents();
        prompter.message("Deletion Complete." + deleter.failureLines, MessageIcon::Information);
    });
    prompter.progressClose();
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(true);
    // True needs both: guarded reporting that the run got through, and no failure noted along the
    // way.
    return completed && deleter.clean;
}

} // namespace gvt
