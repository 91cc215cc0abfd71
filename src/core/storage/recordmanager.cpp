/*
 * Runs numbered record operations against a table of open SqliteRecordFile objects. A path given
 * in a key buffer is resolved to a .DB file, and open() writes a magic number, a handle and a
 * serial into the caller's position block. Later calls pass that block back, and fileFor() turns
 * it into the file or rejects it. call() dispatches the operations, while batches, snapshots and
 * file information have their own entry points that use the same lookup.
 */
#include "core/storage/recordmanager.h"

#include "core/storage/keydefinition.h"
#include "core/storage/sqliterecordfile.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>

namespace gvt {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t HandleMagic = 0x47565452; // "GVTR"

// Reads the low byte first, whatever the machine's own byte order: the bytes 34 12 give 0x1234.
std::uint16_t u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void put16(std::vector<std::uint8_t>& b, std::size_t at, int v)
{
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::string lower(std::string s)
{
    // The unsigned char parameter matters: passing a negative char to tolower is undefined
    // behaviour.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The path held in a key buffer: its bytes up to the first NUL. A buffer
// without one holds a path cut to the buffer's size, which names some other
// place: `fits` is false then.
std::string pathFromKey(const void* keyBuffer, int keyLength, bool* fits = nullptr)
{
    if (fits)
        *fits = true;
    // Leaves `fits` true, so callers must test for an empty path separately.
    if (!keyBuffer || keyLength <= 0)
        return {};
    const auto* p = static_cast<const char*>(keyBuffer);
    const auto* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(keyLength)));
    if (!nul && fits)
        *fits = false;
    return std::string(p, nul ? static_cast<std::size_t>(nul - p) : static_cast<std::size_t>(keyLength));
}

// Whether the system can name the path at all: within its path length, and
// every name in it within the longest file name.
bool systemCanName(const std::string& path)
{
    // PATH_MAX counts the terminating NUL, so a path of exactly that size is already too long.
    // NAME_MAX does not count it, hence the plain > below.
    if (path.size() >= PATH_MAX)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end - start > NAME_MAX)
            return false;
        start = end + 1;
    }
    return true;
}

// The entry of `dir` named `name` without regard to case, if any.
bool findNoCase(const fs::path& dir, const std::string& name, fs::path& found)
{
    std::error_code ec;
    // An exact match saves the directory walk and wins over entries that differ only in case.
    if (fs::exists(dir / name, ec)) {
        found = dir / name;
        return true;
    }
    const std::string want = lower(name);
    // An error while listing ends the loop, so a directory that cannot be read counts as having no
    // match.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (lower(it->path().filename().string()) == want) {
            found = it->path();
            return true;
        }
    }
    return false;
}

} // namespace

RecordManager::RecordManager() = default;
RecordManager::~RecordManager() = default;

// Swaps the extension for .DB and upper-cases the stem: "data/Game.dat" becomes "data/GAME.DB". If
// an entry differing only in case exists, such as "game.db", its real spelling is returned
// instead. `exists` may be null.
std::string RecordManager::storagePath(const std::string& path, bool* exists)
{
    fs::path p(path);
    fs::path dir = p.parent_path();
    fs::path lookIn = dir.empty() ? fs::path(".") : dir;
    const std::string dbName = upper(p.stem().string()) + ".DB";
    fs::path found;
    const bool present = findNoCase(lookIn, dbName, found);
    if (exists)
        *exists = present;
    // For a path without a directory the search ran in ".", so only the file name is returned and
    // the result stays as bare as the input.
    return present ? (dir.empty() ? found.filename() : found).string() : (dir / dbName).string();
}

// Returns null unless the block names a file that is open now. Handles count from 1, so a zeroed
// block matches nothing. The serial catches an old copy of a block whose slot has since been given
// to another file.
SqliteRecordFile* RecordManager::fileFor(const PositionBlock& pos)
{
    std::uint32_t magic = 0, handle = 0, serial = 0;
    std::memcpy(&magic, pos.bytes.data(), 4);
    std::memcpy(&handle, pos.bytes.data() + 4, 4);
    std::memcpy(&serial, pos.bytes.data() + 8, 4);
    if (magic != HandleMagic || handle == 0 || handle > m_files.size() || m_serials[handle - 1] != serial)
        return nullptr;
    return m_files[handle - 1].get();
}

int RecordManager::open(PositionBlock& pos, const void* keyBuffer, int keyLength)
{
    // Cleared on every attempt, so the text describes the latest open only.
    m_openProblem.clear();
    bool fits = true;
    const std::string path = pathFromKey(keyBuffer, keyLength, &fits);
    if (path.empty())
        return status::FileNotFound;
    if (!fits || !systemCanName(path)) {
        m_openProblem = fits ? "the path is longer than the system allows"
                             : "the path does not fit the key buffer it was passed in";
        return status::InvalidLocation;
    }
    fs::path p(path);
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::error_code ec;
    // A missing directory has its own status, distinct from a missing file inside an existing
    // directory.
    if (!fs::is_directory(dir, ec))
        return 35;
    bool exists = false;
    const std::string db = storagePath(path, &exists);
    if (!exists) {
        fs::path dat;
        // A legacy file that has not been converted yet is not ours to read.
        if (findNoCase(dir, upper(p.stem().string()) + ".DAT", dat))
            return status::NotAGameFile;
        return status::FileNotFound;
    }
    std::unique_ptr<SqliteRecordFile> file;
    // The file is opened before a slot is taken, so a failure leaves both the table and the
    // caller's block unchanged.
    int st = SqliteRecordFile::open(db, m_busyTimeoutMs, file, &m_openProblem);
    if (st != status::Ok)
        return st;
    std::size_t slot = 0;
    // Reuses the first slot emptied by a close; the table grows only when all slots are taken.
    while (slot < m_files.size() && m_files[slot])
        ++slot;
    if (slot == m_files.size()) {
        m_files.emplace_back();
        m_serials.push_back(0);
    }
    m_files[slot] = std::move(file);
    const std::uint32_t serial = m_nextSerial++;
    m_serials[slot] = serial;
    pos.bytes.fill(0);
    const std::uint32_t handle = static_cast<std::uint32_t>(slot + 1);
    std::memcpy(pos.bytes.data(), &HandleMagic, 4);
    std::memcpy(pos.bytes.data() + 4, &handle, 4);
    std::memcpy(pos.bytes.data() + 8, &serial, 4);
    return status::Ok;
}

// Writes the layout that create() reads: a 16-byte header, then 16 bytes for each segment.
// create() numbers keys by their position and by the Segmented flag, so segments should come
// grouped by key, in key order and without gaps, to read back the same.
std::vector<std::uint8_t> RecordManager::createDefinition(int recordLength, int pageSize,
                                                          const std::vector<KeySegment>& segments,
                                                          int fileFlags)
{
    int keys = 0;
    // The key count is the highest key number plus one, so several segments of one key count once.
    for (const auto& s : segments)
        keys = std::max(keys, s.number + 1);
    std::vector<std::uint8_t> b(16 + 16 * segments.size(), 0);
    put16(b, 0, recordLength);
    put16(b, 2, pageSize);
    b[4] = static_cast<std::uint8_t>(keys);
    b[5] = 0x60;
    put16(b, 10, fileFlags);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const KeySegment& s = segments[i];
        const std::size_t at = 16 + 16 * i;
        // Offsets are stored counting from 1; create() subtracts the 1 again.
        put16(b, at, s.offset + 1);
        put16(b, at + 2, s.length);
        put16(b, at + 4, s.attributes);
        b[at + 10] = static_cast<std::uint8_t>(s.dataType);
        b[at + 11] = static_cast<std::uint8_t>(s.nullValue);
        b[at + 14] = static_cast<std::uint8_t>(s.number);
    }
    return b;
}

// Checks the whole definition and the target directory before anything is passed on to be created.
int RecordManager::create(const void* data, std::uint32_t dataLength, const void* keyBuffer, int keyLength)
{
    bool fits = true;
    const std::string path = pathFromKey(keyBuffer, keyLength, &fits);
    if (!data || dataLength < 16 || path.empty())
        return status::CreateError;
    if (!fits || !systemCanName(path))
        return status::InvalidLocation;
    const auto* b = static_cast<const std::uint8_t*>(data);
    const int recordLength = u16(b);
    const int pageSize = u16(b + 2);
    const int keyCount = b[4];
    const int fileFlags = u16(b + 10);
    if (recordLength <= 0)
        return 28;
    std::vector<KeySegment> segments;
    std::size_t at = 16;
    for (int k = 0; k < keyCount; ++k) {
        // A key continues for as long as its segments carry the Segmented flag; the first one
        // without it ends the key.
        for (int seg = 0;; ++seg) {
            // Checked before each 16-byte read, so a key count or Segmented flag that promises
            // more than the data holds ends in an error. A length of 48 has room for two segments;
            // a third would need 64.
            if (at + 16 > dataLength)
                return status::CreateError;
            KeySegment s;
            s.number = k;
            s.segment = seg;
            s.offset = u16(b + at) - 1;
            s.length = u16(b + at + 2);
            s.attributes = u16(b + at + 4);
            s.dataType = b[at + 10];
            s.nullValue = b[at + 11];
            at += 16;
            if (s.length <= 0)
                return status::BadKeyLength;
            // A stored offset of 0 becomes -1 and is refused. In a 100-byte record, a stored
            // offset of 97 allows a length of 4 (96 + 4 = 100) but not 5.
            if (s.offset < 0 || s.offset + s.length > recordLength)
                return 27;
            // Without the Extended flag the type byte just read is replaced by the type
            // segmentType() works out, so the segments handed on carry their effective type.
            if (!(s.attributes & keyflag::Extended))
                s.dataType = segmentType(s);
            segments.push_back(s);
            if (!(s.attributes & keyflag::Segmented))
                break;
        }
    }
    fs::path p(path);
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return status::CreateError;
    // A page size of 0 selects 4096. As storagePath() ignores case, an existing file with another
    // spelling is the one addressed, not a second file beside it.
    return SqliteRecordFile::create(storagePath(path), recordLength, pageSize ? pageSize : 4096,
                                    (fileFlags & 0x0001) != 0, segments);
}

// The key number is ignored, and reads take no key choice from it.
int RecordManager::call(int operation, PositionBlock& pos, void* data, std::uint32_t& dataLength,
                        void* keyBuffer, int keyLength, int /*keyNumber*/)
{
    auto* d = static_cast<std::uint8_t*>(data);
    auto* k = static_cast<std::uint8_t*>(keyBuffer);
    // These three need no open file, so they are handled before the position block is looked up.
    switch (operation) {
    case op::Open:
        return open(pos, keyBuffer, keyLength);
    case op::Create:
        return create(data, dataLength, keyBuffer, keyLength);
    case op::Stop:
        // m_serials keeps its entries. That does no harm, because fileFor() checks the handle
        // against m_files first and open() sets the serial of any slot it fills.
        m_files.clear();
        return status::Ok;
    default:
        break;
    }
    SqliteRecordFile* f = fileFor(pos);
    // A known operation without an open file gives FileNotOpen; an unknown one gives
    // InvalidOperation whether or not a file is open.
    if (!f)
        return operation == op::Close || operation == op::Insert || operation == op::Update ||
                       operation == op::Delete || operation == op::GetEqual || operation == op::GetNext ||
                       operation == op::GetPrevious || operation == op::GetFirst || operation == op::GetLast
                   ? status::FileNotOpen
                   : status::InvalidOperation;
    switch (operation) {
    // fileFor() has already proved the handle to be in range. The slot is emptied rather than
    // removed, since the other handles are positions in the table. Zeroing the block makes a
    // second close return FileNotOpen.
    case op::Close: {
        std::uint32_t handle = 0;
        std::memcpy(&handle, pos.bytes.data() + 4, 4);
        m_files[handle - 1].reset();
        m_serials[handle - 1] = 0;
        pos.bytes.fill(0);
        return status::Ok;
    }
    case op::Insert:
        return f->insert(d, dataLength, k, keyLength);
    case op::Update:
        return f->update(d, dataLength);
    case op::Delete:
        return f->remove();
    default:
        break;
    }
    // Inside a read scope a read joins the file's scope transaction; if that
    // cannot start, the read goes on by itself.
    if (m_readScopes > 0)
        f->joinReadScope();
    switch (operation) {
    case op::GetEqual:
        return f->getEqual(d, dataLength, k, keyLength);
    case op::GetNext:
        return f->getNext(d, dataLength, k, keyLength);
    case op::GetPrevious:
        return f->getPrevious(d, dataLength, k, keyLength);
    case op::GetFirst:
        return f->getFirst(d, dataLength, k, keyLength);
    case op::GetLast:
        return f->getLast(d, dataLength, k, keyLength);
    default:
        return status::InvalidOperation;
    }
}

void RecordManager::endReadScope()
{
    // Scopes nest and only the outermost end releases the files; an end without a matching begin
    // does nothing.
    if (m_readScopes == 0 || --m_readScopes > 0)
        return;
    // Goes to every open file, including those that were not read during the scope.
    for (auto& f : m_files)
        if (f)
            f->leaveReadScope();
}

// A batch belongs to the one file the block names; other open files are not affected by this call.
int RecordManager::beginBatch(PositionBlock& pos)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->beginBatch() : status::FileNotOpen;
}

int RecordManager::commitBatch(PositionBlock& pos)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->commitBatch() : status::FileNotOpen;
}

int RecordManager::rollbackBatch(PositionBlock& pos)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->rollbackBatch() : status::FileNotOpen;
}

int RecordManager::beginSnapshot(PositionBlock& pos)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->beginSnapshot() : status::FileNotOpen;
}

int RecordManager::endSnapshot(PositionBlock& pos)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->endSnapshot() : status::FileNotOpen;
}

// Differs from fileLayout() only in the flag given to info().
int RecordManager::fileInfo(const PositionBlock& pos, FileInfo& info)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->info(info, true) : status::FileNotOpen;
}

int RecordManager::fileLayout(const PositionBlock& pos, FileInfo& info)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->info(info, false) : status::FileNotOpen;
}

// If the block names no open file, `row` and `key0` are left as they were.
int RecordManager::currentRow(const PositionBlock& pos, std::vector<std::uint8_t>& row, std::string& key0)
{
    SqliteRecordFile* f = fileFor(pos);
    return f ? f->current(row, key0) : status::FileNotOpen;
}

} // namespace gvt
