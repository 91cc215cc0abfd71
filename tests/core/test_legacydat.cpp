/*
 * Checks the legacy Btrieve path from bytes to open game. Layouts are turned into file images by a
 * test writer, read back through LegacyDatReader, and compared with what went in; other images are
 * damaged byte by byte to pin the exact refusal text. Later tests put such images on disk, run
 * convertLegacyDat, and inspect the SQLite result directly and through RecordManager. The last
 * groups drive the whole open sequence of Game with a scripted prompter, then WholeFile alone.
 * Header reading comes before record reading throughout, and message texts are compared whole, so
 * a changed wording fails here.
 */
#include "core/game/game.h"
#include "core/game/gamecheck.h"
#include "core/game/gamefilekeys.h"
#include "core/legacy/legacyconvert.h"
#include "core/legacy/legacydat.h"
#include "core/settings/settings.h"
#include "core/storage/keydefinition.h"
#include "core/storage/status.h"
#include "support/legacydatwriter.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gvt;
using test::LegacyDatLayout;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The expected texts and offsets below rely on this being 40: a version 5 slot is exactly one
// record, and 25 of them fit a page of 1024 bytes after its 6-byte head.
constexpr int RecLen = test::SampleRecordLength;
using test::sampleLayout;

// What one pass of the reader gave. `ok` is true only if both the header and the records were
// read; after a failure `records` holds whatever was delivered before it, so `problem` has to be
// looked at first.
struct ReadBack {
    bool ok = false;
    std::string problem;
    LegacyDatHeader header;
    std::vector<Bytes> records;
};

// Runs the reader in its required order, header first and records only if that succeeded. Header
// and problem are fetched after the walk, so a failure in either step ends up in `problem`.
ReadBack readBack(const Bytes& file)
{
    ReadBack out;
    LegacyDatReader reader(file);
    out.ok = reader.readHeader();
    if (out.ok)
        out.ok = reader.readRecords([&](const LegacyRecord& r) {
            // Returning true keeps the walk going; the bytes are stored here because the
            // comparison happens after the reader is gone.
            out.records.push_back(r.bytes);
            return true;
        });
    out.header = reader.header();
    out.problem = reader.problem();
    return out;
}

// Compares field by field and in order, so the same segments in another sequence count as
// different. The size check comes first because the loop indexes `b` by the length of `a`.
bool sameSegments(const std::vector<KeySegment>& a, const std::vector<KeySegment>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].number != b[i].number || a[i].segment != b[i].segment ||
            a[i].attributes != b[i].attributes || a[i].dataType != b[i].dataType ||
            a[i].offset != b[i].offset || a[i].length != b[i].length || a[i].nullValue != b[i].nullValue)
            return false;
    return true;
}

} // namespace

// Every layout the reader meets, in both versions: what it reads back must be
// exactly what was written, in physical order.
struct LayoutCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique there and hold only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A function rather than a finished layout, so the records are built when the test runs and
    // not while the suite is being registered.
    std::function<LegacyDatLayout()> make;
};

class LegacyLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LegacyLayout, ReadsBackEveryRecordAndKeyDefinition)
{
    const LegacyDatLayout s = GetParam().make();
    const ReadBack got = readBack(test::writeLegacyDat(s));
    // Fatal on purpose: after a failed read the header and records below are not worth comparing,
    // and the reader's own words explain the failure best.
    ASSERT_TRUE(got.ok) << got.problem;
    EXPECT_EQ(got.header.version, s.version);
    EXPECT_EQ(got.header.recordLength, s.recordLength);
    EXPECT_EQ(got.header.variableLength, s.variable);
    // Three keys but four segments: the last key has two parts, and the header counts keys, not
    // segments.
    EXPECT_EQ(got.header.keyCount, 3);
    // The writer sets the continuation flag itself; the reader sees it as written.
    std::vector<KeySegment> want = s.segments;
    // Index 2 is the first part of the two-part key. The flag says that another segment follows,
    // so it goes on this one and not on the last.
    want[2].attributes |= keyflag::Segmented;
    EXPECT_TRUE(sameSegments(got.header.segments, want));
    EXPECT_EQ(got.header.acsName, "UPPER");
    EXPECT_EQ(got.header.acs, s.acs.table);
    // Guards the loop below, which uses the index of the written record on the records read.
    ASSERT_EQ(got.records.size(), s.records.size());
    for (std::size_t i = 0; i < s.records.size(); ++i)
        ASSERT_EQ(got.records[i], s.records[i]) << "record " << i;
    // A sound file must bring no remarks either; notes are for things such as a second collating
    // sequence, tested further down.
    EXPECT_TRUE(got.header.notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Both, LegacyLayout,
                         ::testing::Values(LayoutCase{"v5_fixed", [] { return sampleLayout(5, 60); }},
                                           LayoutCase{"v6_fixed", [] { return sampleLayout(6, 60); }},
                                           LayoutCase{"v5_deleted_slots",
                                                      [] {
                                                          auto s = sampleLayout(5, 60);
                                                          // These are slot numbers, not record numbers: 60
                                                          // records and 5 holes take 65 slots. At 25 slots a
                                                          // page, holes 0, 3 and 4 lie in the first data page,
                                                          // 30 in the second and 61 in the third, so the
                                                          // deleted chain crosses pages.
                                                          s.holes = {0, 3, 4, 30, 61};
                                                          return s;
                                                      }},
                                           LayoutCase{"v6_free_slots_anywhere",
                                                      [] {
                                                          auto s = sampleLayout(6, 60);
                                                          // Version 6 slots are 42 bytes here, the record and
                                                          // a 2-byte usage count, so a page holds 24. Slots 21
                                                          // to 23 are therefore the tail of the first data
                                                          // page, and 50 lies in the third.
                                                          s.holes = {0, 2, 21, 22, 23, 50};
                                                          return s;
                                                      }},
                                           LayoutCase{"v6_stale_page_copy",
                                                      [] {
                                                          auto s = sampleLayout(6, 60);
                                                          s.staleCopy = true;
                                                          return s;
                                                      }},
                                           // An empty message: every byte after its number is zero.
                                           LayoutCase{"v5_record_zero_after_its_first_bytes",
                                                      [] {
                                                          // A deleted version 5 slot starts with a four-byte
                                                          // link to the next one. A record with four bytes of
                                                          // content and then zeros looks much the same, so the
                                                          // reader must tell them apart by the chain and not
                                                          // by the bytes; this record has to come back.
                                                          auto s = sampleLayout(5, 60);
                                                          std::fill(s.records[5].begin() + 4, s.records[5].end(), 0);
                                                          return s;
                                                      }},
                                           LayoutCase{"v5_variable", [] { return sampleLayout(5, 25, 450); }},
                                           LayoutCase{"v6_variable", [] { return sampleLayout(6, 25, 450); }},
                                           LayoutCase{"v6_log_key",
                                                      [] {
                                                          auto s = sampleLayout(6, 30);
                                                          s.logKey = true;
                                                          return s;
                                                      }},
                                           // The header announces a log key that the slots (usage
                                           // count, fixed part, variable pointer) have no room for.
                                           LayoutCase{"v6_variable_log_key_without_room",
                                                      [] {
                                                          auto s = sampleLayout(6, 25, 450);
                                                          s.logKey = true;
                                                          s.logKeyInSlot = false;
                                                          return s;
                                                      }},
                                           // Pages of 512 bytes: a pair of tables maps 126 pages, so 700
                                           // records need six pairs; stray bytes stand before the second.
                                           LayoutCase{"v6_shifted_pat_pair",
                                                      [] {
                                                          auto s = sampleLayout(6, 700);
                                                          s.pageLength = 512;
                                                          s.shiftPair = 1;
                                                          // Eight whole pages of 512 bytes, so the pages after
                                                          // the shift still begin on a page boundary. The next
                                                          // case takes that away.
                                                          s.shiftBytes = 4096;
                                                          return s;
                                                      }},
                                           LayoutCase{"v6_shifted_unaligned",
                                                      [] {
                                                          auto s = sampleLayout(6, 700);
                                                          s.pageLength = 512;
                                                          s.shiftPair = 3;
                                                          // 1000 is not a multiple of 512, so everything after
                                                          // the stray bytes starts in the middle of a page. A
                                                          // reader that looked for the tables only at page
                                                          // boundaries would miss them.
                                                          s.shiftBytes = 1000;
                                                          return s;
                                                      }}),
                         [](const auto& p) { return std::string(p.param.name); });

// A legacy file may give keys their own collating sequences, while the game file has room for one.
// The reader keeps key 0's and must leave a note, since key 1 will then sort differently from
// before; the read itself still succeeds.
TEST(LegacyDat, PerKeyCollatingSequencesKeepTheFirstAndSayWhich)
{
    auto s = sampleLayout(6, 10);
    s.segments[1].attributes |= keyflag::UsesAcs;
    test::LegacyAcs other = test::upperCaseAcs("OTHER");
    // Makes the second table differ in content and not just in name: 'a' now collates as 'z'
    // instead of as its capital.
    other.table['a'] = 'z';
    s.keyAcs[1] = other;
    const ReadBack got = readBack(test::writeLegacyDat(s));
    ASSERT_TRUE(got.ok) << got.problem;
    EXPECT_EQ(got.header.acsName, "UPPER");
    ASSERT_EQ(got.header.notes.size(), 1u);
    EXPECT_EQ(got.header.notes[0],
              "key 1 collates by \"OTHER\", key 0 by \"UPPER\": the converted file keeps one "
              "collating sequence, key 0's");
}

// The header's record count checks what the walk found: a difference is a
// problem of its own, and the records found are read all the same.
TEST(LegacyDat, TheHeadersRecordCountChecksWhatWasFound)
{
    // `claimExtra` is added to the true count of 20 in the header, `read` is how many records must
    // be delivered, and `countProblem` is the expected text, empty when the count raises no
    // complaint.
    struct Case {
        int version;
        int claimExtra;
        std::size_t read;
        const char* countProblem;
    };
    // With +5 the header claims 25 and all 20 records still arrive, with a complaint. With -19 it
    // claims 1, and the version 5 walk stops after that one record and has nothing to complain
    // about.
    const Case cases[] = {
        {6, 5, 20, "its header counts 25 records, and 20 were found"},
        {5, 5, 20, "its header counts 25 records, and 20 were found"},
        {5, -19, 1, ""},
        // A count of 0: nothing, whatever the pages hold.
        {6, -20, 0, ""},
        {5, -20, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.claimExtra));
        auto s = sampleLayout(c.version, 20);
        s.claimExtra = c.claimExtra;
        const Bytes file = test::writeLegacyDat(s);
        LegacyDatReader reader(file);
        ASSERT_TRUE(reader.readHeader()) << reader.problem();
        std::vector<Bytes> got;
        // Must return true even where the counts differ: a wrong count is reported through
        // countProblem and is not a failure of the walk, so the caller can keep the records it
        // got.
        ASSERT_TRUE(reader.readRecords([&](const LegacyRecord& r) {
            got.push_back(r.bytes);
            return true;
        })) << reader.problem();
        ASSERT_EQ(got.size(), c.read);
        // Loops over what was read, not over what was written, because a low count leaves only the
        // first records.
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], s.records[i]);
        EXPECT_EQ(reader.countProblem(), c.countProblem);
        EXPECT_TRUE(reader.header().notes.empty());
    }
}

// Damaged, cut, compressed and foreign files: each refused with what is wrong.
struct RefusalCase {
    const char* name;
    std::function<Bytes()> make;
    const char* problem;
};

class LegacyRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LegacyRefusal, SaysWhatIsWrong)
{
    const ReadBack got = readBack(GetParam().make());
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.problem, GetParam().problem);
}

namespace {
// A healthy version 5 image to damage: header, collating and index pages, then 30 records in two
// data pages, which makes five pages of 1024 bytes.
Bytes v5()
{
    return test::writeLegacyDat(sampleLayout(5, 30));
}
// The version 6 counterpart. The damage below relies on its first four pages: two copies of the
// header, then two copies of the first page allocation table.
Bytes v6()
{
    return test::writeLegacyDat(sampleLayout(6, 30));
}
// Overwrites bytes in place and never changes the length, so a refusal comes from the values
// alone. It works on its own copy of the image; `at` plus the patch must lie inside it, as nothing
// checks that.
Bytes patched(Bytes b, std::size_t at, std::vector<std::uint8_t> with)
{
    std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
    return b;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Damaged, LegacyRefusal,
    ::testing::Values(
        RefusalCase{"empty", [] { return Bytes{}; }, "it is too short to be a Btrieve file (0 bytes)"},
        RefusalCase{"text",
                    [] {
                        // Long enough to get past the "too short" check of the case before, so
                        // that it is the content that is refused.
                        std::string text(2000, 'x');
                        return Bytes(text.begin(), text.end());
                    },
                    "it is not a Btrieve file (its first page is not a version 5 or 6 file header)"},
        RefusalCase{"odd_page_length",
                    [] {
                        // The page length is a little-endian word at offset 8: 0xBC, 0x02 is
                        // 0x02BC, or 700, which lies between 512 and 1024.
                        return patched(v5(), 8, {0xBC, 0x02});
                    },
                    "its page length 700 is not a multiple of 512 (the header is damaged)"},
        RefusalCase{"bytes_0a_set",
                    [] {
                        return patched(v5(), 0x0A, {1, 0});
                    },
                    "its header is damaged (bytes 0x0A-0x0B are not zero)"},
        RefusalCase{
            "compressed",
            [] {
                // The offset is counted from 1024, the second copy of the header, and the first is
                // left alone. The refusal shows that the reader takes this value from the second
                // copy here; the key table count below is patched in the same way.
                return patched(v6(), 1024 + 0x106, {0x08, 0});
            },
            "its records are compressed, which cannot be converted; copy it to an uncompressed file with "
            "the Btrieve utility first"},
        RefusalCase{"needs_recovery",
                    [] {
                        return patched(v5(), 0x22, {0xFF, 0xFF});
                    },
                    "Btrieve marked it as needing recovery (it was not closed properly); recover it with the "
                    "Btrieve utility first"},
        RefusalCase{"v6_key_table_count", [] { return patched(v6(), 1024 + 0x76, {2}); },
                    "its key table is damaged (2 entries for 3 keys)"},
        RefusalCase{"key_outside_record",
                    [] {
                        // In version 5 the key table starts at 0x110, and the segment's offset
                        // field lies 0x14 into its entry. Offset 30 with length 16 would end at
                        // byte 46 of a 40-byte record.
                        return patched(v5(), 0x110 + 0x14, {30, 0});
                    },
                    "key 0 segment 0 (offset 30, length 16) lies outside the record of 40 bytes"},
        RefusalCase{"slot_too_small",
                    [] {
                        // The word at 0x18 is the slot size. A slot of 20 bytes cannot hold a
                        // record of 40, and walking with it would cut records in half.
                        return patched(v5(), 0x18, {20, 0});
                    },
                    "its record length 40 does not fit its slot of 20 bytes in pages of 1024 (the header is "
                    "damaged)"},
        RefusalCase{"v5_cut_short",
                    [] {
                        Bytes b = v5();
                        // Drops exactly one page, so what is left still divides evenly into pages.
                        // Only the comparison with the page count the header implies can show the
                        // loss.
                        b.resize(b.size() - 1024);
                        return b;
                    },
                    "it is cut short: it should have 5 pages of 1024 bytes, and has 4"},
        RefusalCase{"v6_cut_short",
                    [] {
                        Bytes b = v6();
                        // Version 6 finds its pages through the allocation table, so the cut shows
                        // up as a page it cannot reach: of pages 0 to 7 the last is gone, and the
                        // table still names 7.
                        b.resize(b.size() - 1024);
                        return b;
                    },
                    "page 7 lies past the end of the file (the file is cut short)"},
        RefusalCase{"v6_unknown_page_type",
                    [] {
                        // An allocation table has an 8-byte head and then 4-byte entries, the
                        // first for page 1. Page 3 is thus entry 2, at 8 + 4 * 2, and the byte
                        // after the entry's start is the page type; 'Q' is the 0x51 in the
                        // message.
                        Bytes b = v6();
                        // Both copies of the first table: entry for logical page 3.
                        for (std::size_t copy : {2u, 3u})
                            b[copy * 1024 + 8 + 4 * 2 + 1] = 'Q';
                        return b;
                    },
                    "page allocation table 0 gives page 3 the unknown type 0x51 (the file is damaged)"},
        RefusalCase{"v6_page_not_itself",
                    [] {
                        // Changes the third byte of the same entry, the low byte of the physical
                        // page number. Page 4 exists in the file, so a range check would accept
                        // it; only the page's own statement of which page it is gives the mistake
                        // away. Both table copies are changed so that it does not matter which is
                        // current.
                        Bytes b = v6();
                        for (std::size_t copy : {2u, 3u})
                            b[copy * 1024 + 8 + 4 * 2 + 2] = 0x04; // data page 3 mapped to the index page
                        return b;
                    },
                    "data page 3 (physical page 4) does not hold that page (the file is damaged)"},
        RefusalCase{"v5_deleted_chain_loop",
                    [] {
                        auto s = sampleLayout(5, 30);
                        // With slot 1 deleted, the header's four bytes at 0x10 point at it, and
                        // its own first four bytes hold the next link. Copying the former over the
                        // latter makes the slot its own successor, and a walk without a check
                        // would never end.
                        s.holes = {1};
                        Bytes b = test::writeLegacyDat(s);
                        // The one deleted slot points at itself.
                        std::copy(b.begin() + 0x10, b.begin() + 0x14, b.begin() + 3 * 1024 + 6 + 40);
                        return b;
                    },
                    "its deleted-record chain runs in a circle (the file is damaged)"},
        RefusalCase{"v5_deleted_chain_unaligned",
                    [] {
                        auto s = sampleLayout(5, 30);
                        // Slot 1 starts at 3 * 1024 + 6 + 40 = 0xC2E, so 0xC30 is inside the slot
                        // but not at its start. The link is stored high word first, each word
                        // little-endian, hence 0, 0, 0x30, 0x0C.
                        s.holes = {1};
                        // The chain starts two bytes into the deleted slot.
                        return patched(test::writeLegacyDat(s), 0x10, {0, 0, 0x30, 0x0C});
                    },
                    "its deleted-record chain points outside the record slots (0xC30; the file is damaged)"},
        RefusalCase{"v5_fragment_shared_by_two_records",
                    [] {
                        Bytes b = test::writeLegacyDat(sampleLayout(5, 2, 450));
                        // Record 2's variable part starts where record 1's does.
                        const std::size_t first = 3 * 1024 + 6 + RecLen, second = first + RecLen + 4;
                        // Here a slot is the 40 fixed bytes and then a 4-byte pointer to the
                        // variable part, hence the step of RecLen + 4. Record 1 is read normally;
                        // the reader fails when record 2 leads to a fragment already used.
                        std::copy(b.begin() + first, b.begin() + first + 4, b.begin() + second);
                        return b;
                    },
                    "fragment 0 of variable page 4 is reached twice (the file is damaged)"},
        RefusalCase{"v6_fragment_chain_in_a_circle",
                    [] {
                        Bytes b = test::writeLegacyDat(sampleLayout(6, 1, 450));
                        // The variable page (physical 7): fragment 1's pointer names fragment 0.
                        const std::size_t page = 7 * 1024;
                        // The fragment directory grows backwards from the end of the page in
                        // 2-byte entries: fragment 0 has the last two bytes and fragment 1 the two
                        // before. The mask drops the top bit, which is not part of the offset.
                        const auto entry = static_cast<unsigned>(b[page + 1024 - 4] | (b[page + 1024 - 3] << 8));
                        const std::size_t at = page + (entry & 0x7FFF);
                        // These four bytes are the pointer that opens the fragment. They now lead
                        // back to fragment 0 of page 4, where the record's chain began, so
                        // following them would never finish.
                        b[at] = 0;
                        b[at + 1] = 4;
                        b[at + 2] = 0;
                        b[at + 3] = 0;
                        return b;
                    },
                    "fragment 0 of variable page 4 is reached twice (the file is damaged)"},
        RefusalCase{
            "v6_variable_fragment_unused",
            [] {
                // The 64 bytes cleared below are the last 32 directory entries of the page. Filled
                // with 0xFF they read as unused, while the records still point at them.
                Bytes b = test::writeLegacyDat(sampleLayout(6, 3, 100));
                // Page 4 (logical; physical 7) is the variable page: drop its directory.
                std::fill(b.end() - 64, b.end(), 0xFF);
                return b;
            },
            "a variable-length record points at an unused fragment 0 of page 4 (the file is damaged)"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- conversion ---------------------------------------------------------------

namespace {

// One row of the converted file's data table. A NULL key column reads as an empty string, a zero
// or empty bytes, so this struct cannot tell NULL from an empty value.
struct Row {
    std::int64_t id = 0;
    Bytes data;
    std::string key0;
    std::int64_t key1 = 0;
    Bytes key2;
};

// Reads the game file with plain SQLite and not through the record manager, so that the conversion
// is judged independently. Rows come in id order, which is the order of conversion. If opening or
// preparing fails, the expectation is recorded and the loop ends at once, because stepping a null
// statement returns an error.
std::vector<Row> rows(const fs::path& db)
{
    std::vector<Row> out;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, "SELECT id, data, key_0, key_1, key_2 FROM data_t ORDER BY id", -1, &s,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Row r;
        r.id = sqlite3_column_int64(s, 0);
        // The pointer is fetched before the size, the order SQLite advises. It returns null for a
        // zero-length blob as well as for NULL, so the test for null also covers empty data.
        auto blob = [&](int c) {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, c));
            return p ? Bytes(p, p + sqlite3_column_bytes(s, c)) : Bytes{};
        };
        r.data = blob(1);
        const auto* t = sqlite3_column_text(s, 2);
        r.key0 = t ? reinterpret_cast<const char*>(t) : "";
        r.key1 = sqlite3_column_int64(s, 3);
        r.key2 = blob(4);
        out.push_back(std::move(r));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

// Returns the first column of the first row as text. SQLite converts a number to its digits when
// it is asked for a blob, so counts come back as "4". "NULL" means a row without a value, and an
// empty string means that the query failed or gave no row.
std::string scalar(const fs::path& db, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, 0));
        out = p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, 0))) : "NULL";
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

class LegacyConvert : public ::testing::Test {
  protected:
    // Must stay above `dat` and `db`: members are initialised in the order they are declared, and
    // both paths are built from it.
    test::TempDir dir;
    fs::path dat = dir / "WCCITEM2.DAT";
    fs::path db = dir / "WCCITEM2.DB";

    void writeDat(const Bytes& b) { test::writeFile(dat, std::string(b.begin(), b.end())); }
};

} // namespace

TEST_F(LegacyConvert, TheNewFileHoldsTheRecordsWithTheHostsKeyColumns)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        // Needed from the second round on, since the converter refuses to work when the game file
        // is already there.
        fs::remove(db);
        auto s = sampleLayout(version, 50);
        s.holes = {4, 9};
        writeDat(test::writeLegacyDat(s));
        const std::string before = test::readFile(dat);
        // Set well into the past, so that a conversion which wrote to the legacy file or touched
        // it would show as a changed time even on a file system with coarse time stamps.
        const auto stamp = fs::last_write_time(dat) - std::chrono::hours(30);
        fs::last_write_time(dat, stamp);

        const ConvertReport r = convertLegacyDat(dat, db);
        ASSERT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(r.converted, 50);
        EXPECT_TRUE(r.skipped.empty());
        EXPECT_EQ(test::readFile(dat), before);
        EXPECT_EQ(fs::last_write_time(dat), stamp);
        // Also proves that the temporary file the conversion builds in is gone.
        EXPECT_EQ(test::fileNames(dir.path()), (std::vector<std::string>{"WCCITEM2.DAT", "WCCITEM2.DB"}));

        const auto got = rows(db);
        ASSERT_EQ(got.size(), 50u);
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Ids run from 1 without gaps, although slots 4 and 9 were deleted: they number the
            // records, not the slots.
            EXPECT_EQ(got[i].id, static_cast<std::int64_t>(i + 1));
            EXPECT_EQ(got[i].data, s.records[i]);
        }
        // The string key through the collating sequence, the integer as its
        // value, the two segments joined as they stand.
        EXPECT_EQ(got[3].key0, "NAME 3");
        // The record itself holds "name 3" and the key column the upper-case form, because only
        // the key goes through the collating sequence. Key 1 is stored as a number, 1000 plus the
        // record's index.
        EXPECT_EQ(got[3].key1, 1003);
        EXPECT_EQ(got[3].key2, Bytes(s.records[3].begin() + 20, s.records[3].begin() + 28));
        EXPECT_EQ(scalar(db, "SELECT acs_name FROM metadata_t"), "UPPER");
        // The version 6 figure is the 40 bytes of the record and the 2-byte usage count in front
        // of it; version 5 slots have no such count.
        EXPECT_EQ(scalar(db, "SELECT physical_record_length FROM metadata_t"), version == 6 ? "42" : "40");
        EXPECT_EQ(scalar(db, "SELECT length(acs) FROM metadata_t"), "256");
        // One row for each segment, not for each key: one for key 0, one for key 1 and two for key
        // 2.
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM keys_t"), "4");
    }
}

// Opens the converted file through the calls the program itself uses. The name passed in is the
// .dat in lower case, so this also covers how the record manager gets from that name to
// WCCITEM2.DB.
TEST_F(LegacyConvert, TheRecordManagerFindsEveryRecordByKey)
{
    writeDat(test::writeLegacyDat(sampleLayout(6, 40)));
    ASSERT_TRUE(convertLegacyDat(dat, db).ok);
    RecordManager rm;
    PositionBlock pos;
    std::string path = (dir / "wccitem2.dat").string();
    std::vector<char> key(path.begin(), path.end());
    // The file name travels in the key buffer and must end in a zero byte; the padding provides it
    // and brings the buffer up to the length given in the call.
    key.resize(256, 0);
    std::uint32_t len = 0;
    ASSERT_EQ(rm.call(op::Open, pos, nullptr, len, key.data(), 256, 0), status::Ok);
    std::vector<std::uint8_t> buf(RecLen);
    std::array<std::uint8_t, 255> k{};
    int seen = 0;
    len = RecLen;
    // Walks along key 0 until the first status other than Ok, normally the end of the file. `len`
    // is set back to RecLen after each call, so every call is offered the full buffer whatever the
    // one before left there.
    for (int st = rm.call(op::GetFirst, pos, buf.data(), len, k.data(), 255, 0); st == status::Ok;
         st = rm.call(op::GetNext, pos, buf.data(), len, k.data(), 255, 0), len = RecLen)
        ++seen;
    EXPECT_EQ(seen, 40);
    const std::string want = "name 5";
    // The buffer still holds the last key of the walk; without clearing it, that key's tail would
    // remain behind the shorter "name 5".
    std::fill(k.begin(), k.end(), 0);
    std::copy(want.begin(), want.end(), k.begin());
    len = RecLen;
    // The search is in lower case and the key column in upper case, so a match means that the
    // collating sequence is applied to the searched key too. The data returned keeps its lower
    // case.
    ASSERT_EQ(rm.call(op::GetEqual, pos, buf.data(), len, k.data(), 255, 0), status::Ok);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 6), Bytes(want.begin(), want.end()));
    rm.call(op::Close, pos, nullptr, len, nullptr, 0, 0);
}

// One bad record must not cost the rest: the conversion succeeds with 9 of 10 and names the one
// left out. The later of the two records loses, since the earlier already holds the key.
TEST_F(LegacyConvert, ARecordTheNewFileRefusesIsSkippedAndSaid)
{
    auto s = sampleLayout(5, 10);
    // A repeated unique key 1 (the number at 16).
    std::copy(s.records[2].begin() + 16, s.records[2].begin() + 20, s.records[6].begin() + 16);
    writeDat(test::writeLegacyDat(s));
    const ConvertReport r = convertLegacyDat(dat, db);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.converted, 9);
    const std::size_t at = 3 * 1024 + 6 + 6 * 40; // v5: after the header, collating and index pages
    char where[16];
    // For record 7, in slot 6, this is 3072 + 6 + 240 = 3318, written 0xCF6. The message counts
    // records from 1 and slots from 0.
    std::snprintf(where, sizeof where, "0x%zX", at);
    EXPECT_EQ(r.skipped, (std::vector<std::string>{"record 7 (at " + std::string(where) +
                                                   "): its key 1 repeats an earlier record's; skipped"}));
}

// The missing page is found only while records are being read, when the new file may already be
// partly built. Neither it nor its temporary form may stay, or the next open would take half a
// game file for a whole one.
TEST_F(LegacyConvert, AFailedConversionLeavesNothingBehind)
{
    Bytes b = test::writeLegacyDat(sampleLayout(6, 30));
    b.resize(b.size() - 1024);
    writeDat(b);
    const ConvertReport r = convertLegacyDat(dat, db);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "WCCITEM2.DAT: page 7 lies past the end of the file (the file is cut short)");
    EXPECT_EQ(test::fileNames(dir.path()), std::vector<std::string>{"WCCITEM2.DAT"});
}

// The existing file is not even a database here. Its mere presence is enough to refuse, and its
// content must be untouched.
TEST_F(LegacyConvert, AnExistingGameFileIsNeverReplaced)
{
    writeDat(test::writeLegacyDat(sampleLayout(6, 30)));
    test::writeFile(db, "edited");
    const ConvertReport r = convertLegacyDat(dat, db);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "WCCITEM2.DAT: WCCITEM2.DB already exists beside it; it was left as it is");
    EXPECT_EQ(test::readFile(db), "edited");
}

// Two conversions of one file at once (the editor and the command line):
// each builds under a name of its own, and only one puts its file in place.
TEST_F(LegacyConvert, TwoConversionsAtOncePutOneWholeGameFileInPlace)
{
    writeDat(test::writeLegacyDat(sampleLayout(6, 3000)));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove(db);
        ConvertReport first, second;
        std::atomic<int> ready{0};
        // Both threads wait until the other has arrived, so the conversions start as close
        // together as possible. How they interleave afterwards is left to chance, which is why
        // there are several rounds.
        auto run = [&](ConvertReport* r) {
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            *r = convertLegacyDat(dat, db);
        };
        std::thread a(run, &first), b(run, &second);
        a.join();
        b.join();
        // Exactly one may succeed. Two successes would mean that one replaced the other's file,
        // and two failures that they got in each other's way.
        ASSERT_NE(first.ok, second.ok) << first.problem << " / " << second.problem;
        const ConvertReport& lost = first.ok ? second : first;
        // The loser says that the file appeared in the meantime, which lets a caller tell this
        // harmless outcome from a real failure.
        EXPECT_TRUE(lost.appeared) << lost.problem;
        EXPECT_EQ((first.ok ? first : second).converted, 3000);
        EXPECT_EQ(rows(db).size(), 3000u);
        EXPECT_EQ(test::fileNames(dir.path()), (std::vector<std::string>{"WCCITEM2.DAT", "WCCITEM2.DB"}));
    }
}

// A killed conversion leaves its temporary file; the next conversion of
// that file removes it, but never one a running conversion holds, a fresh
// one, or another file's.
TEST_F(LegacyConvert, WhatAKilledConversionLeftIsRemovedByTheNext)
{
    writeDat(test::writeLegacyDat(sampleLayout(6, 20)));
    // Five minutes counts as old enough to be a leftover; the file made just now, "fresh1", does
    // not and must survive.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto leave = [&](const std::string& name, bool aged) {
        test::writeFile(dir / name, "half a game file");
        if (aged)
            fs::last_write_time(dir / name, old);
    };
    leave("WCCITEM2.DB.converting-kILLed", true);
    leave("WCCITEM2.DB.converting-fresh1", false);
    leave("WCCITEM2.DB.converting-Held01", true);
    leave("WCCMSG2.DB.converting-OTHER1", true);
    // Old and with the right prefix, but its ending is not the six letters or digits of the
    // others, so it is not taken for a temporary file of the converter.
    leave("WCCITEM2.DB.converting-not-ours", true);
    // The lock stands for a conversion still running. flock belongs to the open file and not to
    // the process, so it also holds off the converter called from this same test. It must stay
    // until the conversion has returned.
    const int held = ::open((dir / "WCCITEM2.DB.converting-Held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const ConvertReport r = convertLegacyDat(dat, db);
    ::close(held);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(test::fileNames(dir.path()),
              (std::vector<std::string>{"WCCITEM2.DAT", "WCCITEM2.DB", "WCCITEM2.DB.converting-Held01",
                                        "WCCITEM2.DB.converting-fresh1", "WCCITEM2.DB.converting-not-ours",
                                        "WCCMSG2.DB.converting-OTHER1"}));
}

// A game file without keys would be refused when opened, so making one would be useless. The check
// comes before the file is put in place, and the folder stays as it was.
TEST_F(LegacyConvert, WhatTheOpenerWouldRefuseIsNotConverted)
{
    auto s = sampleLayout(6, 10);
    s.segments.clear();
    writeDat(test::writeLegacyDat(s));
    const ConvertReport r = convertLegacyDat(dat, db);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problem, "WCCITEM2.DAT: the file has no keys; the game file would be refused");
    EXPECT_EQ(test::fileNames(dir.path()), std::vector<std::string>{"WCCITEM2.DAT"});
}

// A count of 0 is taken at its word although ten records still stand in the pages. The conversion
// counts as a success and leaves a game file with no rows.
TEST_F(LegacyConvert, ARecordCountOf0ConvertsNothing)
{
    auto s = sampleLayout(5, 10);
    s.claimExtra = -10;
    writeDat(test::writeLegacyDat(s));
    const ConvertReport r = convertLegacyDat(dat, db);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.converted, 0);
    EXPECT_TRUE(rows(db).empty());
}

// A file of a gigabyte that starts with no Btrieve header is refused from its
// first page: it is never read whole (the file is sparse, so it costs no disk).
TEST_F(LegacyConvert, AFileThatIsNoLegacyFileIsRefusedBeforeItIsRead)
{
    test::writeFile(dat, "JUNK");
    // `off_t{1}` makes the shift happen in the type of the file size and not in int. Truncating
    // upwards adds a hole that reads as zeros.
    ASSERT_EQ(::truncate(dat.c_str(), off_t{1} << 30), 0);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const ConvertReport r = convertLegacyDat(dat, db);
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_FALSE(r.ok);
    // `reason` is the bare sentence, while `problem` in the other tests has the file name in
    // front.
    EXPECT_EQ(r.reason, "it is not a Btrieve file (its first page is not a version 5 or 6 file header)");
    // On Linux the peak is given in kilobytes, so the limit is 64 MB against a file of 1024 MB.
    // The peak covers the whole process and never goes down, hence the difference between two
    // readings.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(test::fileNames(dir.path()), std::vector<std::string>{"WCCITEM2.DAT"});
}

// The answer is the name as it is spelled on disk and not as it was asked for, so it can be opened
// on a file system that minds case. An empty path means that there is no such file.
TEST(LegacyDatFor, FindsTheLegacyFileWithoutRegardToCase)
{
    test::TempDir dir;
    test::writeFile(dir / "wCcItEm2.DaT", "x");
    EXPECT_EQ(legacyDatFor((dir / "wccitem2.dat").string()), dir / "wCcItEm2.DaT");
    EXPECT_EQ(legacyDatFor((dir / "wccroom2.dat").string()), fs::path());
}

// --- the open sequence ------------------------------------------------------------

namespace {

// Runs Game on a temporary folder with scripted answers. The settings file lives in a folder of
// its own, so listings of the game folder show game files only.
class LegacyOpen : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::TempDir config;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter;

    void SetUp() override
    {
        settings = std::make_unique<Settings>(config.path() / "settings.ini", config.folder(), dir.folder());
        settings->createDefaults();
        // The folder holds one game file at most, so the open sequence asks questions about the
        // others. Answering yes lets it carry on to the end.
        prompter.setDefaultYesNo(true);
    }
    // The message file as a legacy file, its records `count` messages; its
    // header counts `claimExtra` more.
    Bytes messageDat(int count, int version = 6, int claimExtra = 0)
    {
        LegacyDatLayout s;
        s.version = version;
        s.claimExtra = claimExtra;
        s.pageLength = 4096;
        s.recordLength = gameFileRecordLength(FileId::Message);
        // Length and keys come from the program's own definitions, so the converted file passes
        // the checks made when a Message file is opened.
        s.segments = gameFileKey(FileId::Message);
        for (int i = 1; i <= count; ++i) {
            Bytes r(static_cast<std::size_t>(s.recordLength), ' ');
            // Writes the number little-endian into the first four bytes: 300 becomes 0x2C, 0x01,
            // 0, 0. Numbers run from 1 and do not repeat; the rest of the record is spaces.
            for (int b = 0; b < 4; ++b)
                r[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(i >> (8 * b));
            s.records.push_back(r);
        }
        return test::writeLegacyDat(s);
    }
    void writeDat(const Bytes& b) { test::writeFile(dir / "wccmsg2.dat", std::string(b.begin(), b.end())); }
    // One complete start and stop with a new Game, returning the messages shown. The prompter is
    // cleared first, so a second call reports its own messages only; it keeps them afterwards for
    // tests that look at icons or questions.
    std::vector<std::string> openGame()
    {
        prompter.clear();
        Game game(*settings, prompter);
        game.openAll();
        // Taken before closeAll, because the Game is closed and gone by the time a test looks at
        // them.
        opened = game.isOpen(FileId::Message);
        problem = game.openProblem(FileId::Message);
        game.closeAll();
        return prompter.messages();
    }
    bool opened = false;
    std::string problem;
};

} // namespace

TEST_F(LegacyOpen, AGameFileThatExistsOnlyAsDatIsConvertedAndOpened)
{
    writeDat(messageDat(10000)); // past the size that shows progress
    const std::string before = test::readFile(dir / "wccmsg2.dat");
    // No message at all: a conversion that went well is not announced, beyond the progress
    // display.
    EXPECT_TRUE(openGame().empty());
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fs::exists(dir / "WCCMSG2.DB"));
    EXPECT_EQ(test::readFile(dir / "wccmsg2.dat"), before);
    // A large file shows its progress while it converts.
    EXPECT_EQ(prompter.progress.openCount, 1);
    EXPECT_EQ(prompter.progress.closeCount, 1);
    EXPECT_EQ(prompter.progress.label, "Converting wccmsg2.dat into WCCMSG2.DB ...");
    EXPECT_EQ(prompter.progress.value, 100);
}

TEST_F(LegacyOpen, ADatNewerThanTheGameFileIsWarnedAbout)
{
    writeDat(messageDat(5));
    openGame();
    // The first open made the game file, so the legacy file is now the older one. Moving its time
    // an hour past the game file's sets up the dangerous order.
    fs::last_write_time(dir / "wccmsg2.dat", fs::last_write_time(dir / "WCCMSG2.DB") + std::chrono::hours(1));
    const std::string db = (dir / "WCCMSG2.DB").string();
    const std::string warning =
        db +
        " is older than wccmsg2.dat beside it. MBBSEmu deletes a game file whose .DAT is newer and converts "
        "the .DAT again, losing every change made to the game file since. Move wccmsg2.dat out of the game "
        "folder (keep it as a backup) before the game next starts.";
    // The second open only warns: it neither converts again nor refuses the game file, which still
    // opens below.
    EXPECT_EQ(openGame(), std::vector<std::string>{warning});
    EXPECT_TRUE(opened);
    // The separate check of the game folder must give the very same sentence, so that both places
    // tell the user the same thing.
    const auto lines = deepCheckGame(dir.folder(), "cc");
    EXPECT_NE(std::find(lines.begin(), lines.end(), warning), lines.end());
}

TEST_F(LegacyOpen, ADamagedDatIsShownAndLeavesNoGameFile)
{
    Bytes b = messageDat(5);
    // The page length was 4096, or 0x1000; replacing its low byte by 0x11 gives 0x1011, the 4113
    // in the message.
    b[8] = 0x11; // page length
    writeDat(b);
    EXPECT_EQ(openGame(),
              std::vector<std::string>{"Could not convert " + (dir / "wccmsg2.dat").string() +
                                       " into WCCMSG2.DB:\r\n\r\nits page length 4113 is not a multiple "
                                       "of 512 (the header is damaged)"});
    EXPECT_FALSE(opened);
    // Two things are shown: the message above about the conversion, and then the ordinary question
    // for a file that could not be opened, with status 30. Questions are kept apart from messages
    // in the prompter.
    const auto questions = prompter.texts(ScriptedPrompter::Kind::Question);
    const std::string msg = "Form_Load, BOPEN, Message, Error: " + dir.folder() +
                            "wccmsg2.dat\r\n\r\nNot A Btrieve File (30)\r\n\r\nContinue Loading?";
    EXPECT_NE(std::find(questions.begin(), questions.end(), msg), questions.end());
    EXPECT_FALSE(fs::exists(dir / "WCCMSG2.DB"));
}

TEST_F(LegacyOpen, RecordsMissingAgainstTheHeadersCountAreShownAsAnError)
{
    // Five records under a header that claims eight. Unlike damage, this does not stop the
    // conversion: the game file is made and opened, and the shortfall is shown and also kept as
    // the file's open problem.
    writeDat(messageDat(5, 5, 3));
    const std::string dat = (dir / "wccmsg2.dat").string();
    EXPECT_EQ(openGame(), std::vector<std::string>{
                              "Converted " + dat +
                              " into WCCMSG2.DB: 5 records, but its header counts 8 records, and 5 were found. "
                              "Records may be missing from the game file: compare it with the game before the "
                              "game runs."});
    // messages() gives only the texts, so the icon has to be looked up in the full list of what
    // was shown.
    const auto shown = std::find_if(prompter.shown.begin(), prompter.shown.end(), [](const auto& s) {
        return s.kind == ScriptedPrompter::Kind::Message;
    });
    ASSERT_NE(shown, prompter.shown.end());
    EXPECT_EQ(shown->icon, MessageIcon::Critical);
    EXPECT_TRUE(opened);
    EXPECT_EQ(problem, "converted from wccmsg2.dat, but its header counts 8 records, and 5 were found");
}

// A legacy file the open would refuse as a game file of its kind is not
// converted: the game file made of it would never be converted again.
TEST_F(LegacyOpen, ALegacyFileNotOfItsKindIsNotConverted)
{
    // A perfectly readable legacy file, but with records of 40 bytes where a Message record has
    // 242. The refusal therefore comes from comparing it with the expected kind, not from the
    // reader.
    auto s = sampleLayout(6, 10);
    writeDat(test::writeLegacyDat(s));
    EXPECT_EQ(openGame(), std::vector<std::string>{"Could not convert " + (dir / "wccmsg2.dat").string() +
                                                   " into WCCMSG2.DB:\r\n\r\nrecord length 40 is shorter than "
                                                   "the 242 bytes of a Message record; the game file would be "
                                                   "refused"});
    EXPECT_FALSE(opened);
    EXPECT_FALSE(fs::exists(dir / "WCCMSG2.DB"));
}

TEST(WholeFile, ReadsAFileBackExactlyWhateverItsSize)
{
    test::TempDir dir;
    // Empty, small, and past the size read into huge pages (not a multiple of them).
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, (std::size_t{5} << 20) + 3}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        // Gives neighbouring bytes different values (0, then 7919 >> 3 = 989, kept as 0xDD), so a
        // lost or shifted byte shows up. A block of equal bytes would hide it.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        test::writeFile(dir / "FILE.DAT", bytes);
        WholeFile file;
        std::string problem;
        ASSERT_TRUE(file.read(dir / "FILE.DAT", problem)) << problem;
        // Fatal, because the comparison below runs over the bytes read and takes as many from the
        // original.
        ASSERT_EQ(file.bytes().size(), size);
        EXPECT_TRUE(std::equal(file.bytes().begin(), file.bytes().end(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data())));
    }
}

TEST(WholeFile, SaysWhyAFileCannotBeRead)
{
    test::TempDir dir;
    fs::create_directory(dir / "FOLDER.DAT");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. Without a
    // check of the file's type this test would hang and not fail.
    ASSERT_EQ(::mkfifo((dir / "PIPE.DAT").c_str(), 0644), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MISSING.DAT", "it does not exist"},
        {"FOLDER.DAT", "it is not a regular file"},
        {"PIPE.DAT", "it is not a regular file"},
    };
    for (const auto& [name, says] : cases) {
        WholeFile file;
        std::string problem;
        EXPECT_FALSE(file.read(dir / name, problem)) << name;
        EXPECT_EQ(problem, says) << name;
        // After a failure nothing may be left to read, so a caller that misses the result finds an
        // empty file and not a partial one.
        EXPECT_TRUE(file.bytes().empty()) << name;
    }
}
