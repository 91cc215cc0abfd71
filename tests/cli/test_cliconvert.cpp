// gvt-cli convert and stat on legacy Btrieve files, run as the program it is:
// what reaches standard output and standard error, the exit status, and what
// is left in the folder.
#include "cli/clirun.h"
#include "support/legacydatwriter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace gvt;
using test::LegacyDatLayout;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using test::CliRun;
using test::runCli;

// Shared by the layout helper and the offset worked out in the skipped-record test, so both move
// together if the sample record changes.
constexpr int RecLen = test::SampleRecordLength;
using test::sampleLayout;

// The key listing convert prints under every file it converts, whichever version the file has. The
// stat test spells its own lines out, since stat prints them without the indent and without the
// collating sequence.
const std::string Keys = "  key 0 segment 0: offset 0, length 16, flags 0x123, type 0, null value 0\n"
                         "  key 1 segment 0: offset 16, length 4, flags 0x100, type 1, null value 0\n"
                         "  key 2 segment 0: offset 20, length 4, flags 0x110, type 13, null value 0\n"
                         "  key 2 segment 1: offset 24, length 4, flags 0x100, type 13, null value 0\n"
                         "  collating sequence: \"UPPER\"\n";

// Output is caught in `scratch` and game files live in `dir`, so a listing of `dir` shows exactly
// what the program left there. With a single folder the capture files would turn up in those
// listings.
class CliConvert : public ::testing::Test {
  protected:
    test::TempDir scratch;
    test::TempDir dir;

    // Returns the full path because the tests need it twice: as the argument and as the start of
    // the line the program prints about that file.
    fs::path writeDat(const std::string& name, const Bytes& bytes)
    {
        // The string is built from a range, so zero bytes inside the file image are kept and an
        // empty image gives an empty file.
        test::writeFile(dir / name, std::string(bytes.begin(), bytes.end()));
        return dir / name;
    }
    CliRun cli(const std::vector<std::string>& args) { return runCli(args, scratch.path()); }
};

} // namespace

TEST_F(CliConvert, ConvertsEachFileNamedAndReportsIt)
{
    auto v5 = sampleLayout(5, 30);
    // A hole in the layout must not change the count: the report below still expects all 30
    // records.
    v5.holes = {3};
    const fs::path a = writeDat("WCCITEM2.DAT", test::writeLegacyDat(v5));
    const fs::path b = writeDat("wccmsg2.dat", test::writeLegacyDat(sampleLayout(6, 50, 300)));
    const std::string aBytes = test::readFile(a);
    // The time is set 30 hours back so that a write during the conversion could not go unnoticed,
    // as it might if the file were only moments old. The bytes are read first, for the comparison
    // after the run.
    const auto stamp = fs::last_write_time(a) - std::chrono::hours(30);
    fs::last_write_time(a, stamp);

    const CliRun r = cli({"convert", a.string(), b.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Reports follow the order of the arguments, each with its own key listing. The lower-case
    // wccmsg2.dat gives an upper-case WCCMSG2.DB, and the third argument of its sampleLayout call
    // is what makes it report "(variable)".
    EXPECT_EQ(r.out, a.string() +
                         " -> WCCITEM2.DB: version 5, record length 40, 3 keys, 30 records converted, "
                         "0 skipped\n" +
                         Keys + b.string() +
                         " -> WCCMSG2.DB: version 6, record length 40 (variable), 3 keys, 50 records "
                         "converted, 0 skipped\n" +
                         Keys);
    EXPECT_EQ(test::fileNames(dir.path()),
              (std::vector<std::string>{"WCCITEM2.DAT", "WCCITEM2.DB", "WCCMSG2.DB", "wccmsg2.dat"}));
    // The legacy file is only read.
    EXPECT_EQ(test::readFile(a), aBytes);
    // Equal bytes alone would not show a rewrite with the same content; the old time stamp does.
    EXPECT_EQ(fs::last_write_time(a), stamp);

    // stat now reads the game file the conversion made.
    const CliRun s = cli({"stat", a.string(), "--json"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("\"record_count\": 30"), std::string::npos) << s.out;
}

TEST_F(CliConvert, ADamagedFileIsNamedWithWhatIsWrongAndTheOthersStillConvert)
{
    // Taking 1024 bytes off the end removes one whole page. The header is still readable, so the
    // fault comes to light only when page 7 is looked for, and the message must name that page.
    Bytes cut = test::writeLegacyDat(sampleLayout(6, 30));
    cut.resize(cut.size() - 1024);
    struct Case {
        const char* name;
        Bytes bytes;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"WCCCUT.DAT", cut, "page 7 lies past the end of the file (the file is cut short)"},
        {"WCCTEXT.DAT", Bytes(2000, 'x'),
         "it is not a Btrieve file (its first page is not a version 5 or 6 file header)"},
        {"WCCEMPTY.DAT", Bytes{}, "it is too short to be a Btrieve file (0 bytes)"},
    };
    std::vector<std::string> args{"convert"};
    std::string err;
    // Arguments and expected errors are built in the same loop, because the messages must come out
    // in the order the files were named.
    for (const auto& c : cases) {
        args.push_back(writeDat(c.name, c.bytes).string());
        err += "gvt-cli: " + (dir / c.name).string() + ": " + c.says + "\n";
    }
    // The good file stands after three bad ones and before a missing one, so it converts only if
    // the run carries on past a failure.
    const fs::path good = writeDat("WCCGOOD.DAT", test::writeLegacyDat(sampleLayout(6, 5)));
    args.push_back(good.string());
    args.push_back((dir / "WCCNONE.DAT").string());
    err += "gvt-cli: " + (dir / "WCCNONE.DAT").string() + ": it does not exist\n";

    const CliRun r = cli(args);
    // One failed file is enough for status 1, even though another was converted and reported as
    // usual.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.out, good.string() +
                         " -> WCCGOOD.DB: version 6, record length 40, 3 keys, 5 records converted, 0 "
                         "skipped\n" +
                         Keys);
    // No game file, and no half-written one, for a file that failed.
    EXPECT_EQ(
        test::fileNames(dir.path()),
        (std::vector<std::string>{"WCCCUT.DAT", "WCCEMPTY.DAT", "WCCGOOD.DAT", "WCCGOOD.DB", "WCCTEXT.DAT"}));
}

TEST_F(CliConvert, SkippedRecordsAndNotesAreListedWithWhy)
{
    // The layout counts records from 0 and the report from 1, so indexes 2 and 6 are records 3 and
    // 7. Bytes 16 to 19 are key 1, as the listing in `Keys` shows, which is why the report blames
    // that key.
    auto s = sampleLayout(5, 10);
    // The header will claim 10 + 4 = 14 records while the file holds 10.
    s.claimExtra = 4;
    // Record 7 repeats record 3's unique number.
    std::copy(s.records[2].begin() + 16, s.records[2].begin() + 20, s.records[6].begin() + 16);
    const fs::path dat = writeDat("WCCSKIP.DAT", test::writeLegacyDat(s));
    const CliRun r = cli({"convert", dat.string()});
    // Records missing against the header's count fail the run, which says so.
    EXPECT_EQ(r.status, 1) << r.err;
    char where[16];
    // The place of record 7 in the file: three pages of 1024 bytes, 6 bytes at the start of the
    // next page, then six records of 40 bytes. That is 3072 + 6 + 240 = 3318, printed as 0xCF6.
    std::snprintf(where, sizeof where, "0x%X", 3 * 1024 + 6 + 6 * RecLen);
    EXPECT_EQ(r.out, dat.string() +
                         " -> WCCSKIP.DB: version 5, record length 40, 3 keys, 9 records converted, 1 "
                         "skipped\n" +
                         Keys + "  record 7 (at " + where + "): its key 1 repeats an earlier record's; skipped\n");
    // The skipped record counts as found: 9 converted and 1 skipped make 10, set against the 14 of
    // the header. The skip itself is a note on standard output; only the shortfall goes to
    // standard error.
    EXPECT_EQ(r.err, "gvt-cli: " + dat.string() +
                         ": its header counts 14 records, and 10 were found; records may be missing from "
                         "WCCSKIP.DB\n");
}

TEST_F(CliConvert, AFolderConvertsItsLegacyFilesInNameOrderAndNeverReplacesAGameFile)
{
    // Written in the reverse of name order, so the expected order cannot come from the order of
    // creation.
    writeDat("wccknms2.dat", test::writeLegacyDat(sampleLayout(6, 3)));
    writeDat("WCCITEM2.DAT", test::writeLegacyDat(sampleLayout(5, 4)));
    test::writeFile(dir / "readme.txt", "not a game file");
    // A folder whose name ends in .dat must be passed over without a word, just like the text
    // file.
    fs::create_directory(dir / "old.dat");

    const CliRun r = cli({"convert", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "WCCITEM2.DAT").string() +
                         " -> WCCITEM2.DB: version 5, record length 40, 3 keys, 4 records converted, 0 "
                         "skipped\n" +
                         Keys + (dir / "wccknms2.dat").string() +
                         " -> WCCKNMS2.DB: version 6, record length 40, 3 keys, 3 records converted, 0 "
                         "skipped\n" +
                         Keys);
    // Kept for the second run, which must leave the same set of names.
    const auto after = test::fileNames(dir.path());
    EXPECT_EQ(after, (std::vector<std::string>{"WCCITEM2.DAT", "WCCITEM2.DB", "WCCKNMS2.DB", "old.dat",
                                               "readme.txt", "wccknms2.dat"}));

    // Again: the game files made the first time stay as they are.
    test::writeFile(dir / "WCCITEM2.DB", "edited");
    // WCCITEM2.DB now holds a text no conversion would write, so a replaced file would show. Both
    // refusals are expected in name order, with status 1 and nothing on standard output.
    const CliRun again = cli({"convert", dir.path().string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "gvt-cli: " + (dir / "WCCITEM2.DAT").string() +
                             ": WCCITEM2.DB already exists beside it; it was left as it is\n"
                             "gvt-cli: " +
                             (dir / "wccknms2.dat").string() +
                             ": WCCKNMS2.DB already exists beside it; it was left as it is\n");
    EXPECT_EQ(test::readFile(dir / "WCCITEM2.DB"), "edited");
    EXPECT_EQ(test::fileNames(dir.path()), after);

    // A folder with nothing to convert is an error, not an empty success.
    const test::TempDir empty;
    const CliRun none = cli({"convert", empty.path().string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "gvt-cli: " + empty.path().string() + ": no .DAT files in this folder\n");
}

TEST_F(CliConvert, StatReadsALegacyFileThatHasNoGameFile)
{
    // Two holes are laid out, and stat must still count 12 records.
    auto s = sampleLayout(6, 12);
    s.holes = {2, 5};
    const fs::path dat = writeDat("WCCROOM.DAT", test::writeLegacyDat(s));
    const CliRun text = cli({"stat", dat.string()});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "legacy file: " + dat.string() +
                            " (Btrieve version 6, not converted)\n"
                            "record length: 40\n"
                            "page size: 1024\n"
                            "record count: 12\n"
                            "key 0 segment 0: offset 0, length 16, flags 0x123, type 0, null value 0\n"
                            "key 1 segment 0: offset 16, length 4, flags 0x100, type 1, null value 0\n"
                            "key 2 segment 0: offset 20, length 4, flags 0x110, type 13, null value 0\n"
                            "key 2 segment 1: offset 24, length 4, flags 0x100, type 13, null value 0\n");
    const CliRun json = cli({"stat", dat.string(), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // JSON gives the flags as decimal numbers where the text form uses hex: 0x123 is 291, 0x100 is
    // 256 and 0x110 is 272.
    EXPECT_EQ(json.out,
              "{\"version\": 6, \"record_length\": 40, \"page_size\": 1024, \"record_count\": 12, "
              "\"variable\": false, \"keys\": [{\"key\": 0, \"segment\": 0, \"offset\": 0, "
              "\"length\": 16, \"flags\": 291, \"type\": 0, \"null_value\": 0}, {\"key\": 1, "
              "\"segment\": 0, \"offset\": 16, \"length\": 4, \"flags\": 256, \"type\": 1, "
              "\"null_value\": 0}, {\"key\": 2, \"segment\": 0, \"offset\": 20, \"length\": 4, "
              "\"flags\": 272, \"type\": 13, \"null_value\": 0}, {\"key\": 2, \"segment\": 1, "
              "\"offset\": 24, \"length\": 4, \"flags\": 256, \"type\": 13, \"null_value\": 0}]}\n");
    // Reading a legacy file with stat must not convert it on the side.
    EXPECT_EQ(test::fileNames(dir.path()), std::vector<std::string>{"WCCROOM.DAT"});

    // The same cut as in the convert test. stat must give the same reason and print no partial
    // figures.
    Bytes cut = test::writeLegacyDat(sampleLayout(6, 30));
    cut.resize(cut.size() - 1024);
    const fs::path damaged = writeDat("WCCCUT.DAT", cut);
    const CliRun bad = cli({"stat", damaged.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "gvt-cli: " + damaged.string() +
                           ": page 7 lies past the end of the file (the file is cut short)\n");
}
