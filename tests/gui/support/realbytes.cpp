/*
 * Puts untidy but readable bytes into game files and lets tests see whether the files changed
 * afterwards. The roughening walks each file for its keys, then fetches, alters and updates the
 * records one by one through the game's own buffers. Two checks go past those buffers: one reads
 * the files' bytes from disk, the other watches SQLite's change counter over separate read-only
 * connections.
 */
#include "support/realbytes.h"

#include "core/game/game.h"
#include "core/game/recordidentity.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "support/unannounced.h"

#include <sqlite3.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace gvt::test {

namespace {

// The end of a segment is exclusive: offset 4 with length 2 covers bytes 4 and 5, not 6.
bool inAnyKey(const std::vector<KeySegment>& segments, std::size_t at)
{
    for (const KeySegment& s : segments)
        if (at >= static_cast<std::size_t>(s.offset) && at < static_cast<std::size_t>(s.offset + s.length))
            return true;
    return false;
}

// Alters only the bytes behind the first NUL of each text field, so the text as read up to its NUL
// stays the same. A field without a NUL has no such bytes and is left alone.
void roughenRow(const RecordLayout& layout, const std::vector<KeySegment>& keys, std::uint8_t* row,
                std::size_t record)
{
    std::size_t index = 0;
    for (const FieldDef& f : layout.fields()) {
        ++index;
        if (f.packing.kind != FieldKind::Text)
            continue;
        std::uint8_t* text = row + f.offset;
        const std::size_t width = f.packing.length;
        const auto* nul = static_cast<std::uint8_t*>(std::memchr(text, 0, width));
        if (!nul)
            continue;
        const std::size_t from = static_cast<std::size_t>(nul - text) + 1;
        static const char leftover[] = "an older and longer text COMSPEC=C:\\COMMAND.COM";
        for (std::size_t i = from; i < width; ++i) {
            // Key segments cover whole byte ranges, so a changed byte behind the NUL would still
            // change the key.
            if (inAnyKey(keys, f.offset + i))
                continue;
            std::uint8_t b = 0;
            // The filling rotates by field and record. In record 0 the first field gets the
            // leftover text (0 + 1), the second gets noise and the third zeros; record 1 starts
            // with noise. `index` counts the fields that are not text too.
            switch ((record + index) % 3) {
            case 0: b = 0; break;
            case 1: b = static_cast<std::uint8_t>(leftover[(i - from) % (sizeof leftover - 1)]); break;
            // The noise is computed, not random, so each run writes the same bytes: i = 10 in
            // record 0 gives 1523, which is 243 after the mask.
            default: b = static_cast<std::uint8_t>((i * 151 + record * 7 + 13) & 0xFF); break;
            }
            text[i] = b;
        }
    }
}

void roughenMonster(WorkingRecord& r, std::size_t record)
{
    // Month 13, or 0; 30 or 31 in the seconds' five bits (":60", ":62").
    const std::int32_t month = record % 2 ? 13 : 0;
    // For an odd record this is 13312 + 416 + 5 = 13733, for an even one 13317; both fit a signed
    // 16-bit value.
    r.setInteger("Date Killed", static_cast<std::int16_t>((26 << 9) | (month << 5) | 5));
    r.setInteger("Time Killed", static_cast<std::int16_t>((11 << 11) | (7 << 5) | (30 + record % 2)));
}

} // namespace

void roughenGameFiles(Game& game)
{
    RecordManager& rm = game.recordManager();
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        DatFile& file = game.file(id);
        FileInfo info;
        if (rm.fileLayout(file.pos, info) != status::Ok)
            continue;
        const RecordIdentity& identity = RecordIdentity::of(id);
        std::vector<std::string> keys;
        // The keys are gathered before anything is written, so no update falls in the middle of
        // the GetFirst/GetNext walk.
        for (int st = file.call(rm, op::GetFirst); st == status::Ok; st = file.call(rm, op::GetNext))
            keys.push_back(identity.keyOf(file.buffer));
        const RecordLayout& layout = layoutOf(fileDef(id).record);
        std::size_t record = 0;
        for (const std::string& key : keys) {
            // The lookup is told the key is 255 bytes long, so a shorter key is copied into a
            // zeroed buffer of that size.
            std::array<std::uint8_t, 255> k{};
            std::memcpy(k.data(), key.data(), key.size());
            if (file.call(rm, op::GetEqual, k.data(), 255) != status::Ok)
                continue;
            roughenRow(layout, info.segments, file.buffer.data(), record);
            if (id == FileId::Monster) {
                // The monster's working record is loaded after its row was roughened, so writing
                // it back keeps those bytes and adds the odd date and time.
                game.rowToRecord(id);
                roughenMonster(game.record(RecordKind::Monster), record);
                game.recordToRow(id);
            }
            gvt::test::writeUnannounced(rm, file, op::Update);
            ++record;
        }
    }
}

std::map<FileId, std::string> gameFileBytes(Game& game)
{
    std::map<FileId, std::string> all;
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        std::ifstream in(RecordManager::storagePath(game.file(id).path), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        all[id] = bytes.str();
    }
    return all;
}

struct DataVersions::Files {
    std::array<sqlite3*, FileCount> db{};
    std::array<std::int64_t, FileCount> start{};
};

namespace {
// Yields -1 when the version cannot be read. The statement is finalized on both paths, which
// SQLite allows for a null one.
std::int64_t versionOf(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    std::int64_t v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}
} // namespace

// SQLite's data_version can only be compared with earlier values from the same connection, so
// these connections stay open until the destructor. The number moves when a different connection
// commits, and the game's writes are such commits here.
DataVersions::DataVersions(Game& game) : m_files(new Files)
{
    for (int i = 0; i < FileCount; ++i) {
        const std::string path = RecordManager::storagePath(game.file(static_cast<FileId>(i)).path);
        sqlite3_open_v2(path.c_str(), &m_files->db[static_cast<std::size_t>(i)], SQLITE_OPEN_READONLY, nullptr);
        m_files->start[static_cast<std::size_t>(i)] = versionOf(m_files->db[static_cast<std::size_t>(i)]);
    }
}

DataVersions::~DataVersions()
{
    for (sqlite3* db : m_files->db)
        sqlite3_close_v2(db);
    delete m_files;
}

// The starting versions are not renewed, so a file that has moved once is named again by later
// calls.
std::string DataVersions::moved()
{
    std::string out;
    for (int i = 0; i < FileCount; ++i)
        if (versionOf(m_files->db[static_cast<std::size_t>(i)]) != m_files->start[static_cast<std::size_t>(i)])
            out += std::string(out.empty() ? "" : ", ") + fileDef(static_cast<FileId>(i)).kindWord;
    return out;
}

} // namespace gvt::test
