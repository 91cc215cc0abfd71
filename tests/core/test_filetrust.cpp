// The engine's trust in what a file says about itself: validation at open,
// rows of the wrong length, writes that must not change a row's length,
// another program's writes during a scan, and the deep check.
#include "core/storage/keydefinition.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "core/storage/storagecheck.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Several expected values below follow from this 16. A 4-byte key at offset 14 ends at 18 and so
// passes the record's end, and a row lengthened by two bytes measures 18.
constexpr int RecordLength = 16;

// One open file with its own buffer and key area.
struct Handle {
    // Held by reference, so the RecordManager has to outlive the handle. Several handles may share
    // one manager, since each keeps its place in its own position block.
    RecordManager& rm;
    PositionBlock pos;
    // Sixty-four bytes leave room for more than one 16-byte record, so an 18-byte row would still
    // fit. When a fetch of such a row fails, a buffer that is too small is not the reason.
    std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(64, 0);
    std::uint8_t key[256] = {};
    std::uint32_t length = 0; // what the last fetch delivered

    explicit Handle(RecordManager& r) : rm(r) {}
    int call(int operation)
    {
        // The length goes in as the room available and may come back changed by the call, so it is
        // set anew each time. Without this a fetch could be offered only as many bytes as the last
        // one delivered.
        length = static_cast<std::uint32_t>(buf.size());
        return rm.call(operation, pos, buf.data(), length, key, sizeof key, 0);
    }
    int open(const std::string& path)
    {
        // Clearing first leaves a zero after any path shorter than 256 bytes, even when the handle
        // opened a longer one before. A path of 256 bytes or more is cut and has no closing zero,
        // so tests with long paths call the RecordManager directly.
        std::memset(key, 0, sizeof key);
        std::memcpy(key, path.data(), std::min(path.size(), sizeof key));
        return call(op::Open);
    }
    int getEqual(std::int32_t number)
    {
        // The search key has its own four bytes, in the machine's byte order, so the handle's key
        // area is not overwritten by the look-up.
        std::uint8_t k[4];
        std::memcpy(k, &number, 4);
        length = static_cast<std::uint32_t>(buf.size());
        return rm.call(op::GetEqual, pos, buf.data(), length, k, sizeof k, 0);
    }
    int insert(std::int32_t number, std::uint8_t fill)
    {
        // The fill comes before the number, which then replaces the first four bytes; the other
        // order would wipe out the key. Whatever was fetched into the buffer earlier is lost.
        std::fill(buf.begin(), buf.end(), fill);
        std::memcpy(buf.data(), &number, 4);
        // Only the record's 16 bytes are offered, not the whole 64-byte buffer.
        length = RecordLength;
        return rm.call(op::Insert, pos, buf.data(), length, key, sizeof key, 0);
    }
    std::int32_t number() const
    {
        // Reads whatever the buffer holds now. After a failed call that may still be an older
        // record, so callers look at the status first.
        std::int32_t v;
        std::memcpy(&v, buf.data(), 4);
        return v;
    }
};

// Runs SQL on a separate SQLite connection, past the RecordManager, which is how the tests play
// another program or damage a file. The text may hold several statements; they run in order, and
// the first that fails ends the run. A failed ASSERT here leaves only this function, and the
// calling test goes on.
void exec(const fs::path& db, const std::string& sql)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error);
    // The message pointer stays null on success, so it is replaced by an empty string before it is
    // streamed. sqlite3_free accepts null, so the next line needs no test.
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
}

// Gives the stored length of each row in id order, joined by blanks: two sound records give "16
// 16". The inner query sorts before group_concat joins.
std::string rowLengths(const fs::path& db)
{
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "SELECT group_concat(length(data), ' ') FROM (SELECT data FROM data_t ORDER BY id)",
                       -1, &s, nullptr);
    std::string out;
    // group_concat over an empty table still returns one row, holding NULL. The second test
    // catches that, and the result is then an empty string.
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

// GoogleTest builds a new fixture for each test, so no test sees another's folder or manager. The
// manager is declared after the folder and is therefore destroyed before it.
class FileTrustTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    RecordManager rm;

    // The engine is given the lower-case .dat name, while the SQLite file it works on is
    // WCCTEST.DB in the same folder. Tests open path() but damage db(), and the two have to go on
    // naming the same file.
    std::string path() const { return dir.folder() + "wcctest.dat"; }
    fs::path db() const { return dir.path() / "WCCTEST.DB"; }

    // A file of 16-byte records, key 0 a unique 4-byte integer at offset 0,
    // holding records 1 to `count`, each filled with its own number.
    void createFile(int count)
    {
        // Many tests call this once per case on the same path, so they rely on Create replacing
        // the damaged file left by the case before.
        KeySegment k{0, 0, keyflag::Extended, keytype::Integer, 0, 4, 0};
        auto definition = RecordManager::createDefinition(RecordLength, 4096, {k});
        PositionBlock pos;
        auto len = static_cast<std::uint32_t>(definition.size());
        const std::string p = path();
        std::vector<char> key(p.begin(), p.end());
        // Pads the path with zeros to the 256 bytes announced in the Create call; the zeros mark
        // where the path ends.
        key.resize(256, 0);
        ASSERT_EQ(rm.call(op::Create, pos, definition.data(), len, key.data(), 256, 0), status::Ok);
        Handle h(rm);
        ASSERT_EQ(h.open(path()), status::Ok);
        // The fill is one byte and wraps past 255: record 300 is filled with 44 (300 - 256). Its
        // key is not affected, as the number is stored in full in the first four bytes.
        for (int i = 1; i <= count; ++i)
            ASSERT_EQ(h.insert(i, static_cast<std::uint8_t>(i)), status::Ok);
        h.call(op::Close);
    }
};

} // namespace

// Each case changes the stored description by SQL and expects open to refuse it with one
// particular status and to leave a reason in openProblem().
TEST_F(FileTrustTest, OpenRefusesWhatAFileSaysOfItselfWhenItCannotBeTrue)
{
    struct Case {
        const char* name;
        const char* sql;
        int status;
    };
    // Some values are picked to look right after being cut short. 4294967312 is 2^32 + 16 and
    // would read as 16 in 32 bits, 4294967300 is 2^32 + 4 and would read as the true key length 4,
    // and 65536 has its low 16 bits all zero. Offset 2147483646 plus length 4 overflows a signed
    // 32-bit sum, so a bounds check done in 32 bits could let it pass.
    const Case cases[] = {
        {"record length of 2 GB", "UPDATE metadata_t SET record_length = 2147483647",
         status::InvalidRecordLength},
        {"record length past 32 bits", "UPDATE metadata_t SET record_length = 4294967312",
         status::InvalidRecordLength},
        {"record length 0", "UPDATE metadata_t SET record_length = 0", status::InvalidRecordLength},
        {"negative record length", "UPDATE metadata_t SET record_length = -16", status::InvalidRecordLength},
        {"key offset near 2^31", "UPDATE keys_t SET offset = 2147483646", status::InvalidKeyPosition},
        {"key offset that a 32-bit read takes for 0", "UPDATE keys_t SET offset = 4294967296",
         status::InvalidKeyPosition},
        {"key past the record's end", "UPDATE keys_t SET offset = 14", status::InvalidKeyPosition},
        {"negative key offset", "UPDATE keys_t SET offset = -1", status::InvalidKeyPosition},
        {"key length that a 32-bit read takes for 4", "UPDATE keys_t SET length = 4294967300",
         status::BadKeyLength},
        {"two metadata rows", "INSERT INTO metadata_t SELECT * FROM metadata_t", status::NotAGameFile},
        {"no metadata row", "DELETE FROM metadata_t", status::NotAGameFile},
        {"no keys", "DELETE FROM keys_t", status::NumberOfKeys},
        {"keys not counted from 0", "UPDATE keys_t SET number = 1", status::NumberOfKeys},
        {"ACS of the wrong size", "UPDATE metadata_t SET acs = zeroblob(10)", status::NotAGameFile},
        {"variable-length flag of 2", "UPDATE metadata_t SET variable_length_records = 2",
         status::NotAGameFile},
        {"flags beyond 16 bits", "UPDATE keys_t SET attributes = 65536", status::NotAGameFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file for every case, so that each damage is judged alone.
        createFile(2);
        exec(db(), c.sql);
        Handle h(rm);
        EXPECT_EQ(h.open(path()), c.status);
        EXPECT_FALSE(rm.openProblem().empty());
    }
    // The same manager has just refused every case. A sound file must still open, and the reason
    // left by the last refusal must be gone.
    createFile(2);
    Handle h(rm);
    EXPECT_EQ(h.open(path()), status::Ok);
    EXPECT_TRUE(rm.openProblem().empty());
}

TEST_F(FileTrustTest, ADirectoryNamedLikeAGameFileIsNotAGameFile)
{
    // The folder takes the very name the engine looks for, so something exists there but it is no
    // file to open.
    fs::create_directory(db());
    Handle h(rm);
    EXPECT_EQ(h.open(path()), status::NotAGameFile);
    EXPECT_EQ(rm.openProblem(), "not a regular file");
}

TEST_F(FileTrustTest, AFetchNeverDeliversARowOfTheWrongLength)
{
    struct Case {
        const char* name;
        const char* sql; // damages record 2
    };
    // The statements leave key_0 alone, so the key still leads to record 2 and only its data is
    // wrong. In SQLite the || operator yields text, hence the CAST back to a blob; the row then
    // measures 16 + 2 = 18 bytes.
    const Case cases[] = {
        {"shorter row", "UPDATE data_t SET data = substr(data, 1, 8) WHERE key_0 = 2"},
        {"empty row", "UPDATE data_t SET data = x'' WHERE key_0 = 2"},
        {"longer row", "UPDATE data_t SET data = CAST(data || x'0000' AS BLOB) WHERE key_0 = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createFile(3);
        exec(db(), c.sql);
        Handle h(rm);
        ASSERT_EQ(h.open(path()), status::Ok);
        ASSERT_EQ(h.call(op::GetFirst), status::Ok);
        EXPECT_EQ(h.number(), 1);
        // Record 2 comes next after record 1, so the walk meets the damaged row here.
        EXPECT_EQ(h.call(op::GetNext), status::IoError);
        // Nothing of record 1 is passed off as record 2, and the scan can go on past it.
        EXPECT_EQ(h.getEqual(2), status::IoError);
        EXPECT_EQ(h.getEqual(3), status::Ok);
        EXPECT_EQ(h.call(op::GetLast), status::Ok);
        // Record 3 is the last, so one step back reaches the damaged row from the other side.
        EXPECT_EQ(h.call(op::GetPrevious), status::IoError);
        h.call(op::Close);
    }
}

TEST_F(FileTrustTest, AWriteNeverChangesTheLengthOfAFixedRow)
{
    createFile(2);
    Handle h(rm);
    ASSERT_EQ(h.open(path()), status::Ok);
    // The fetch happens while the row is still sound. It gives the update below a current record,
    // and the damage follows only afterwards.
    ASSERT_EQ(h.getEqual(2), status::Ok);
    // Another program damages the row after it was fetched.
    exec(db(), "UPDATE data_t SET data = CAST(data || x'0000' AS BLOB) WHERE key_0 = 2");
    // Byte 8 lies behind the 4-byte key, so the update changes data but not the key.
    h.buf[8] = 0x77;
    std::uint32_t len = static_cast<std::uint32_t>(h.buf.size());
    EXPECT_EQ(rm.call(op::Update, h.pos, h.buf.data(), len, h.key, sizeof h.key, 0), status::IoError);
    // Row 2 still measures 18, so the refused update neither cut it to 16 nor wrote the 64 bytes
    // it was offered.
    EXPECT_EQ(rowLengths(db()), "16 18");

    // A sound row takes a caller's longer buffer at the record length.
    ASSERT_EQ(h.getEqual(1), status::Ok);
    len = static_cast<std::uint32_t>(h.buf.size());
    EXPECT_EQ(rm.call(op::Update, h.pos, h.buf.data(), len, h.key, sizeof h.key, 0), status::Ok);
    EXPECT_EQ(rowLengths(db()), "16 18");
}

TEST_F(FileTrustTest, AScanSeesAnotherProgramsInsertAndDelete)
{
    createFile(5);
    Handle editor(rm);
    ASSERT_EQ(editor.open(path()), status::Ok);
    // These two steps leave the editor on record 2 before the other program writes, so the walk
    // goes on from a place reached earlier.
    ASSERT_EQ(editor.call(op::GetFirst), status::Ok);
    ASSERT_EQ(editor.call(op::GetNext), status::Ok);
    ASSERT_EQ(editor.number(), 2);

    // Another program, with its own connection, deletes record 3 and adds 4 and
    // a half (as 40, between 4 and 5 once 5 becomes 50).
    {
        // A second RecordManager stands for the other program. The block ends its life before the
        // editor moves on.
        RecordManager other;
        Handle h(other);
        ASSERT_EQ(h.open(path()), status::Ok);
        ASSERT_EQ(h.getEqual(3), status::Ok);
        ASSERT_EQ(h.call(op::Delete), status::Ok);
        ASSERT_EQ(h.getEqual(5), status::Ok);
        ASSERT_EQ(h.call(op::Delete), status::Ok);
        // 50 goes in before 40, so the ascending result further down can only come from key order,
        // not from the order of insertion.
        ASSERT_EQ(h.insert(50, 50), status::Ok);
        ASSERT_EQ(h.insert(40, 40), status::Ok);
        h.call(op::Close);
    }
    // A person moving on after a moment: the rows read ahead have gone stale.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    std::vector<std::int32_t> seen;
    int st;
    while ((st = editor.call(op::GetNext)) == status::Ok)
        seen.push_back(editor.number());
    // The loop stops at any status but Ok; this tells a walk that reached the end from one that
    // broke off with an error.
    EXPECT_EQ(st, status::EndOfFile);
    // 3 and 5 are gone, while 40 and 50 appear although they were added after the walk had begun.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{4, 40, 50}));

    // Backwards too, from the end.
    seen.clear();
    ASSERT_EQ(editor.call(op::GetLast), status::Ok);
    seen.push_back(editor.number());
    while ((st = editor.call(op::GetPrevious)) == status::Ok)
        seen.push_back(editor.number());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{50, 40, 4, 2, 1}));
}

// Rows read ahead serve the walk that read them, for a moment; a walk begun
// afresh from either end reads the file as it is now, however soon after.
TEST_F(FileTrustTest, AWalkFromAnEndSeesAnotherConnectionsCommitAtOnce)
{
    // The same steps run once from each end, because rows read ahead could be stale at either one.
    for (const int from : {op::GetFirst, op::GetLast}) {
        SCOPED_TRACE(from == op::GetFirst ? "first" : "last");
        createFile(5);
        Handle names(rm);
        ASSERT_EQ(names.open(path()), status::Ok);
        std::vector<std::int32_t> before;
        // A full walk first, so that this handle has already read both records that are about to
        // go.
        for (int st = names.call(op::GetFirst); st == status::Ok; st = names.call(op::GetNext))
            before.push_back(names.number());
        ASSERT_EQ(before, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));

        // An editor of this program, on a connection of its own, deletes
        // the first and the last record.
        Handle editor(rm);
        ASSERT_EQ(editor.open(path()), status::Ok);
        // The first and the last record are deleted because a new walk begins exactly there: a
        // start from old rows would show 1 or 5 again.
        for (std::int32_t n : {1, 5}) {
            ASSERT_EQ(editor.getEqual(n), status::Ok);
            ASSERT_EQ(editor.call(op::Delete), status::Ok);
        }

        std::vector<std::int32_t> after;
        // The direction has to match the end the walk starts from: forward from the first record,
        // backward from the last.
        const int next = from == op::GetFirst ? op::GetNext : op::GetPrevious;
        for (int st = names.call(from); st == status::Ok; st = names.call(next))
            after.push_back(names.number());
        if (from == op::GetLast)
            std::reverse(after.begin(), after.end());
        // The backward walk was turned round above, so both directions compare with the same list.
        // There is no pause before the new walk, unlike in the scan test above.
        EXPECT_EQ(after, (std::vector<std::int32_t>{2, 3, 4}));
        // Both handles are closed before the next round creates the file anew.
        names.call(op::Close);
        editor.call(op::Close);
    }
}

TEST_F(FileTrustTest, ASnapshotKeepsAnotherWriterOutUntilItEnds)
{
    createFile(300);
    Handle reader(rm);
    ASSERT_EQ(reader.open(path()), status::Ok);
    RecordManager other;
    // Reader and writer share one thread, so the snapshot cannot end while the writer waits. With
    // no waiting time the refusal comes back at once.
    other.setBusyTimeout(0);
    Handle writer(other);
    ASSERT_EQ(writer.open(path()), status::Ok);
    ASSERT_EQ(rm.beginSnapshot(reader.pos), status::Ok);

    int count = 0;
    for (int st = reader.call(op::GetFirst); st == status::Ok; st = reader.call(op::GetNext)) {
        // The attempt comes in the middle of the walk, at record 200, and aims at record 250,
        // which the reader has yet to reach. The writer may still read during the snapshot; only
        // its delete is refused.
        if (++count == 200) {
            ASSERT_EQ(writer.getEqual(250), status::Ok);
            EXPECT_EQ(writer.call(op::Delete), status::FileInUse);
        }
    }
    // All 300 records arrive, record 250 among them.
    EXPECT_EQ(count, 300);
    ASSERT_EQ(rm.endSnapshot(reader.pos), status::Ok);
    // The record is fetched again to give the delete a current record; with the snapshot over, the
    // same delete goes through.
    ASSERT_EQ(writer.getEqual(250), status::Ok);
    EXPECT_EQ(writer.call(op::Delete), status::Ok);
}

TEST_F(FileTrustTest, APathOnlyTheKeyBufferCannotHoldStillOpens)
{
    // A real folder whose path passes the usual 255 bytes.
    fs::path folder = dir.path();
    // Each turn adds a separator and at most 60 letters, which keeps every single folder name
    // short. From 200 characters it adds 1 + 53 and reaches 254; "/wcctest.dat" adds 12 more,
    // giving 266.
    while (folder.string().size() < 252)
        folder /= std::string(std::min<std::size_t>(60, 252 - folder.string().size() + 1), 'd');
    fs::create_directories(folder);
    const std::string longPath = (folder / "wcctest.dat").string();
    // With a path of 255 bytes or fewer the cut below would lose nothing and the test would prove
    // nothing.
    ASSERT_GT(longPath.size(), 255u);
    {
        KeySegment k{0, 0, keyflag::Extended, keytype::Integer, 0, 4, 0};
        auto definition = RecordManager::createDefinition(RecordLength, 4096, {k});
        PositionBlock pos;
        auto len = static_cast<std::uint32_t>(definition.size());
        std::vector<char> key(longPath.begin(), longPath.end());
        // Cut to the usual 255 bytes, the path names another place.
        EXPECT_EQ(rm.call(op::Create, pos, definition.data(), len, key.data(), 255, 0),
                  status::InvalidLocation);
        // The closing zero and the full size go together: the caller's key length, not a fixed
        // 255, says how far the path may run.
        key.push_back(0);
        ASSERT_EQ(
            rm.call(op::Create, pos, definition.data(), len, key.data(), static_cast<int>(key.size()), 0),
            status::Ok);
    }
    PositionBlock pos;
    std::vector<char> key(longPath.begin(), longPath.end());
    std::uint8_t buf[64];
    std::uint32_t len = sizeof buf;
    EXPECT_EQ(rm.call(op::Open, pos, buf, len, key.data(), 255, 0), status::InvalidLocation);
    // The same pair of calls as for Create: refused when cut to 255 bytes, opened when the whole
    // path and its zero are passed.
    key.push_back(0);
    EXPECT_EQ(rm.call(op::Open, pos, buf, len, key.data(), static_cast<int>(key.size()), 0), status::Ok);

    // A path the system cannot name at all.
    for (const std::string& tooLong :
         {dir.folder() + std::string(NAME_MAX + 1, 'n') + "/wcctest.dat", std::string(PATH_MAX, 'p')}) {
        // One path has a single name one byte longer than NAME_MAX; the other is PATH_MAX bytes
        // long without its closing zero. Both must give a status of their own kind and not look
        // like a missing file.
        std::vector<char> k(tooLong.begin(), tooLong.end());
        k.push_back(0);
        // The earlier calls may have changed the length, so the full buffer size is put back.
        len = sizeof buf;
        EXPECT_EQ(rm.call(op::Open, pos, buf, len, k.data(), static_cast<int>(k.size()), 0),
                  status::InvalidLocation);
    }
}

// Each case damages a new file, then expects one exact finding and a database file whose bytes are
// the same as before the check.
TEST_F(FileTrustTest, DeepCheckFindsEachDamageAndWritesNothing)
{
    struct Case {
        const char* name;
        const char* sql;
        std::int64_t position; // -1: the file as a whole
        const char* text;
    };
    // A position above 0 is the row's id. For the duplicate, data_t is rebuilt without a unique
    // constraint and row 3 takes both data and key from row 1, so its column agrees with its
    // record and only the repeated value is wrong. In the key column case the record still says 2
    // while the column says 9.
    const Case cases[] = {
        {"record length smaller than the rows", "UPDATE metadata_t SET record_length = 8", 1,
         "the record is 16 bytes long; the file's records are 8 bytes"},
        {"record length of 2 GB", "UPDATE metadata_t SET record_length = 2147483647", -1,
         "record length 2147483647 is outside 1 to 65535"},
        {"key offset near 2^31", "UPDATE keys_t SET offset = 2147483646", -1,
         "key 0 segment 0 at offset 2147483646, length 4 lies outside the record of 16 bytes"},
        {"short row", "UPDATE data_t SET data = substr(data, 1, 8) WHERE key_0 = 2", 2,
         "the record is 8 bytes long; the file's records are 16 bytes"},
        {"empty row", "UPDATE data_t SET data = x'' WHERE key_0 = 2", 2,
         "the record is 0 bytes long; the file's records are 16 bytes"},
        {"key column against the record",
         "DROP TRIGGER non_modifiable; UPDATE data_t SET key_0 = 9 WHERE key_0 = 2", 2,
         "key 0 column holds 9 but the record gives 2"},
        {"duplicates in a unique key",
         "DROP TRIGGER non_modifiable; "
         "CREATE TABLE d2(id INTEGER PRIMARY KEY, data BLOB NOT NULL, key_0 INTEGER NOT NULL); "
         "INSERT INTO d2 SELECT id, data, key_0 FROM data_t; DROP TABLE data_t; ALTER TABLE d2 RENAME TO "
         "data_t; "
         "CREATE INDEX key_0_index ON data_t(key_0); "
         "UPDATE data_t SET data = (SELECT data FROM data_t WHERE id = 1), key_0 = 1 WHERE id = 3",
         3, "key 0 value 1 is also held by the record at position 1, but the key allows no duplicates"},
        {"no keys", "DELETE FROM keys_t", -1, "the file has no keys"},
        {"two metadata rows", "INSERT INTO metadata_t SELECT * FROM metadata_t", -1,
         "the metadata table holds 2 rows instead of 1"},
        {"ACS of the wrong size", "UPDATE metadata_t SET acs = zeroblob(10)", -1,
         "alternate collating sequence of 10 bytes instead of 256"},
        {"a missing key column",
         "DROP TRIGGER non_modifiable; CREATE TABLE d2(id INTEGER PRIMARY KEY, data BLOB NOT NULL); "
         "INSERT INTO d2 SELECT id, data FROM data_t; DROP TABLE data_t; ALTER TABLE d2 RENAME TO data_t",
         -1, "the table data_t lacks the column key_0 of key 0"},
    };
    // A sound file must give no findings at all; otherwise the matches below would mean little.
    createFile(3);
    EXPECT_TRUE(checkStorageFile(db().string()).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createFile(3);
        exec(db(), c.sql);
        // Read after the damage is done, so the comparison at the end covers the check alone.
        const std::string before = test::readFile(db());
        const auto problems = checkStorageFile(db().string());
        bool found = false;
        // One damage may bring several findings: with a record length of 8, all three 16-byte rows
        // are wrong. It is enough that one finding matches in both position and text.
        for (const auto& p : problems)
            found = found || (p.position == c.position && p.text == c.text);
        // The lambda is called on the spot, but GoogleTest evaluates what is streamed only on
        // failure, so the list is built just when it is needed.
        EXPECT_TRUE(found) << [&] {
            std::string all;
            for (const auto& p : problems)
                all += std::to_string(p.position) + ": " + p.text + "\n";
            return all;
        }();
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two whole
        // files.
        EXPECT_TRUE(test::readFile(db()) == before) << "the check wrote to the file";
    }
}
