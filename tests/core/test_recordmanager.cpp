/*
 * Runs the record manager against real SQLite files in a temporary folder and checks both sides:
 * the statuses and buffers its calls return, and the tables it leaves on disk, read through a
 * separate connection. A test creates a file, opens it through a File, which keeps position block,
 * record buffer and key area together, and then inserts, walks, updates or deletes by operation
 * code. The position block carries the current record from call to call, so the order of calls
 * matters. Batches, read scopes and a second connection or manager show what other users of the
 * file see.
 */
#include "core/storage/keydefinition.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// In the cases below, flag 0x01 allows duplicates, 0x02 lets an update change the key, 0x10 joins
// the next segment to this one and 0x40 sorts downwards; the last member stays 0.
KeySegment seg(int number, int segment, int flags, int type, int offset, int length)
{
    return KeySegment{number, segment, flags, type, offset, length, 0};
}

// One open file with a record buffer and key area, as the program holds it.
struct File {
    RecordManager& rm;
    PositionBlock pos;
    std::vector<std::uint8_t> buf;
    std::uint8_t key[256] = {};

    File(RecordManager& r, std::size_t capacity) : rm(r), buf(capacity, 0) {}

    // Without a key buffer the File's own key area is used, so an insert can hand key 0 back
    // there. The final argument is 0, which makes walks and lookups follow key 0.
    int call(int operation, const void* keyBuffer = nullptr, int keyLength = 255)
    {
        std::uint32_t len = static_cast<std::uint32_t>(buf.size());
        return rm.call(operation, pos, buf.data(), len, keyBuffer ? const_cast<void*>(keyBuffer) : key,
                       keyLength, 0);
    }
    // The path travels in the key area. Zeroing it first ends the path with a NUL and clears a key
    // left by an earlier call; the path must be shorter than the 256 bytes.
    int open(const std::string& path)
    {
        std::memset(key, 0, sizeof key);
        std::memcpy(key, path.data(), path.size());
        return call(op::Open);
    }
    std::int32_t i32(std::size_t at) const
    {
        std::int32_t v;
        std::memcpy(&v, buf.data() + at, 4);
        return v;
    }
    void setI32(std::size_t at, std::int32_t v) { std::memcpy(buf.data() + at, &v, 4); }
};

// The definition goes in as the data buffer and the path in a zero-filled key area. The position
// block is local and dropped on return, so callers open the file afterwards.
int create(RecordManager& rm, const std::string& path, int recordLength,
           const std::vector<KeySegment>& segments)
{
    auto definition = RecordManager::createDefinition(recordLength, 4096, segments);
    PositionBlock pos;
    std::uint32_t len = static_cast<std::uint32_t>(definition.size());
    std::vector<char> key(path.begin(), path.end());
    key.resize(256, 0);
    return rm.call(op::Create, pos, definition.data(), len, key.data(), 255, 0);
}

// Reads the file with SQLite directly, so a wrong value cannot be hidden by the manager that wrote
// it. A row becomes one line: columns joined by bars, NULL as the word, blobs as x'..' in hex and
// other values as text.
std::vector<std::string> sqlOf(const fs::path& db, const char* query)
{
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* s = nullptr;
    std::vector<std::string> out;
    sqlite3_prepare_v2(h, query, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (c)
                row += "|";
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL:
                row += "NULL";
                break;
            case SQLITE_BLOB: {
                const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
                char hex[3];
                row += "x'";
                for (int i = 0; i < sqlite3_column_bytes(s, c); ++i) {
                    std::snprintf(hex, sizeof hex, "%02x", p[i]);
                    row += hex;
                }
                row += "'";
                break;
            }
            default:
                row += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            }
        }
        out.push_back(row);
    }
    // A statement still open would make sqlite3_close refuse and keep the file held.
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

class RecordManagerTest : public ::testing::Test {
  protected:
    // Declared before the manager, so that destruction takes the manager first and then the folder
    // it works in.
    test::TempDir dir;
    RecordManager rm;
    std::string path(const char* name) const { return dir.folder() + name; }
};

} // namespace

TEST_F(RecordManagerTest, CreatesTheHostSchemaWithItsKeyColumns)
{
    // The host's own four-key file: a string key with duplicates, a modifiable
    // unique integer, a modifiable string with duplicates, an autoincrement.
    ASSERT_EQ(
        create(rm, path("wcctest.dat"), 64,
               {seg(0, 0, 0x101, keytype::String, 0, 10), seg(1, 0, 0x102, keytype::Integer, 10, 4),
                seg(2, 0, 0x103, keytype::String, 14, 10), seg(3, 0, 0x100, keytype::Autoincrement, 24, 4)}),
        status::Ok);
    const fs::path db = dir.path() / "WCCTEST.DB";
    ASSERT_TRUE(fs::exists(db));
    // Row order is creation order: the three tables, then one index for each key. Keys without the
    // duplicates flag become UNIQUE columns with a unique index.
    auto tables = sqlOf(db, "SELECT sql FROM sqlite_master WHERE type IN ('table','index') ORDER BY rowid");
    std::vector<std::string> expected = {
        "CREATE TABLE metadata_t(record_length INTEGER NOT NULL, physical_record_length INTEGER NOT NULL, "
        "page_length INTEGER NOT NULL, variable_length_records INTEGER NOT NULL, version INTEGER NOT NULL, "
        "acs_name STRING, acs BLOB)",
        "CREATE TABLE keys_t(id INTEGER PRIMARY KEY, number INTEGER NOT NULL, segment INTEGER NOT NULL, "
        "attributes INTEGER NOT NULL, data_type INTEGER NOT NULL, offset INTEGER NOT NULL, length INTEGER "
        "NOT "
        "NULL, null_value INTEGER NOT NULL, UNIQUE(number, segment))",
        "CREATE TABLE data_t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, key_0 TEXT, key_1 INTEGER NOT NULL "
        "UNIQUE, key_2 TEXT, key_3 INTEGER NOT NULL UNIQUE)",
        "CREATE INDEX key_0_index on data_t(key_0)",
        "CREATE UNIQUE INDEX key_1_index on data_t(key_1)",
        "CREATE INDEX key_2_index on data_t(key_2)",
        "CREATE UNIQUE INDEX key_3_index on data_t(key_3)",
    };
    // sqlite_master also lists the automatic indexes of UNIQUE (no sql).
    std::erase(tables, std::string("NULL"));
    EXPECT_EQ(tables, expected);
    auto trigger =
        sqlOf(db, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = 'non_modifiable'");
    ASSERT_EQ(trigger.size(), 1u);
    // Keys 0 and 3 lack the 0x02 flag, so the trigger guards these two columns.
    EXPECT_NE(trigger[0].find("NEW.key_0 != OLD.key_0 OR NEW.key_3 != OLD.key_3"), std::string::npos);
    EXPECT_EQ(
        sqlOf(db, "SELECT record_length, page_length, variable_length_records, version FROM metadata_t"),
        std::vector<std::string>{"64|4096|0|2"});
}

TEST_F(RecordManagerTest, KeyColumnsHoldTheHostsValues)
{
    ASSERT_EQ(
        create(rm, path("wcckeys.dat"), 64,
               {seg(0, 0, 0x100, keytype::Integer, 0, 6), seg(1, 0, 0x101, keytype::String, 6, 6),
                seg(2, 0, 0x101, keytype::UnsignedBinary, 12, 3), seg(3, 0, 0x111, keytype::Integer, 16, 2),
                seg(3, 1, 0x101, keytype::Integer, 18, 4), seg(4, 0, 0x101, keytype::Unsigned, 22, 4)}),
        status::Ok);
    File f(rm, 64);
    ASSERT_EQ(f.open(path("wcckeys.dat")), status::Ok);
    struct Row {
        std::vector<std::uint8_t> bytes; // laid from offset 0
        const char* expected;
    };
    // 6-byte integer: low 4 unsigned + signed top 2 << 32; strings cut at NUL,
    // high bytes '?', whole length when the first byte is NUL, all zeros NULL;
    // odd-length unsigned reversed; segments joined.
    const std::vector<Row> rows = {
        {{1, 0, 0, 0, 0, 0, 'a', 0xE9, 'b', 0,    'z',  'z',  1,
          2, 3, 0, 1, 0, 2, 0,   0,    0,   0xFF, 0xFF, 0xFF, 0xFF},
         "1|a?b|x'030201'|x'010002000000'|4294967295"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 'q', 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
         "-1||x'000000'|x'020000000000'|0"},
        {{0, 0, 0, 0, 1, 0, 'x', 'y', 'z', 'w', 'v', 'u'}, "4294967296|xyzwvu|x'000000'|x'000000000000'|0"},
        {{}, "0|NULL|x'000000'|x'000000000000'|0"},
    };
    // The first row traced: six bytes give 1; a, 0xE9, b before the NUL give a?b; bytes 1, 2, 3
    // turn into 030201; the segments at 16 and 18 are joined as 0100 and 02000000; four 0xFF bytes
    // read 4294967295. In the second row six 0xFF bytes give 4294967295 plus -1 times 2^32, which
    // is -1.
    for (const auto& r : rows) {
        std::fill(f.buf.begin(), f.buf.end(), 0);
        std::memcpy(f.buf.data(), r.bytes.data(), r.bytes.size());
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    auto got =
        sqlOf(dir.path() / "WCCKEYS.DB", "SELECT key_0, key_1, key_2, key_3, key_4 FROM data_t ORDER BY id");
    ASSERT_EQ(got.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(got[i], rows[i].expected) << "row " << i;
    // A first byte of NUL keeps the whole string, NULs included; the empty
    // string comparison shows it is not NULL and not cut.
    auto whole =
        sqlOf(dir.path() / "WCCKEYS.DB", "SELECT length(CAST(key_1 AS BLOB)) FROM data_t WHERE id = 2");
    // The cast is needed because the length of a text value counts only up to its first NUL and
    // would give 0 here.
    EXPECT_EQ(whole, std::vector<std::string>{"6"});
}

struct OrderCase {
    const char* name;
    std::vector<KeySegment> segments;
    std::vector<std::vector<std::uint8_t>> keys; // inserted in this order, each laid at offset 0
    std::vector<int> order;                      // indexes of keys in key order
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure in place
// of raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// TestWithParam would bring in a second Test base next to the fixture's, so only the parameter
// interface is added.
class KeyOrderTest : public RecordManagerTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(KeyOrderTest, WalksKeyZeroInTheHostsOrder)
{
    const OrderCase& c = GetParam();
    ASSERT_EQ(create(rm, path("wccorder.dat"), 32, c.segments), status::Ok);
    File f(rm, 32);
    ASSERT_EQ(f.open(path("wccorder.dat")), status::Ok);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        std::fill(f.buf.begin(), f.buf.end(), 0);
        std::memcpy(f.buf.data(), c.keys[i].data(), c.keys[i].size());
        // The last byte, outside the 8 bytes the longest key takes, carries the row's index for
        // reading the order back.
        f.buf[31] = static_cast<std::uint8_t>(i);
        ASSERT_EQ(f.call(op::Insert), status::Ok) << i;
    }
    std::vector<int> forward, backward;
    for (int st = f.call(op::GetFirst); st == status::Ok; st = f.call(op::GetNext))
        forward.push_back(f.buf[31]);
    // Rows met backwards are put in front, so both walks must give the same list, equal keys
    // included.
    for (int st = f.call(op::GetLast); st == status::Ok; st = f.call(op::GetPrevious))
        backward.insert(backward.begin(), f.buf[31]);
    EXPECT_EQ(forward, c.order);
    EXPECT_EQ(backward, c.order);
}

// SignedInteger holds 300, -5, 1, 1 and -2147483648; the two equal keys stay in insertion order.
// In StringBytesAboveAscii the order follows the record's bytes, not the column text: 0xE9, which
// the column holds as '?', sorts after 'b', and the key with a 1 behind its NULs comes after the
// one without, although it went in first. In MapThenRoom the pairs (1,256), (2,1), (1,2) sort by
// the first number and then the second, so 256 follows 2 although its low byte is 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyOrderTest,
    ::testing::Values(
        OrderCase{"SignedInteger",
                  {seg(0, 0, 0x101, keytype::Integer, 0, 4)},
                  {{44, 1, 0, 0}, {0xFB, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0x80}},
                  {4, 1, 2, 3, 0}},
        OrderCase{"UnsignedInteger",
                  {seg(0, 0, 0x101, keytype::UnsignedBinary, 0, 2)},
                  {{0xFF, 0xFF}, {1, 0}, {0, 1}},
                  {1, 2, 0}},
        OrderCase{"StringBytesAboveAscii",
                  {seg(0, 0, 0x101, keytype::String, 0, 4)},
                  {{'b', 0, 0, 0}, {0xE9, 0, 0, 0}, {'a', 'b', 0, 0}, {'a', 0, 0, 1}, {'a', 0, 0, 0}},
                  {4, 3, 2, 0, 1}},
        OrderCase{"MapThenRoom",
                  {seg(0, 0, 0x110, keytype::Integer, 0, 4), seg(0, 1, 0x100, keytype::Integer, 4, 4)},
                  {{1, 0, 0, 0, 0, 1, 0, 0}, {2, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 2, 0, 0, 0}},
                  {2, 0, 1}},
        OrderCase{"DescendingSegment",
                  {seg(0, 0, 0x141, keytype::Integer, 0, 2)},
                  {{1, 0}, {3, 0}, {2, 0}},
                  {1, 2, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RecordManagerTest, OperationsAnswerWithTheirStatuses)
{
    // Key 0 an autoincrement number, key 1 a unique modifiable integer.
    ASSERT_EQ(
        create(rm, path("wccops.dat"), 16,
               {seg(0, 0, 0x100, keytype::Autoincrement, 0, 4), seg(1, 0, 0x102, keytype::Integer, 4, 4)}),
        status::Ok);
    File f(rm, 20);
    ASSERT_EQ(f.open(path("wccops.dat")), status::Ok);

    EXPECT_EQ(f.call(op::GetFirst), status::EndOfFile) << "empty file";
    EXPECT_EQ(f.call(op::GetLast), status::EndOfFile);
    // The failed reads of an empty file leave no position, so next has nothing to move from, which
    // differs from running off the end.
    EXPECT_EQ(f.call(op::GetNext), status::NoCurrentRecord) << "no position yet";
    EXPECT_EQ(f.call(op::Update), status::NoCurrentRecord);
    EXPECT_EQ(f.call(op::Delete), status::NoCurrentRecord);

    // Insert of 0 takes MAX + 1, starting at 1, into the record and the buffer.
    for (std::int32_t second : {10, 20, 30}) {
        // Key 0 must be zeroed each time, because the insert before it wrote its new number into
        // the buffer.
        std::fill(f.buf.begin(), f.buf.end(), 0);
        f.setI32(4, second);
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    EXPECT_EQ(f.i32(0), 3);
    std::int32_t k;
    std::memcpy(&k, f.key, 4);
    EXPECT_EQ(k, 3) << "insert hands back key 0";

    // These two inserts each repeat one key and keep the other new, so the status can come from
    // that key alone: 9 is free but 10 is taken, then 2 is taken and 99 is free.
    f.setI32(0, 9);
    f.setI32(4, 10);
    EXPECT_EQ(f.call(op::Insert), status::DuplicateKey) << "unique key 1 repeated";
    f.setI32(0, 2);
    f.setI32(4, 99);
    EXPECT_EQ(f.call(op::Insert), status::DuplicateKey) << "key 0 repeated";

    std::int32_t want = 7;
    EXPECT_EQ(f.call(op::GetEqual, &want, 4), status::KeyNotFound);
    want = 2;
    ASSERT_EQ(f.call(op::GetEqual, &want, 4), status::Ok);
    EXPECT_EQ(f.i32(4), 20);

    // Key 0 may not change; key 1 may.
    f.setI32(0, 5);
    EXPECT_EQ(f.call(op::Update), status::NonModifiableKey);
    // Putting 2 back leaves key 1 as the sole change, and 30 belongs to the third record.
    f.setI32(0, 2);
    f.setI32(4, 30);
    EXPECT_EQ(f.call(op::Update), status::DuplicateKey);
    f.setI32(4, 21);
    EXPECT_EQ(f.call(op::Update), status::Ok);

    // A delete keeps the place: next and previous move from where it stood.
    ASSERT_EQ(f.call(op::Delete), status::Ok);
    // The place survives a delete but the record does not, so deleting or updating again has no
    // target.
    EXPECT_EQ(f.call(op::Delete), status::NoCurrentRecord);
    EXPECT_EQ(f.call(op::Update), status::NoCurrentRecord);
    ASSERT_EQ(f.call(op::GetNext), status::Ok);
    EXPECT_EQ(f.i32(0), 3);
    EXPECT_EQ(f.call(op::GetNext), status::EndOfFile);
    // The failed next left the position on 3; going back passes the deleted 2 and lands on 1.
    ASSERT_EQ(f.call(op::GetPrevious), status::Ok) << "end of file keeps the position";
    EXPECT_EQ(f.i32(0), 1);
    EXPECT_EQ(f.call(op::GetPrevious), status::EndOfFile);

    // A buffer shorter than the record is refused and left alone.
    std::uint8_t small[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    std::uint32_t len = sizeof small;
    // The record is 16 bytes and the buffer 8; the 7 in its first byte shows that no copy was
    // begun.
    EXPECT_EQ(rm.call(op::GetFirst, f.pos, small, len, f.key, 255, 0), status::DataBufferTooShort);
    EXPECT_EQ(small[0], 7);
    // A key buffer shorter than key 0.
    EXPECT_EQ(f.call(op::GetEqual, &want, 2), status::KeyBufferTooShort);

    EXPECT_EQ(f.call(99), status::InvalidOperation);
    EXPECT_EQ(f.call(op::Close), status::Ok);
    EXPECT_EQ(f.call(op::GetFirst), status::FileNotOpen);
    EXPECT_EQ(f.call(op::Close), status::FileNotOpen);
}

TEST_F(RecordManagerTest, RecordsArePaddedOrCutToTheRecordLength)
{
    ASSERT_EQ(create(rm, path("wccpad.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    File f(rm, 12);
    ASSERT_EQ(f.open(path("wccpad.dat")), status::Ok);
    // Twelve bytes numbered 1 to 12 go in and the 8-byte record keeps the first eight. The 0xEE
    // fill below shows which bytes the read writes.
    std::iota(f.buf.begin(), f.buf.end(), std::uint8_t{1});
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    std::fill(f.buf.begin(), f.buf.end(), 0xEE);
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    EXPECT_EQ(std::vector<std::uint8_t>(f.buf.begin(), f.buf.begin() + 8),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.buf[8], 0xEE) << "bytes past the record stay as they were";
}

TEST_F(RecordManagerTest, OpenReportsMissingForeignAndBrokenFiles)
{
    File f(rm, 16);
    EXPECT_EQ(f.open(path("wccnone.dat")), status::FileNotFound);
    EXPECT_EQ(f.open(dir.folder() + "no/such/folder/wccnone.dat"), 35);

    // A .DAT without its .DB has an answer of its own, apart from a name that matches nothing.
    std::ofstream(dir.path() / "WCCOLD.DAT") << "legacy";
    EXPECT_EQ(f.open(path("wccold.dat")), status::NotAGameFile) << "an unconverted legacy file";

    std::ofstream(dir.path() / "WCCJUNK.DB") << std::string(5000, 'x');
    EXPECT_EQ(f.open(path("wccjunk.dat")), status::NotAGameFile);

    sqlite3* h = nullptr;
    sqlite3_open((dir.path() / "WCCFOREIGN.DB").c_str(), &h);
    sqlite3_exec(h, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(f.open(path("wccforeign.dat")), status::NotAGameFile);

    ASSERT_EQ(create(rm, path("wccver.dat"), 16, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    sqlite3_open((dir.path() / "WCCVER.DB").c_str(), &h);
    // Version 3 is newer than the 2 that create writes, and such a file is refused rather than
    // read by guesswork.
    sqlite3_exec(h, "UPDATE metadata_t SET version = 3", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    EXPECT_EQ(f.open(path("wccver.dat")), status::NotAGameFile);

    // A file cut short: either refused at open or failing at the first read,
    // never a crash.
    ASSERT_EQ(create(rm, path("wcccut.dat"), 1000, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    {
        File w(rm, 1000);
        ASSERT_EQ(w.open(path("wcccut.dat")), status::Ok);
        ASSERT_EQ(rm.beginBatch(w.pos), status::Ok);
        for (int i = 1; i <= 200; ++i) {
            w.setI32(0, i);
            ASSERT_EQ(w.call(op::Insert), status::Ok);
        }
        ASSERT_EQ(rm.commitBatch(w.pos), status::Ok);
        w.call(op::Close);
    }
    // Two hundred records of 1000 bytes need at least 200000 bytes, so a cut at 20000 is sure to
    // remove data.
    fs::resize_file(dir.path() / "WCCCUT.DB", 20000);
    int st = f.open(path("wcccut.dat"));
    // Where the damage is noticed depends on which pages are lost, so both outcomes are accepted;
    // the walk has to end in an error or at the end of the file.
    if (st == status::Ok) {
        int read = f.call(op::GetFirst);
        while (read == status::Ok)
            read = f.call(op::GetNext);
        EXPECT_TRUE(read == status::IoError || read == status::EndOfFile) << read;
    } else {
        EXPECT_TRUE(st == status::NotAGameFile || st == status::IoError) << st;
    }
}

TEST_F(RecordManagerTest, FindsTheFileWithoutRegardToCaseAndNeverTouchesTheLegacyFile)
{
    ASSERT_EQ(create(rm, path("wccmix.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    // The stored name now matches neither the upper-case form that create makes nor the name asked
    // for below, so only a search ignoring case finds it.
    fs::rename(dir.path() / "WCCMIX.DB", dir.path() / "WccMix.db");
    std::ofstream(dir.path() / "wccmix.dat") << "legacy";
    const auto before = fs::last_write_time(dir.path() / "wccmix.dat");
    File f(rm, 8);
    ASSERT_EQ(f.open(path("WCCMIX.DAT")), status::Ok);
    f.setI32(0, 1);
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    // The insert went to the .db file; an unchanged write time shows the legacy file was not
    // written, and no second database appears under the upper-case name.
    EXPECT_EQ(fs::last_write_time(dir.path() / "wccmix.dat"), before);
    EXPECT_FALSE(fs::exists(dir.path() / "WCCMIX.DB"));
}

TEST_F(RecordManagerTest, ReadOnlyFileIsAccessDenied)
{
    ASSERT_EQ(create(rm, path("wccro.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    fs::permissions(dir.path() / "WCCRO.DB",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    File f(rm, 8);
    EXPECT_EQ(f.open(path("wccro.dat")), status::AccessDenied);
}

TEST_F(RecordManagerTest, FileHeldByAnotherWriterIsInUse)
{
    ASSERT_EQ(create(rm, path("wcclock.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    File f(rm, 8);
    ASSERT_EQ(f.open(path("wcclock.dat")), status::Ok);
    f.setI32(0, 1);
    ASSERT_EQ(f.call(op::Insert), status::Ok);

    // Another process in the middle of a write holds the file.
    sqlite3* other = nullptr;
    sqlite3_open((dir.path() / "WCCLOCK.DB").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short wait keeps the test quick, since the lock is not released until further down.
    rm.setBusyTimeout(20);
    File g(rm, 8);
    EXPECT_EQ(g.open(path("wcclock.dat")), status::FileInUse);
    f.setI32(0, 2);
    // The refused insert stores nothing: key 0 is unique, so the repeat with the same 2 below
    // could not succeed otherwise.
    EXPECT_EQ(f.call(op::Insert), status::FileInUse) << "a write waits briefly, then says so";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(f.call(op::Insert), status::Ok) << "and goes through once the file is free";
}

TEST_F(RecordManagerTest, VersionOneFileIsUpgraded)
{
    ASSERT_EQ(create(rm, path("wccv1.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    const fs::path db = dir.path() / "WCCV1.DB";
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    // Removing the trigger and lowering the version turns a fresh file into what the manager takes
    // for version 1.
    sqlite3_exec(h, "DROP TRIGGER non_modifiable; UPDATE metadata_t SET version = 1", nullptr, nullptr,
                 nullptr);
    sqlite3_close(h);
    File f(rm, 8);
    ASSERT_EQ(f.open(path("wccv1.dat")), status::Ok);
    EXPECT_EQ(sqlOf(db, "SELECT version FROM metadata_t"), std::vector<std::string>{"2"});
    f.setI32(0, 1);
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    f.setI32(0, 2);
    EXPECT_EQ(f.call(op::Update), status::NonModifiableKey) << "the upgrade adds the trigger";
}

TEST_F(RecordManagerTest, BatchLandsWholeOrNotAtAll)
{
    ASSERT_EQ(create(rm, path("wccbatch.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    File f(rm, 8);
    ASSERT_EQ(f.open(path("wccbatch.dat")), status::Ok);
    f.setI32(0, 1);
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    // Record 1 is stored before the batch, so the rollback has something to leave in place; 2 to 5
    // must vanish.
    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    for (int i = 2; i <= 5; ++i) {
        f.setI32(0, i);
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    ASSERT_EQ(rm.rollbackBatch(f.pos), status::Ok);
    FileInfo info;
    ASSERT_EQ(rm.fileInfo(f.pos, info), status::Ok);
    EXPECT_EQ(info.recordCount, 1);
    int seen = 0;
    for (int st = f.call(op::GetFirst); st == status::Ok; st = f.call(op::GetNext))
        ++seen;
    EXPECT_EQ(seen, 1) << "the order forgets rolled-back rows";

    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    f.setI32(0, 6);
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    ASSERT_EQ(rm.commitBatch(f.pos), status::Ok);
    ASSERT_EQ(rm.fileInfo(f.pos, info), status::Ok);
    EXPECT_EQ(info.recordCount, 2);
}

TEST_F(RecordManagerTest, ZstringKeyFindsTheWordWhateverFollowsItsNul)
{
    ASSERT_EQ(create(rm, path("wccacts.dat"), 40, {seg(0, 0, 0x100, keytype::Zstring, 0, 30)}), status::Ok);
    File f(rm, 40);
    ASSERT_EQ(f.open(path("wccacts.dat")), status::Ok);
    std::fill(f.buf.begin(), f.buf.end(), 0);
    std::memcpy(f.buf.data(), "wave\0junk", 9);
    // Byte 35 lies past the 30-byte key and marks the record; the buffer is zeroed before the
    // search, so 42 can come only from the read.
    f.buf[35] = 42;
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    std::string wanted = std::string("wave") + '\0';
    // Spaces follow the NUL here while the stored key has "junk" and zeros there, so the match has
    // to stop at the NUL.
    wanted.resize(30, ' ');
    std::fill(f.buf.begin(), f.buf.end(), 0);
    ASSERT_EQ(f.call(op::GetEqual, wanted.data(), 255), status::Ok);
    EXPECT_EQ(f.buf[35], 42);
}

namespace {

// A key type and the key bytes of row n, laid at offset 0 of a 40-byte record.
struct BulkCase {
    const char* name;
    std::vector<KeySegment> segments;
    // Must give the same bytes for the same n, because the test finds rows again by calling it
    // with a known number.
    std::vector<std::uint8_t> (*keyOf)(int n);
};

void PrintTo(const BulkCase& c, std::ostream* os)
{
    *os << c.name;
}

// The bytes are copied in the machine's order, which has to be little-endian; a case with a
// shorter key uses only the leading ones.
std::vector<std::uint8_t> le32Pair(int a, int b)
{
    std::vector<std::uint8_t> k(8);
    std::memcpy(k.data(), &a, 4);
    std::memcpy(k.data() + 4, &b, 4);
    return k;
}

class BulkOrderTest : public RecordManagerTest, public ::testing::WithParamInterface<BulkCase> {
  protected:
    static constexpr std::size_t Tag = 36; // where a row's own number is kept

    // Every row's number in key order, walked forward, checked against the
    // walk backward.
    static std::vector<int> walk(File& f)
    {
        std::vector<int> forward, backward;
        for (int st = f.call(op::GetFirst); st == status::Ok; st = f.call(op::GetNext))
            forward.push_back(f.i32(Tag));
        for (int st = f.call(op::GetLast); st == status::Ok; st = f.call(op::GetPrevious))
            backward.insert(backward.begin(), f.i32(Tag));
        EXPECT_EQ(forward, backward) << "walking back sees the rows walking forward saw";
        return forward;
    }
    void put(File& f, int n)
    {
        std::fill(f.buf.begin(), f.buf.end(), 0xCD);
        const std::vector<std::uint8_t> k = GetParam().keyOf(n);
        std::memcpy(f.buf.data(), k.data(), k.size());
        f.setI32(Tag, n);
        ASSERT_EQ(f.call(op::Insert), status::Ok) << n;
    }
};

} // namespace

// Edits an open file heavily inside one batch and compares the manager's order with one built from
// the file by a manager that never saw the edits. The model set tracks which row numbers should be
// left: 600 - 250 - 40 - 67 + 150 = 393.
TEST_P(BulkOrderTest, OrderAfterBulkDeleteAndInsertEqualsAFreshOne)
{
    const std::string file = path("wccbulk.dat");
    ASSERT_EQ(create(rm, file, 40, GetParam().segments), status::Ok);
    File f(rm, 40);
    ASSERT_EQ(f.open(file), status::Ok);
    std::set<int> model;
    // Stored out of key order, so the ids do not follow the keys.
    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    for (int i = 0; i < 600; ++i) {
        // 277 and 600 share no factor, so this visits each number from 0 to 599 once, starting 0,
        // 277, 554, 231.
        const int n = (i * 277) % 600;
        put(f, n);
        model.insert(n);
    }
    ASSERT_EQ(rm.commitBatch(f.pos), status::Ok);
    const std::vector<int> before = walk(f);
    ASSERT_EQ(before.size(), 600u);

    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    // The deleter's walk: delete from the front, moving on with next.
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    // Once before[k] is deleted, next must land on before[k + 1] of the list taken prior to the
    // batch. The loop ends on before[250], which stays.
    for (int k = 0; k < 250; ++k) {
        model.erase(f.i32(Tag));
        ASSERT_EQ(f.call(op::Delete), status::Ok);
        ASSERT_EQ(f.call(op::GetNext), status::Ok) << "next moves on from the deleted row";
        EXPECT_EQ(f.i32(Tag), before[static_cast<std::size_t>(k) + 1]);
    }
    // From the back, moving on with previous, and every third row between.
    ASSERT_EQ(f.call(op::GetLast), status::Ok);
    // These take before[599] down to before[560], so the range below, 300 to 498, is still
    // complete.
    for (int k = 0; k < 40; ++k) {
        model.erase(f.i32(Tag));
        ASSERT_EQ(f.call(op::Delete), status::Ok);
        ASSERT_EQ(f.call(op::GetPrevious), status::Ok);
    }
    for (std::size_t k = 300; k < 500; k += 3) {
        const std::vector<std::uint8_t> key = GetParam().keyOf(before[k]);
        ASSERT_EQ(f.call(op::GetEqual, key.data(), 255), status::Ok);
        // The number is taken from the row found, not from before[k], since rows may share a key
        // and the search can return the other one.
        model.erase(f.i32(Tag));
        ASSERT_EQ(f.call(op::Delete), status::Ok);
    }
    // New rows among the old ones and past the last.
    for (int n = 600; n < 900; n += 2) {
        put(f, n);
        model.insert(n);
    }
    // Walked once with the batch open and once after the commit, as neither the edits nor the
    // commit may disturb the order.
    const std::vector<int> inBatch = walk(f);
    ASSERT_EQ(rm.commitBatch(f.pos), status::Ok);
    const std::vector<int> kept = walk(f);

    // Has no memory of the edits, so its order comes from the file alone.
    RecordManager fresh;
    File g(fresh, 40);
    ASSERT_EQ(g.open(file), status::Ok);
    const std::vector<int> built = walk(g);
    EXPECT_EQ(inBatch, built);
    EXPECT_EQ(kept, built);
    EXPECT_EQ(std::set<int>(built.begin(), built.end()), model);
    // A set hides repeats; the size check catches a row visited twice.
    EXPECT_EQ(built.size(), model.size());

    // Single writes outside a run keep it too, the last row and the first.
    ASSERT_EQ(f.call(op::GetLast), status::Ok);
    ASSERT_EQ(f.call(op::Delete), status::Ok);
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    ASSERT_EQ(f.call(op::Delete), status::Ok);
    put(f, 901);
    const std::vector<int> after = walk(f);
    RecordManager again;
    File h(again, 40);
    ASSERT_EQ(h.open(file), status::Ok);
    EXPECT_EQ(after, walk(h));
}

// Keys stay unique for n up to 901 where the flags demand it: 901 * 61 = 54961 is below 65536, so
// the remainder never wraps. The signed case crosses zero, from -5 at n = 135 to 32 at n = 136. In
// the string case rows 0 and 450 share "monster-0".
INSTANTIATE_TEST_SUITE_P(Keys, BulkOrderTest,
                         ::testing::Values(BulkCase{"MapThenRoom",
                                                    {seg(0, 0, 0x110, keytype::Integer, 0, 4),
                                                     seg(0, 1, 0x100, keytype::Integer, 4, 4)},
                                                    [](int n) { return le32Pair(n % 7 + 1, n / 7); }},
                                           BulkCase{"SignedInteger",
                                                    {seg(0, 0, 0x100, keytype::Integer, 0, 4)},
                                                    [](int n) { return le32Pair(n * 37 - 5000, 0); }},
                                           BulkCase{"DescendingUnsigned",
                                                    {seg(0, 0, 0x140, keytype::UnsignedBinary, 0, 2)},
                                                    [](int n) { return le32Pair(n * 61 % 65536, 0); }},
                                           BulkCase{"LongStringWithDuplicates",
                                                    {seg(0, 0, 0x101, keytype::String, 0, 20)},
                                                    [](int n) {
                                                        // Twenty bytes, all equal in their first eight; many
                                                        // rows share a key.
                                                        const std::string s =
                                                            "monster-" + std::to_string(n % 450);
                                                        std::vector<std::uint8_t> k(20, 0);
                                                        std::memcpy(k.data(), s.data(),
                                                                    std::min<std::size_t>(s.size(), 20));
                                                        return k;
                                                    }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RecordManagerTest, ReadsInAReadScopeSeeOneViewOfTheFile)
{
    ASSERT_EQ(create(rm, path("wccscope.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    File f(rm, 8);
    ASSERT_EQ(f.open(path("wccscope.dat")), status::Ok);
    for (int i = 1; i <= 3; ++i) {
        f.setI32(0, i);
        f.setI32(4, 10 * i);
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "WCCSCOPE.DB").c_str(), &other), SQLITE_OK);

    {
        ReadScope reads(rm);
        ASSERT_EQ(f.call(op::GetFirst), status::Ok);
        // Another program's change cannot land while the scope reads the file.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM data_t WHERE key_0 = 2", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        // SQLite lets the other connection prepare its delete beside a reader, but the commit
        // needs the file to itself. After SQLITE_BUSY its transaction stays open, so the same
        // COMMIT can be tried again below.
        EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_BUSY);
        ASSERT_EQ(f.call(op::GetNext), status::Ok);
        EXPECT_EQ(f.i32(4), 20);
    }
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
        << "the scope let the file go";
    std::int32_t two = 2;
    // The key order must notice the foreign delete; going on with the earlier order would still
    // list 2.
    EXPECT_EQ(f.call(op::GetEqual, &two, 4), status::KeyNotFound);

    {
        // A write inside a scope ends the scope's hold on the file first.
        ReadScope reads(rm);
        ASSERT_EQ(f.call(op::GetFirst), status::Ok);
        f.setI32(4, 11);
        ASSERT_EQ(f.call(op::Update), status::Ok);
        ASSERT_EQ(f.call(op::GetLast), status::Ok);
        EXPECT_EQ(f.i32(0), 3);
    }
    // Sets the key to itself: it still needs the write lock, and the trigger lets it pass because
    // the key does not differ.
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE data_t SET key_0 = key_0 WHERE key_0 = 1", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
}

TEST_F(RecordManagerTest, CurrentRowInABatchIsTheStoredRowAfterEveryMoveAndWrite)
{
    ASSERT_EQ(create(rm, path("wcccurrent.dat"), 8, {seg(0, 0, 0x100, keytype::Integer, 0, 4)}), status::Ok);
    File f(rm, 8);
    ASSERT_EQ(f.open(path("wcccurrent.dat")), status::Ok);
    for (int i = 1; i <= 3; ++i) {
        f.setI32(0, i);
        f.setI32(4, 10 * i);
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    auto row = [](std::int32_t key, std::int32_t value) {
        std::vector<std::uint8_t> r(8);
        std::memcpy(r.data(), &key, 4);
        std::memcpy(r.data() + 4, &value, 4);
        return r;
    };
    // Hands back the row only; the key string is required by the call and dropped here.
    auto current = [&](std::vector<std::uint8_t>& r) {
        std::string key0;
        return rm.currentRow(f.pos, r, key0);
    };
    std::vector<std::uint8_t> r;
    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(1, 10));
    f.setI32(4, 11);
    ASSERT_EQ(f.call(op::Update), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(1, 11)) << "the row as written";
    ASSERT_EQ(f.call(op::GetNext), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(2, 20)) << "the row moved to, not the one before";
    ASSERT_EQ(f.call(op::Delete), status::Ok);
    EXPECT_EQ(current(r), status::NoCurrentRecord);
    f.setI32(0, 4);
    f.setI32(4, 40);
    ASSERT_EQ(f.call(op::Insert), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(4, 40));
    std::int32_t three = 3;
    ASSERT_EQ(f.call(op::GetEqual, &three, 4), status::Ok);
    f.setI32(4, 33);
    ASSERT_EQ(f.call(op::Update), status::Ok);
    // Undoes the changes to 1 and 3, the delete of 2 and the insert of 4, so a row remembered as
    // 33 would now be wrong.
    ASSERT_EQ(rm.rollbackBatch(f.pos), status::Ok);

    // Rolled back: the row is read as the file holds it again.
    ASSERT_EQ(f.call(op::GetEqual, &three, 4), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(3, 30));
    // Starting a batch keeps the position, so the row is read with no move in between.
    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    ASSERT_EQ(current(r), status::Ok);
    EXPECT_EQ(r, row(3, 30));
    ASSERT_EQ(rm.commitBatch(f.pos), status::Ok);
}

// Both keys may change here. Bytes 8 to 11 belong to no key, so an update can touch the record
// while its key columns stay as they are.
TEST_F(RecordManagerTest, AnUpdateInABatchKeepsEveryKeyColumnEqualToItsRow)
{
    ASSERT_EQ(create(rm, path("wcckeys.dat"), 12,
                     {seg(0, 0, 0x102, keytype::Integer, 0, 4), seg(1, 0, 0x103, keytype::Integer, 4, 4)}),
              status::Ok);
    File f(rm, 12);
    ASSERT_EQ(f.open(path("wcckeys.dat")), status::Ok);
    for (int i = 1; i <= 3; ++i) {
        f.setI32(0, i);
        f.setI32(4, 100 + i);
        f.setI32(8, 0);
        ASSERT_EQ(f.call(op::Insert), status::Ok);
    }
    ASSERT_EQ(rm.beginBatch(f.pos), status::Ok);
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    f.setI32(8, 7); // no key changes
    ASSERT_EQ(f.call(op::Update), status::Ok);
    ASSERT_EQ(f.call(op::GetNext), status::Ok);
    f.setI32(4, 202); // key 1 changes
    f.setI32(8, 8);
    ASSERT_EQ(f.call(op::Update), status::Ok);
    // The buffer still holds the record with key 1 at 202, so this second update must build on the
    // first and keep that value.
    f.setI32(0, 5); // then key 0, on the record just written
    ASSERT_EQ(f.call(op::Update), status::Ok);
    // With key 0 now 5 the record stands behind 3; going on from its former place would have
    // returned 3.
    EXPECT_EQ(f.call(op::GetNext), status::EndOfFile) << "the position moved with the record";
    ASSERT_EQ(f.call(op::GetFirst), status::Ok);
    ASSERT_EQ(f.call(op::GetNext), status::Ok);
    EXPECT_EQ(f.i32(0), 3);
    ASSERT_EQ(f.call(op::GetNext), status::Ok);
    EXPECT_EQ(f.i32(0), 5) << "the order follows the changed key 0";
    ASSERT_EQ(rm.commitBatch(f.pos), status::Ok);

    // substr counts from 1, so 9 means offset 8, and 7 appears low byte first. Ordered by id, the
    // changed record stays in the middle, which shows it was updated in place.
    EXPECT_EQ(sqlOf(dir.path() / "WCCKEYS.DB",
                    "SELECT key_0, key_1, hex(substr(data, 9, 4)) FROM data_t ORDER BY id"),
              (std::vector<std::string>{"1|101|07000000", "5|202|08000000", "3|103|00000000"}));
    std::int32_t five = 5;
    ASSERT_EQ(f.call(op::GetEqual, &five, 4), status::Ok);
    EXPECT_EQ(f.i32(4), 202);
}
