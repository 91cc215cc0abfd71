/*
 * Gathers the raw rows of a game's files into memory, either through an open Game or straight from
 * a folder. Both routes end in FileRows: readAllRows steps through a file in key order, while
 * readLegacyRows parses a whole legacy file. A file that fails keeps its problem text and the loop
 * goes on to the next, so callers must look at `read` before relying on the rows.
 */
#include "core/references/worldrows.h"

#include "core/abilities/abilitydatabase.h"
#include "core/game/game.h"
#include "core/legacy/legacyconvert.h"
#include "core/legacy/legacydat.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace gvt {

namespace {

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Records longer than this are not game records; the buffer is sized so no
// stored row is ever cut.
constexpr std::uint32_t kReadBuffer = 65535;

bool readLegacyRows(const std::filesystem::path& dat, FileRows& out)
{
    WholeFile file;
    std::string problem;
    if (!file.read(dat, problem)) {
        out.problem = problem;
        return false;
    }
    LegacyDatReader reader(file.bytes());
    if (!reader.readHeader() || !reader.readRecords([&](const LegacyRecord& r) {
            out.add(r.bytes.data(), r.bytes.size());
            return true;
        })) {
        out.problem = dat.filename().string() + ": " + reader.problem();
        // Rows added before the reader failed are dropped, so a damaged legacy file leaves no
        // partial contents.
        out.bytes.clear();
        out.starts.clear();
        return false;
    }
    return true;
}

} // namespace

std::vector<FileId> allFiles()
{
    std::vector<FileId> ids;
    for (int i = 0; i < FileCount; ++i)
        ids.push_back(static_cast<FileId>(i));
    return ids;
}

// Rows added before a failing call stay in `out`, so the returned status decides whether they are
// complete. EndOfFile is the normal way out and becomes Ok, also when GetFirst already answers it
// for an empty file.
int readAllRows(RecordManager& rm, PositionBlock& pos, FileRows& out)
{
    std::vector<std::uint8_t> buffer(kReadBuffer);
    std::array<std::uint8_t, 256> key{};
    // A refused snapshot does not stop the reading; the flag makes sure that endSnapshot is called
    // just for one that began.
    const bool snapshot = rm.beginSnapshot(pos) == status::Ok;
    std::uint32_t length = kReadBuffer;
    int st = rm.call(op::GetFirst, pos, buffer.data(), length, key.data(), static_cast<int>(key.size()), 0);
    while (st == status::Ok) {
        out.add(buffer.data(), std::min<std::size_t>(length, buffer.size()));
        // The call hands back the row's length in the same variable, so the full buffer size is
        // set again before the next row.
        length = kReadBuffer;
        st = rm.call(op::GetNext, pos, buffer.data(), length, key.data(), static_cast<int>(key.size()), 0);
    }
    if (snapshot)
        rm.endSnapshot(pos);
    return st == status::EndOfFile ? status::Ok : st;
}

WorldRows readGameRows(Game& game, const std::vector<FileId>& which)
{
    WorldRows world;
    for (FileId id : which) {
        FileRows& rows = world.of(id);
        rows.path = game.file(id).path;
        // Starts as a failure, so the file counts as open only if lookupFile reports Ok.
        int openStatus = status::FileNotOpen;
        DatFile& f = game.lookupFile(id, &openStatus);
        if (openStatus != status::Ok) {
            rows.problem = rows.path + ": " + statusText(openStatus);
            continue;
        }
        const int st = readAllRows(game.recordManager(), f.pos, rows);
        rows.read = st == status::Ok;
        if (!rows.read)
            rows.problem = rows.path + ": " + statusText(st);
    }
    if (AbilityDatabase* abilities = game.abilities(); abilities && abilities->isOpen()) {
        // Rows without a number are skipped. An open database with no numbers gives an empty list,
        // which differs from the unset value that means no database.
        std::vector<std::int64_t> numbers;
        for (const AbilityRow& row : abilities->rows())
            if (row.number)
                numbers.push_back(*row.number);
        world.abilities = std::move(numbers);
    }
    return world;
}

WorldRows readFolderRows(const std::filesystem::path& folder, const std::string& callLetters,
                         const std::vector<FileId>& which)
{
    WorldRows world;
    RecordManager rm;
    for (FileId id : which) {
        FileRows& rows = world.of(id);
        // With call letters "cc" and suffix "item2.dat" the name is "wccitem2.dat".
        const std::string gamePath = (folder / ("w" + callLetters + fileDef(id).suffix)).string();
        bool exists = false;
        const std::string db = RecordManager::storagePath(gamePath, &exists);
        // An existing game file settles the choice: if it cannot be opened or read, the legacy
        // file is not tried in its place.
        if (exists) {
            rows.path = db;
            PositionBlock pos;
            std::vector<char> key(gamePath.begin(), gamePath.end());
            // Open takes the path through the key buffer. It is zero-filled to at least 256 bytes,
            // and a 300-character path gets 301, so a terminating NUL is there in both cases.
            key.resize(std::max<std::size_t>(256, gamePath.size() + 1), 0);
            std::uint32_t length = 0;
            int st = rm.call(op::Open, pos, nullptr, length, key.data(), static_cast<int>(key.size()), 0);
            if (st == status::Ok) {
                st = readAllRows(rm, pos, rows);
                length = 0;
                rm.call(op::Close, pos, nullptr, length, nullptr, 0, 0);
            }
            rows.read = st == status::Ok;
            if (!rows.read)
                rows.problem = db + ": " + statusText(st);
            continue;
        }
        const std::filesystem::path dat = legacyDatFor(gamePath);
        if (dat.empty()) {
            rows.problem = gamePath + ": no game file or legacy file";
            continue;
        }
        rows.path = dat.string();
        rows.read = readLegacyRows(dat, rows);
    }
    return world;
}

// Compares lower-cased names with "w", two letters and each known suffix. "WCCITEM2.DAT" is 12
// characters, 3 plus the 9 of "item2.dat", and yields "cc". The set folds the many files of one
// game into one entry.
std::string findCallLetters(const std::filesystem::path& folder, std::string& problem)
{
    std::set<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = lower(entry.path().filename().string());
        for (int i = 0; i < FileCount; ++i) {
            std::string suffix = fileDef(static_cast<FileId>(i)).suffix; // "item2.dat"
            suffix.resize(suffix.size() - 4);
            for (const char* ext : {".dat", ".db"}) {
                const std::string tail = suffix + ext;
                if (name.size() == 3 + tail.size() && name[0] == 'w' &&
                    name.compare(3, tail.size(), tail) == 0)
                    found.insert(name.substr(1, 2));
            }
        }
    }
    // Tested before the count, since a folder that cannot be opened also leaves `found` empty and
    // would be reported as having no game files.
    if (ec) {
        problem = folder.string() + ": " + ec.message();
        return {};
    }
    if (found.size() == 1)
        return *found.begin();
    problem = found.empty()
                  ? folder.string() + ": no game files there"
                  : folder.string() + ": game files of more than one game there; give --call-letters";
    return {};
}

} // namespace gvt
