/*
 * Reads rows from the exchange database and updates or inserts the matching game records, logging
 * the outcome. runImport asks for consent, opens the log and calls importKind for each chosen kind
 * that has a table. Each kind runs in a transaction: importRows builds a key from a row, looks the
 * record up, fills the working record, packs it and writes it. The Importer remembers the current
 * kind, row name and row count, so that an error caught in runImport can still be placed. A failed
 * write is logged and counted and the run goes on, while a RuntimeError ends it.
 */
#include "core/exchange/importer.h"

#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/exchange/exchangecolumns.h"
#include "core/exchange/exchangedatabase.h"
#include "core/exchange/replacementfile.h"
#include "core/game/game.h"
#include "core/game/writetransaction.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

namespace gvt {

namespace {

using K = ExchangeKind;

// Turns a key cell into a number. Null counts as 0, and text may have leading spaces and a sign;
// reading stops at the first character that is no digit, so " -12x" gives -12. Text without digits
// there, such as "abc" or an empty one, is a type mismatch.
std::int64_t cellInt(const DbCell& c)
{
    if (c.isNull)
        return 0;
    if (!c.isText)
        return c.number;
    // The field import checks text numbers fully; the key only needs its value.
    std::int64_t v = 0;
    bool neg = false;
    std::size_t i = 0;
    while (i < c.bytes.size() && c.bytes[i] == ' ')
        ++i;
    if (i < c.bytes.size() && (c.bytes[i] == '-' || c.bytes[i] == '+'))
        neg = c.bytes[i++] == '-';
    std::size_t digits = 0;
    for (; i < c.bytes.size() && c.bytes[i] >= '0' && c.bytes[i] <= '9'; ++i, ++digits) {
        // Checked before multiplying, so the sum cannot overflow. The limit is 922337203685477579,
        // which still leaves room for any last digit; a few values just below INT64_MAX are
        // therefore refused too.
        if (v > (INT64_MAX - 9) / 10)
            throw RuntimeError(rterr::Overflow);
        v = v * 10 + (c.bytes[i] - '0');
    }
    if (digits == 0)
        throw RuntimeError(rterr::TypeMismatch);
    return neg ? -v : v;
}

// Drops spaces and zero bytes to give a short name for log lines. The lookup key is built from the
// cell's own bytes, not from this.
std::string actionName(const DbCell& c)
{
    std::string out;
    for (char ch : c.bytes)
        if (ch != ' ' && ch != '\0')
            out.push_back(ch);
    return out;
}

// The import log, written under a temporary name and put in place of the
// old one when the run ends; every write is checked, and a log that cannot
// be written fails the run.
class ImportLog {
  public:
    explicit ImportLog(const std::filesystem::path& path) : m_file(path) {}

    void line(const std::string& text)
    {
        m_pending += text;
        m_pending += "\r\n";
        // Collects lines up to 64 KiB before writing, so a write error may show up many rows after
        // the line that caused it.
        if (m_pending.size() >= (64u << 10))
            flush();
    }
    // Must be called for the log to appear under its real name; flushing first puts the last lines
    // into the file before the commit.
    void close()
    {
        flush();
        m_file.commit();
    }

  private:
    void flush()
    {
        m_file.write(m_pending);
        m_pending.clear();
    }

    ReplacementFile m_file;
    std::string m_pending;
};

// One object serves the whole run and keeps the reader and error count across kinds. It must not
// outlive the log, which it holds by reference.
class Importer {
  public:
    Importer(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ImportOptions& options,
             ImportLog& log)
        : m_game(game), m_prompter(prompter), m_hooks(hooks), m_options(options), m_log(log)
    {
    }

    long long errors() const { return m_errors; }

    // The log line of a run-time error that ended the run: the row it
    // happened on (or the kind), the error's text and where it happened.
    void logRunTimeError(const RuntimeError& e)
    {
        // Takes the most exact name known: the row, else the kind, else "Import" when no kind had
        // begun.
        std::string line = m_row.empty() ? std::string(m_kind ? exchangeInfo(*m_kind).word : "Import") : m_row;
        line += " -- " + runtimeErrorText(e.number());
        if (!e.detail().empty())
            line += " -- " + e.detail();
        error(line);
    }

    // Where a run-time error of the current row happened, for its message.
    std::string where() const
    {
        // Gives for example the database path followed by , table "Items", Item #12. Before a row
        // has a name its position is used, such as row 12, and with no row begun the table ends
        // the text.
        std::string w = (m_options.folder / ExchangeDatabaseName).string();
        if (m_kind)
            w += std::string(", table \"") + exchangeInfo(*m_kind).table + "\"";
        if (!m_row.empty())
            w += ", " + m_row;
        else if (m_rowCount > 0)
            w += ", row " + std::to_string(m_rowCount);
        return w;
    }

    void importKind(ExchangeKind k)
    {
        // The place is reset before anything can throw, so an error while opening the table is not
        // blamed on the last row of the kind before. The kind must have a table, because where()
        // puts its name into a string.
        m_kind = k;
        m_row.clear();
        m_rowCount = 0;
        if (!m_reader)
            m_reader = std::make_unique<ExchangeDatabaseReader>(m_options.folder / ExchangeDatabaseName);
        // The reader is created for the first kind and kept for the rest. Opening the table comes
        // before the transaction, so a missing table fails before any write begins.
        m_reader->openKind(k);
        m_prompter.progressPanel(1, gameFileName(m_game, k));

        DatFile& f = m_game.file(exchangeInfo(k).file);
        WorkingRecord& rec = m_game.record(f.def().record);
        // The kind's writes land in one transaction and one undo step. A file
        // another program holds fails the kind whole.
        WriteTransaction kindWrites(m_game.writes(), f);
        if (!kindWrites.began()) {
            error(std::string(exchangeInfo(k).word) + " -- Error " + std::to_string(kindWrites.beginStatus()) +
                  " starting to write " + kindWrites.beginFailure() + "; nothing of " + exchangeInfo(k).word +
                  " was imported.");
            // Counts as one error and gives up this kind alone; runImport goes on with the next.
            return;
        }
        try {
            importRows(k, f, rec);
        } catch (...) {
            // The log has named each row written before a run-time error as
            // written: those rows are kept.
            kindWrites.commit();
            throw;
        }
        // The kind's rows are in the game file only once the commit holds.
        if (const int st = kindWrites.commit(); st != status::Ok)
            error(std::string(exchangeInfo(k).word) + " -- Error " + std::to_string(st) +
                  " saving to the game file; no insert or update of " + exchangeInfo(k).word + " was kept.");
    }

    void importRows(ExchangeKind k, DatFile& f, WorkingRecord& rec)
    {
        RecordManager& rm = m_game.recordManager();

        std::vector<DbCell> row;
        // An alias of the member, so where() can see the position while a row is being read.
        long long& count = m_rowCount;
        std::uint8_t key[255];
        for (;;) {
            // A row that cannot be read is named by its place in the table.
            m_row.clear();
            // Raised before reading, so that a failure on the third row says row 3; the end of the
            // table takes the extra one back.
            ++count;
            if (!m_reader->next(row)) {
                --count;
                break;
            }
            // Also an alias. Key cells are read before it is set, so a bad cell is reported by row
            // position, but a number too large for the key is reported by the record's name.
            std::string& id = m_row;
            std::int64_t shown = 0;
            const bool noSpace = k == K::Actions;
            switch (k) {
            case K::Rooms: {
                const std::int64_t map = keyCell(row, 0), room = keyCell(row, 1);
                id = "Map #" + std::to_string(map) + ", Room #" + std::to_string(room);
                // The table has the map first and the room second, while fillNumberKey wants the
                // room first and the map as its second number.
                fillNumberKey(m_game, k, room, map, key);
                shown = count;
                break;
            }
            case K::Textblocks: {
                const std::int64_t number = keyCell(row, 0), part = keyCell(row, 1);
                id = "Textblock #" + std::to_string(number) + ", Part " + std::to_string(part);
                // Also sets part and number in the game's shared textblock key, which a new record
                // borrows from further down.
                fillNumberKey(m_game, k, number, part, key);
                shown = number;
                break;
            }
            case K::Actions: {
                id = "Action: " + actionName(row[0]);
                // The key is the name, a zero byte and then spaces: for "wave" the zero stands at
                // index 4. Names are cut to 29 bytes, so the zero falls at index 29 at the latest,
                // and a cell that is not text gives an empty name.
                std::memset(key, ' ', sizeof key);
                const std::string value = row[0].isText ? row[0].bytes.substr(0, 29) : std::string();
                std::memcpy(key, value.data(), value.size());
                key[value.size()] = 0;
                shown = count;
                break;
            }
            default: {
                const std::int64_t number = keyCell(row, 0);
                id = exchangeInfo(k).logWord + std::to_string(number);
                fillNumberKey(m_game, k, number, 0, key);
                shown = number;
                break;
            }
            }
            // Action lines have no space before the dashes, as in "Action: wave-- Skipped,
            // existing record."
            const std::string sep = noSpace ? "" : " ";
            m_prompter.progressPanel(2, std::to_string(shown));

            // Besides telling whether the record exists, a hit loads it into the file buffer for
            // the update below.
            const int st = f.call(rm, op::GetEqual, key, 255);
            // Not found is the normal answer for a new record; any other failure skips this row
            // and the loop goes on.
            if (st != status::Ok && st != status::KeyNotFound) {
                error(id + sep + "-- Error " + std::to_string(st) + " determining if record exists.");
            } else if (st == status::Ok && m_options.existing == ExistingRecords::Skip) {
                if (m_options.logging != ImportLogging::ErrorsOnly)
                    line(id + sep + "-- Skipped, existing record.");
            } else {
                // Unpacks the stored record first, so whatever importRow does not set keeps its
                // old value.
                if (st == status::Ok) {
                    m_game.rowToRecord(f.id());
                } else {
                    // A new record owes nothing to the record read before it.
                    std::fill(f.buffer.begin(), f.buffer.end(), std::uint8_t{0});
                    std::fill(rec.bytes().begin(), rec.bytes().end(), std::uint8_t{0});
                    // Bytes 2 to 15 lie between part and number in the key and are not set by
                    // fillNumberKey. Without this copy a new textblock would begin with zeros
                    // there, unlike the key just looked up.
                    if (k == K::Textblocks)
                        std::memcpy(rec.bytes().data() + 2, m_game.textblockKey().data() + 2, 14);
                }
                // The order matters: the row fills the working record, recordToRow packs that into
                // the file buffer, and the write then takes it from the file.
                importRow(k, row, rec);
                m_game.recordToRow(f.id());
                if (st == status::Ok) {
                    const int up = m_game.writes().write(f, op::Update);
                    if (up != status::Ok)
                        error(id + sep + "-- Update Error: " + std::to_string(up));
                    else if (m_options.logging != ImportLogging::ErrorsOnly)
                        line(id + sep + "-- Update Successful.");
                } else {
                    // Insert lines need the level All, while skip and update lines are left out
                    // only by ErrorsOnly. Errors are logged at every level.
                    const int ins = m_game.writes().write(f, op::Insert);
                    if (ins != status::Ok)
                        error(id + sep + "-- Insert Error: " + std::to_string(ins));
                    else if (m_options.logging == ImportLogging::All)
                        line(id + sep + "-- Insert Successful.");
                }
            }
            // Runs for skipped and failed rows too, so the hook's count is the row's position, not
            // the number of records written.
            m_prompter.processEvents();
            if (m_hooks.afterRecord)
                m_hooks.afterRecord(k, count);
        }
    }

  private:
    // A key column's number; an error names the column.
    std::int64_t keyCell(const std::vector<DbCell>& row, std::size_t i) const
    {
        try {
            return cellInt(row[i]);
        } catch (const RuntimeError& e) {
            // Adds the column's name to the error; i must be the column's place in both the row
            // and dbColumns.
            throw e.within("column \"" + dbColumns(*m_kind)[i].name + "\"");
        }
    }

    void line(const std::string& text) { m_log.line(text); }
    void error(const std::string& text)
    {
        ++m_errors;
        line(text);
    }

    Game& m_game;
    Prompter& m_prompter;
    const ExchangeHooks& m_hooks;
    const ImportOptions& m_options;
    ImportLog& m_log;
    std::unique_ptr<ExchangeDatabaseReader> m_reader;
    long long m_errors = 0;
    std::optional<ExchangeKind> m_kind;
    std::string m_row;
    long long m_rowCount = 0;
};

} // namespace

std::string importLogStamp(const std::string& lead)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Uses the caller's own tm instead of the C library's shared one. The %x and %X below follow
    // the program's locale, so the stamp's form is not fixed.
    localtime_r(&now, &tm);
    char date[64], time[64];
    std::strftime(date, sizeof date, "%x", &tm);
    std::strftime(time, sizeof time, "%X", &tm);
    return lead + date + " @ " + time;
}

bool runImport(Game& game, Prompter& prompter, const ExchangeHooks& hooks, const ImportOptions& options)
{
    // Comes before the windows, the folder and the log are touched, so a No leaves everything
    // unchanged.
    if (!prompter.askYesNo("Are you sure you want to continue?", "Confirm Action"))
        return false;
    const std::filesystem::path logPath = options.folder / ImportLogName;
    if (hooks.unloadAllExcept && !hooks.unloadAllExcept("frmDatabaseImport"))
        return false;
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(false);
    prompter.progressOpen("Database Importer", "Importing...");
    bool completed = false;
    long long errors = 0;
    guarded(prompter, [&] {
        ReplacementFile::removeStale(options.folder);
        // Counts with the same test as the loop below, so the steps add up to 100 percent.
        int count = 0;
        for (ExchangeKind k : allExchangeKinds())
            count += has(options.kinds, k) && exchangeInfo(k).table ? 1 : 0;
        KindProgress progress(prompter, count);
        // The old log (or whatever is planted under its name) is replaced
        // when this one is complete, never written through.
        ImportLog log(logPath);
        log.line(importLogStamp("Import job started "));
        log.line("");
        // Declared after the log, so it is destroyed first and its reference stays good.
        Importer importer(game, prompter, hooks, options, log);
        try {
            for (ExchangeKind k : allExchangeKinds()) {
                if (!has(options.kinds, k) || !exchangeInfo(k).table)
                    continue;
                importer.importKind(k);
                progress.step();
            }
        } catch (const RuntimeError& e) {
            // The log keeps the lines written so far and the error's own;
            // the message says where it happened.
            errors = importer.errors() + 1;
            importer.logRunTimeError(e);
            // Built while the importer still knows the place, for the message shown after the log
            // is closed.
            const RuntimeError located = e.within(importer.where());
            try {
                // A failed run also puts its log in place, but without the closing "Complete"
                // stamp.
                log.close();
            } catch (const RuntimeError& logError) {
                // Two errors are now pending. The import's is shown here, and the rethrow passes
                // the log's on to guarded, so neither is lost.
                reportRuntimeError(prompter, located);
                throw;
            }
            throw located;
        }
        log.line("");
        log.line(importLogStamp("Complete - "));
        log.close();
        errors = importer.errors();
        // Set last, so a log that cannot be closed also makes the run count as not completed.
        completed = true;
    });
    prompter.progressClose();
    if (hooks.enableMainWindow)
        hooks.enableMainWindow(true);
    // Offered only after a completed run, even one with row errors, and once the main window is
    // back on.
    if (completed && options.showLog &&
        prompter.askYesNo("Import complete, view log file?", {}, DefaultButton::Yes))
        options.showLog(logPath);
    // Rows that failed make the result false although the run reached its end and other rows may
    // have been written.
    return completed && errors == 0;
}

} // namespace gvt
