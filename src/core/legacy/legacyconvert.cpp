/*
 * Converts a legacy .DAT into a new SQLite game file, and warns when a .DAT is newer than the game
 * file beside it. convertLegacyDat() loads the whole source through WholeFile, has LegacyDatReader
 * parse it, judges the layout before creating anything, then fills a locked temporary file in one
 * transaction. That file gets its final name only after commit, close and sync, by a rename that
 * refuses an existing target. Failures before the temporary file exists go through failed(), later
 * ones through abandon(), which also removes it.
 */
#include "core/legacy/legacyconvert.h"

#include "core/base/stalefiles.h"
#include "core/storage/keydefinition.h"
#include "core/storage/sqliterecordfile.h"
#include "core/storage/sqliteutil.h"
#include "core/storage/status.h"
#include "core/storage/storedlayout.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gvt {

namespace fs = std::filesystem;
using sqlite::Stmt;

namespace {

std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string hex(std::int64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

// The key a unique-constraint message names ("... data_t.key_3"), or -1.
int keyInMessage(const char* message)
{
    const std::string m = message ? message : "";
    // The last key_ counts, and std::stoi stops at the first non-digit, so data_t.key_12 gives 12.
    // With no digits after it, or a number too big for an int, stoi throws and the answer is -1.
    const auto at = m.rfind("key_");
    if (at == std::string::npos)
        return -1;
    try {
        return std::stoi(m.substr(at + 4));
    } catch (...) {
        return -1;
    }
}

} // namespace

namespace {

// Files at least this large are read into huge pages where the system has them.
constexpr std::size_t HugeBufferFrom = std::size_t{4} << 20;
constexpr std::size_t HugePage = std::size_t{2} << 20;

// Writes a file's data through to the disk.
bool syncFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Renames `from` to `to` unless `to` exists, in one step; 0, or the error
// (EEXIST when `to` exists).
int renameWithoutReplacing(const fs::path& from, const fs::path& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL and ENOSYS mean that the file system or the kernel lacks the flag; any other error,
    // EEXIST included, is the real answer and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // A file system without it: a hard link fails just as well on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    ::unlink(from.c_str());
    return 0;
}

// A conversion's temporary file stays locked (flock) while the conversion
// runs; one that is unlocked, ours and older than this was left by a
// conversion that was killed.
constexpr auto StaleAfter = std::chrono::seconds(10);
constexpr const char* ConvertingInfix = ".converting-";

// Removes what killed conversions of `dbPath` left beside it.
void removeStaleConversions(const fs::path& dbPath)
{
    const std::string prefix = dbPath.filename().string() + ConvertingInfix;
    removeStaleFiles(dbPath.has_parent_path() ? dbPath.parent_path() : fs::path("."),
                     [&](const std::string& name) {
                         // mkstemp fills in six characters, so only names of exactly that length
                         // match: for A.db the prefix has 16 characters and A.db.converting-a1B2c3
                         // has 22. The longer name with -journal added does not match.
                         return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
                     },
                     StaleAfter);
}

// Closes a file descriptor when it goes.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

WholeFile::~WholeFile()
{
    release();
}

void WholeFile::release()
{
    // m_data may be an aligned address inside the mapping, so munmap needs the original start and
    // length; only a heap buffer goes to delete[]. Resetting all four fields makes a second
    // release() harmless and lets read() use the object again.
    if (m_map)
        ::munmap(m_map, m_mapped);
    else
        delete[] m_data;
    m_map = nullptr;
    m_mapped = 0;
    m_data = nullptr;
    m_size = 0;
}

bool WholeFile::read(const fs::path& path, std::string& problem, const StartCheck& checkStart)
{
    // An earlier file's buffer goes first: the code below tests m_data for null to see whether the
    // mapping worked.
    release();
    std::error_code ec;
    const auto type = fs::status(path, ec).type();
    if (type == fs::file_type::not_found) {
        problem = "it does not exist";
        return false;
    }
    if (type == fs::file_type::none) {
        problem = "it cannot be opened for reading";
        return false;
    }
    if (type != fs::file_type::regular) {
        problem = "it is not a regular file";
        return false;
    }
    // Not blocking on a pipe put in the file's place meanwhile; checked below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = "it cannot be opened for reading";
        return false;
    }
    const FdCloser closer{fd};
    struct stat st {};
    // Asked of the open descriptor, since the path may by now name another file than the one
    // fs::status() saw.
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        problem = "its size cannot be read";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "it is not a regular file";
        return false;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size >= HugeBufferFrom) {
        // The size rounded up to 2 MiB plus one more huge page, so that an aligned start leaves
        // enough room. For 5 MiB this is 8 MiB; aligning skips less than 2 MiB, and at least 6 MiB
        // remain.
        const std::size_t length = (size + 2 * HugePage - 1) / HugePage * HugePage;
        void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != MAP_FAILED) {
            m_map = map;
            m_mapped = length;
            const auto at = reinterpret_cast<std::uintptr_t>(map);
            m_data = reinterpret_cast<std::uint8_t*>((at + HugePage - 1) / HugePage * HugePage);
#ifdef MADV_HUGEPAGE
            ::madvise(m_data, length - HugePage, MADV_HUGEPAGE);
#endif
        }
    }
    if (!m_data) {
        // Reached for smaller files and when mmap fails; nothrow turns a lack of memory into a
        // reported problem rather than an exception.
        m_data = new (std::nothrow) std::uint8_t[size ? size : 1];
        if (!m_data) {
            problem = "it is too large to be read into memory";
            return false;
        }
    }
    m_size = size;
    std::size_t got = 0;
    // The start first: a file it shows to be of the wrong kind is not read on.
    const std::size_t start = checkStart ? std::min(size, StartLength) : size;
    // Without a check, start equals size and one pass reads everything. With one, the first pass
    // stops at StartLength and the second goes on from got; a file no longer than StartLength is
    // checked and finished in the same pass.
    for (std::size_t want = start;; want = size) {
        while (got < want) {
            const ssize_t n = ::read(fd, m_data + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                release();
                problem = n == 0 ? "it became shorter while it was read" : "it cannot be read through";
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        if (checkStart && want == start) {
            if (std::string wrong = checkStart({m_data, got}, static_cast<std::int64_t>(size)); !wrong.empty()) {
                release();
                problem = std::move(wrong);
                return false;
            }
        }
        if (want == size)
            return true;
    }
}

// Looks the name up by listing the folder, because file names may be case-sensitive: game.db finds
// GAME.DAT, Game.dat or game.DAT. An unreadable folder or no match gives an empty path; with
// several matches the first regular file listed wins.
fs::path legacyDatFor(const std::string& gamePath)
{
    const fs::path p(gamePath);
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const std::string want = upper(p.stem().string()) + ".DAT";
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (upper(it->path().filename().string()) != want)
            continue;
        // A separate error code, so that an entry whose type cannot be read is passed over without
        // ending the loop.
        std::error_code ec2;
        if (it->is_regular_file(ec2))
            return p.parent_path().empty() ? it->path().filename() : it->path();
    }
    return {};
}

std::string newerLegacyWarning(const std::string& gamePath)
{
    const fs::path dat = legacyDatFor(gamePath);
    if (dat.empty())
        return {};
    bool exists = false;
    const fs::path db = RecordManager::storagePath(gamePath, &exists);
    std::error_code e1, e2;
    if (!exists)
        return {};
    const auto datTime = fs::last_write_time(dat, e1);
    const auto dbTime = fs::last_write_time(db, e2);
    // Equal times give no warning, nor does a time that cannot be read.
    if (e1 || e2 || datTime <= dbTime)
        return {};
    return db.string() + " is older than " + dat.filename().string() +
           " beside it. MBBSEmu deletes a game file whose .DAT is newer and converts the .DAT again, losing "
           "every change made to the game file since. Move " +
           dat.filename().string() +
           " out of the game folder (keep it as a backup) before the game next starts.";
}

ConvertReport convertLegacyDat(const fs::path& datPath, const fs::path& dbPath,
                               const std::function<void(double)>& progress,
                               const std::function<std::string(const LegacyDatHeader&)>& refuse)
{
    ConvertReport report;
    const std::string name = datPath.filename().string();
    auto failed = [&](const std::string& what) {
        report.ok = false;
        report.reason = what;
        report.problem = name + ": " + what;
        return report;
    };
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as a file already
    // there.
    if (fs::exists(fs::symlink_status(dbPath, ec))) {
        report.appeared = true;
        return failed(dbPath.filename().string() + " already exists beside it; it was left as it is");
    }

    WholeFile file;
    std::string problem;
    if (!file.read(datPath, problem, LegacyDatReader::startProblem))
        return failed(problem);
    LegacyDatReader reader(file.bytes());
    if (!reader.readHeader())
        return failed(reader.problem());
    report.header = reader.header();
    const LegacyDatHeader& h = reader.header();

    // What the opener would refuse is not converted: the new file could not
    // be used, and its legacy file would never be converted again.
    std::vector<KeyDefinition> keys;
    {
        // Describes the file as it would be created, so that judgeLayout() can judge it before
        // anything is written. The same call fills keys, which later decide the key columns and
        // their values.
        StoredLayout layout;
        layout.metadataRows = 1;
        layout.recordLength = h.recordLength;
        layout.pageLength = h.pageLength;
        layout.variableLength = h.variableLength ? 1 : 0;
        layout.version = 2;
        layout.acsPresent = h.acs.size() == 256;
        layout.acsSize = layout.acsPresent ? 256 : 0;
        layout.acs = h.acs;
        for (const auto& s : h.segments)
            layout.segments.push_back({s.number, s.segment, s.attributes, s.dataType, s.offset, s.length,
                                       s.nullValue});
        const std::vector<LayoutProblem> problems = judgeLayout(layout, &keys);
        if (!problems.empty())
            return failed(problems.front().text + "; the game file would be refused");
        if (const std::string refused = refuse ? refuse(h) : std::string(); !refused.empty())
            return failed(refused + "; the game file would be refused");
    }

    // A name no other run can hold: two conversions of one file at once
    // (the editor and the command line) each build their own.
    removeStaleConversions(dbPath);
    std::string tmpName = dbPath.string() + ConvertingInfix + "XXXXXX";
    // mkstemp writes the chosen name over the X's in tmpName, so tmp may be built from it only
    // afterwards.
    FdCloser held{::mkstemp(tmpName.data())};
    if (held.fd < 0)
        return failed("the new file " + dbPath.filename().string() + " could not be created beside it: " +
                      std::strerror(errno));
    // Held until the conversion ends, so that no other run takes it for a
    // killed one's.
    ::flock(held.fd, LOCK_EX);
    const fs::path tmp = tmpName;
    sqlite3* db = nullptr;
    // Uses sqlite3_close_v2 because meta or insert may still be alive when a step fails; the
    // connection then goes once the last statement is finalized.
    auto abandon = [&](const std::string& what) {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            db = nullptr;
        }
        std::error_code ignore;
        fs::remove(tmp, ignore);
        fs::remove(tmp.string() + "-journal", ignore);
        return failed(what);
    };
    if (SqliteRecordFile::create(tmp.string(), h.recordLength, h.pageLength, h.variableLength, h.segments) !=
        status::Ok)
        return abandon("the new file " + dbPath.filename().string() + " could not be created");
    // The create put a new file in its place: that one is held from here on.
    {
        FdCloser created{::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
        // A flock belongs to the open file, not to its name, so the lock on mkstemp's descriptor
        // does not cover the new file. After the swap the old descriptor closes with created; if
        // the new lock cannot be had, the old one stays.
        if (created.fd >= 0 && ::flock(created.fd, LOCK_EX) == 0)
            std::swap(held.fd, created.fd);
    }
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return abandon("the new file " + dbPath.filename().string() + " could not be opened");
    // The file is complete only once renamed, so a crash part way leaves a
    // temporary file and never a game file: its journal can stay in memory and
    // its writes unsynced until the one sync below, before the rename.
    if (sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return abandon(std::string("writing the new file failed: ") + sqlite3_errmsg(db));
    {
        Stmt meta;
        if (sqlite3_prepare_v2(db, "UPDATE metadata_t SET physical_record_length = ?, acs_name = ?, acs = ?",
                               -1, &meta.s, nullptr) != SQLITE_OK)
            return abandon(std::string("writing the new file failed: ") + sqlite3_errmsg(db));
        sqlite3_bind_int(meta.s, 1, h.physicalRecordLength);
        // Parameters never bound are NULL in SQLite, so without a 256-byte table acs_name and acs
        // are both set to NULL.
        if (h.acs.size() == 256) {
            sqlite3_bind_text(meta.s, 2, h.acsName.data(), static_cast<int>(h.acsName.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_blob(meta.s, 3, h.acs.data(), 256, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(meta.s) != SQLITE_DONE)
            return abandon(std::string("writing the new file failed: ") + sqlite3_errmsg(db));
    }

    // Column and parameter lists grow together: keys 0 and 1 give INSERT INTO data_t(id, data,
    // key_0, key_1) VALUES(?, ?, ?, ?). The binding loop below walks keys in the same order.
    std::string sql = "INSERT INTO data_t(id, data";
    std::string params = "?, ?";
    for (const auto& k : keys) {
        sql += ", key_" + std::to_string(k.number());
        params += ", ?";
    }
    sql += ") VALUES(" + params + ")";
    Stmt insert;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert.s, nullptr) != SQLITE_OK)
        return abandon(std::string("writing the new file failed: ") + sqlite3_errmsg(db));

    const std::uint8_t* acs = h.acs.size() == 256 ? h.acs.data() : nullptr;
    std::int64_t position = 0;
    std::string writeError;
    const bool read = reader.readRecords(
        [&](const LegacyRecord& rec) {
            // Counted before the insert, so a skipped record still uses up its number: if record 2
            // is refused, the ids run 1, 3.
            ++position;
            sqlite3_stmt* s = insert.s;
            sqlite3_bind_int64(s, 1, position);
            // SQLITE_STATIC avoids a copy: rec.bytes only has to last until the step below has
            // run, and the next record binds its own bytes before the next step.
            sqlite3_bind_blob(s, 2, rec.bytes.data(), static_cast<int>(rec.bytes.size()), SQLITE_STATIC);
            int param = 3;
            for (const auto& k : keys)
                sqlite::bindValue(s, param++, k.columnValue(rec.bytes.data(), acs));
            const int rc = sqlite3_step(s);
            // Reset whatever the result, since a statement must be reset before new values can be
            // bound. After a failed step sqlite3_reset returns the same error, so sqlite3_errmsg
            // below still describes it.
            sqlite3_reset(s);
            if (rc == SQLITE_DONE) {
                ++report.converted;
                return true;
            }
            // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, masks to 19,
            // SQLITE_CONSTRAINT. Such a failure undoes only this insert, so the transaction goes
            // on with the next record.
            if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
                const int key = keyInMessage(sqlite3_errmsg(db));
                report.skipped.push_back(
                    "record " + std::to_string(position) + " (at " + hex(rec.fileOffset) + "): " +
                    (key >= 0 ? "its key " + std::to_string(key) + " repeats an earlier record's"
                              : std::string("the new file refused it")) +
                    "; skipped");
                return true;
            }
            writeError = sqlite3_errmsg(db);
            return false;
        },
        progress);
    if (!read)
        return abandon(reader.problem());
    if (!writeError.empty())
        return abandon("writing the new file failed: " + writeError);
    report.header = reader.header();
    // sqlite3_close fails with SQLITE_BUSY while a statement is unfinalized, so insert goes before
    // the close; clearing the pointer leaves no stale handle in it.
    sqlite3_finalize(insert.s);
    insert.s = nullptr;
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return abandon(std::string("writing the new file failed: ") + sqlite3_errmsg(db));
    if (sqlite3_close(db) != SQLITE_OK) {
        db = nullptr;
        return abandon("the new file could not be closed");
    }
    db = nullptr;
    if (!syncFile(tmp))
        return abandon("the new file could not be written to the disk");
    // Another program may have made the file meanwhile (another conversion
    // of the same file, or the host); it is never replaced.
    const int placed = renameWithoutReplacing(tmp, dbPath);
    if (placed == EEXIST) {
        report.appeared = true;
        return abandon(dbPath.filename().string() +
                       " appeared beside it during the conversion; it was left as it is");
    }
    if (placed != 0)
        return abandon("the new file could not be renamed to " + dbPath.filename().string() + ": " +
                       std::strerror(placed));
    report.ok = true;
    // A count problem does not undo the success: ok stays true and the text is passed on beside
    // it.
    report.countProblem = reader.countProblem();
    return report;
}

} // namespace gvt
