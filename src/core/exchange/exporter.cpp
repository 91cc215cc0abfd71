/*
 * Copies chosen kinds of game records to one text file per kind or to the tables of a single
 * database. runExport prepares the windows and runs an Exporter, which tests the first record of
 * each chosen kind and then passes the kinds to exportKind one by one. There rowToRecord unpacks a
 * record from the file buffer into the working record, from which a text line or database row is
 * made. The new files replace old ones at the end, so an error thrown while reading leaves the old
 * ones in place.
 */
#include "core/exchange/exporter.h"

#include "core/base/prompter.h"
#include "core/exchange/exchangecolumns.h"
#include "core/exchange/exchangedatabase.h"
#include "core/exchange/replacementfile.h"
#include "core/game/game.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace gvt {

namespace {

using K = ExchangeKind;

bool alwaysWhole(ExchangeKind kind)
{
    return !exchangeInfo(kind).hasRange;
}

// Players' accounts, passwords aside, and their gold: for the owner's eyes.
bool holdsPlayerData(ExchangeKind kind)
{
    return kind == K::Users || kind == K::Bankbooks;
}

// Looks at the raw file buffer because the caller has just read the next room but not yet unpacked
// it; the working record still holds the room before. The map is the first four bytes.
std::int32_t mapInBuffer(const DatFile& f)
{
    std::int32_t map = 0;
    std::memcpy(&map, f.buffer.data(), 4);
    return map;
}

// Keeps references to everything it is given, so the options and hooks must outlive it. runExport
// uses it for a single run.
class Exporter {
  public:
    Exporter(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ExportOptions& options)
        : m_game(game), m_prompter(prompter), m_hooks(hooks), m_options(options)
    {
    }

    bool checked(ExchangeKind k) const
    {
        // A database export drops kinds without a table even when they are ticked, so they count
        // neither in the progress nor in the first-record test.
        if (m_options.format == ExportFormat::Database && !exchangeInfo(k).table)
            return false;
        return has(m_options.kinds, k);
    }

    bool whole(ExchangeKind k) const { return alwaysWhole(k) || rangeOf(m_options.ranges, k).all; }

    DatFile& file(ExchangeKind k) { return m_game.file(exchangeInfo(k).file); }

    // The first record of the kind's export.
    int readFirst(ExchangeKind k)
    {
        DatFile& f = file(k);
        if (whole(k))
            return f.call(m_game.recordManager(), op::GetFirst);
        // A range starts with an exact lookup of From. If that number has no record the kind
        // fails, even when later numbers in the range exist. For textblocks the second number is
        // 0, so part 0 of block From must be there.
        const KindRange& r = rangeOf(m_options.ranges, k);
        std::uint8_t key[255];
        fillNumberKey(m_game, k, r.from, k == K::Rooms ? r.map : 0, key);
        return f.call(m_game.recordManager(), op::GetEqual, key, 255);
    }

    // Tries each chosen kind before any output is created. A Yes goes on to the next kind, a No
    // ends the run; exportKind later reads the first record again, since other reads may come
    // between.
    bool precheck()
    {
        for (K k : allExchangeKinds()) {
            if (!checked(k))
                continue;
            const int st = readFirst(k);
            if (st == status::Ok)
                continue;
            if (!m_prompter.askYesNo(std::string(exchangeInfo(k).word) +
                                     ": Couldn't get first record, Error: " + std::to_string(st) +
                                     "\r\n\r\nDo you want to continue exporting (you will see more errors)?"))
                return false;
        }
        return true;
    }

    // One kind, into the text buffer or the database. False when its first
    // record could not be read.
    bool exportKind(ExchangeKind k, ReplacementFile* text, ExchangeDatabaseWriter* db)
    {
        DatFile& f = file(k);
        RecordManager& rm = m_game.recordManager();
        WorkingRecord& rec = m_game.record(f.def().record);
        const KindRange& range = rangeOf(m_options.ranges, k);
        const bool ranged = !whole(k);
        std::string out;
        if (text)
            out = textHeader(k);
        int st = readFirst(k);
        if (st != status::Ok) {
            // The file of a kind that failed still gets its header text and stays in the list that
            // run commits.
            if (text)
                text->write(out);
            m_prompter.message(exchangeInfo(k).exportFirstFailure + statusText(st));
            return false;
        }
        m_prompter.progressPanel(1, gameFileName(m_game, k));
        m_prompter.progressPanel(2, std::to_string(ranged ? range.from : 1));
        if (db)
            db->beginKind(k);
        std::vector<DbCell> row;
        long long count = 0;
        // These kinds have text keys and no number to show, so the panel counts their records
        // instead.
        const bool counted = k == K::Users || k == K::Bankbooks || k == K::Actions;
        auto writeRecord = [&] {
            if (text) {
                appendTextLine(k, rec, out);
                // Passes the text on once it exceeds 1 MiB, which keeps memory use bounded for
                // large files; the rest is written after the loop.
                if (out.size() > (1u << 20)) {
                    text->write(out);
                    out.clear();
                }
            } else {
                exportRow(k, rec, row);
                db->addRow(row);
            }
            ++count;
        };
        if (ranged && k == K::Textblocks) {
            exportTextblockRange(range, writeRecord);
            // The block export has already written everything, so this status keeps the loop below
            // from running.
            st = status::EndOfFile;
        }
        while (st == status::Ok) {
            // Must come before recordNumber and writeRecord, which both read the working record.
            // The next read comes after writing, and the loop ends on any status but Ok.
            m_game.rowToRecord(f.id());
            const std::int64_t number = counted ? 0 : recordNumber(m_game, k);
            // Tested before writing, so To itself is included: with a range of 5 to 8, records 5
            // and 8 are written and 9 ends the loop.
            if (ranged && number > range.to)
                break;
            writeRecord();
            st = f.call(rm, op::GetNext);
            // A ranged room export keeps to its map: the rooms after the
            // last one of the range come next in key order.
            if (st == status::Ok && ranged && k == K::Rooms && mapInBuffer(f) != range.map)
                break;
            m_prompter.progressPanel(2, std::to_string(counted ? count + 1 : number));
            m_prompter.processEvents();
            if (m_hooks.afterRecord)
                m_hooks.afterRecord(k, count);
        }
        if (text)
            text->write(out);
        if (db)
            db->endKind();
        return true;
    }

    // The parts 0 to 10 of the blocks From to To, block by block, as the
    // deleter takes them: the key runs part first, so walking it on from
    // the first record would mix in other blocks. Every number is looked
    // up, or, when the range is wider than the file is long, every record
    // is looked at once.
    template <class Write> void exportTextblockRange(const KindRange& r, Write&& write)
    {
        constexpr std::int64_t Parts = 11;
        // Keeps the numbers within what the 16-bit key can hold, so fillNumberKey does not throw
        // in the loop below. A To of 99999 becomes 32767.
        const std::int64_t from = std::max<std::int64_t>(r.from, 0);
        const std::int64_t to = std::min<std::int64_t>(r.to, 32767);
        if (from > to)
            return;
        DatFile& f = file(K::Textblocks);
        RecordManager& rm = m_game.recordManager();
        const WorkingRecord& rec = m_game.record(f.def().record);
        std::vector<std::pair<std::int64_t, std::int64_t>> keys;
        FileInfo fi;
        // Compares the size of the range with the number of blocks the file would hold at 11 parts
        // each. With 1100 records the limit is 100: blocks 1 to 100 are looked up key by key, 1 to
        // 101 cause one pass over the file. If the file's size cannot be read, keys are looked up.
        if (rm.fileInfo(f.pos, fi) == status::Ok && to - from + 1 > fi.recordCount / Parts) {
            for (int st = f.call(rm, op::GetFirst); st == status::Ok; st = f.call(rm, op::GetNext)) {
                m_game.rowToRecord(f.id());
                const std::int64_t n = rec.integer("Number"), part = rec.integer("Part");
                if (n >= from && n <= to && part >= 0 && part < Parts)
                    keys.emplace_back(n, part);
            }
            // Pairs compare by number and then by part, which turns the file's part-first order
            // into block by block.
            std::sort(keys.begin(), keys.end());
        } else {
            for (std::int64_t n = from; n <= to; ++n)
                for (std::int64_t part = 0; part < Parts; ++part)
                    keys.emplace_back(n, part);
        }
        std::uint8_t key[255];
        long long written = 0;
        for (const auto& [n, part] : keys) {
            fillNumberKey(m_game, K::Textblocks, n, part, key);
            // Keys made by counting may have no record, so a lookup that does not succeed is
            // passed over without a message.
            if (f.call(rm, op::GetEqual, key, 255) != status::Ok)
                continue;
            m_game.rowToRecord(f.id());
            write();
            m_prompter.progressPanel(2, std::to_string(n));
            m_prompter.processEvents();
            if (m_hooks.afterRecord)
                m_hooks.afterRecord(K::Textblocks, ++written);
        }
    }

    bool run()
    {
        bool clean = true;
        std::optional<KindProgress> progress;
        // Comes before the folder is touched, so a No leaves the old files and leftovers as they
        // were.
        if (!precheck())
            return false;
        int count = 0;
        for (K k : allExchangeKinds())
            count += checked(k) ? 1 : 0;
        ReplacementFile::removeStale(m_options.folder);
        if (m_options.format == ExportFormat::Text) {
            // Every file of the run is written under its temporary name
            // first; they replace the old ones together once all are whole,
            // and a failure replaces none.
            std::vector<std::unique_ptr<ReplacementFile>> files;
            // Borrowed pointers to the objects owned by the list above. They stay good while that
            // list grows, because only the owning pointers move.
            std::vector<ReplacementFile*> inPlace;
            for (K k : allExchangeKinds()) {
                if (!checked(k))
                    continue;
                // Opens every file before any record is exported, so a folder that cannot be
                // written to ends the run early.
                files.push_back(std::make_unique<ReplacementFile>(
                    m_options.folder / exchangeInfo(k).textFile,
                    holdsPlayerData(k) ? FileAccess::OwnerOnly : FileAccess::Default));
                inPlace.push_back(files.back().get());
            }
            progress.emplace(m_prompter, count);
            // Matches files to kinds by position, so this loop must visit the kinds in the same
            // order and with the same test as the one that opened them.
            std::size_t next = 0;
            for (K k : allExchangeKinds()) {
                if (!checked(k))
                    continue;
                // exportKind stands left of the && so that it still runs after an earlier kind has
                // failed.
                clean = exportKind(k, files[next++].get(), nullptr) && clean;
                progress->step();
            }
            ReplacementFile::commitAll(inPlace);
        } else {
            m_prompter.progressPanel(2, "Creating Database...");
            std::unique_ptr<ExchangeDatabaseWriter> db;
            // Creation has its own guard so that a second message can follow the error's own, and
            // the run then ends with nothing exported.
            if (!guarded(m_prompter, [&] {
                    db = std::make_unique<ExchangeDatabaseWriter>(m_options.folder / ExchangeDatabaseName);
                })) {
                m_prompter.message("Database was not created successfully");
                return false;
            }
            m_prompter.progressPanel(2, "Creating Tables...");
            progress.emplace(m_prompter, count);
            for (K k : allExchangeKinds()) {
                if (!checked(k))
                    continue;
                clean = exportKind(k, nullptr, db.get()) && clean;
                progress->step();
            }
            // Reached only when no kind threw. A kind whose first record could not be read does
            // not prevent it; its table just has no rows from this run.
            db->commit();
        }
        progress->finish();
        m_prompter.processEvents();
        m_prompter.message("Export Complete.", MessageIcon::Information);
        return clean;
    }

  private:
    Game& m_game;
    Prompter& m_prompter;
    const ExchangeHooks& m_hooks;
    const ExportOptions& m_options;
};

} // namespace

bool runExport(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ExportOptions& options)
{
    // Asked before the main window is switched off, so this early return has nothing to undo.
    if (hooks.unloadAllExcept && !hooks.unloadAllExcept("frmDatabaseExport"))
        return false;
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(false);
    prompter.progressOpen("Database Exporter", "Exporting...");
    bool clean = false;
    // An error leaves the assignment undone, so clean stays false, and the progress window is
    // still closed and the main window switched on below.
    guarded(prompter, [&] { clean = Exporter(game, prompter, hooks, options).run(); });
    prompter.progressClose();
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(true);
    return clean;
}

} // namespace gvt
