// The deep check of a game on the demo world: nothing on the intact one, each
// kind of damage on a damaged copy.
#include "core/demo/demoworld.h"
#include "core/game/gamecheck.h"
#include "testsupport.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Makes one string of the report lines, so that an empty string means no findings and a failure
// prints each finding on its own line.
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// Takes a snapshot of a folder, with names and contents of its regular files in one string. The
// names are in it so that a file added or renamed during the check also changes the result.
std::string contentOf(const fs::path& folder)
{
    std::string all;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            all += e.path().filename().string() + "=" + test::readFile(e.path());
    return all;
}

} // namespace

TEST(DeepCheck, FindsEachDamageOnACopyOfTheDemoWorldAndNothingOnTheIntactOne)
{
    // Writing the world is done once; each case below damages its own copy of it.
    test::TempDir pristine;
    std::string error;
    ASSERT_TRUE(writeDemoWorld(pristine.path(), DemoOptions{}, &error)) << error;
    // The intact world comes first: if it had findings of its own, the lines expected below would
    // prove little.
    EXPECT_EQ(joined(deepCheckGame(pristine.folder(), "cc")), "");

    struct Case {
        const char* name;
        const char* file; // the damaged file
        const char* sql;
        const char* line; // after the file's path and ": "
    };
    // Each line is a shell pattern, with * where the value depends on the world's data. The first
    // two cases do the same damage and look for different lines, as one fault can be reported in
    // several ways. 4294967296 is 2^32, whose low 32 bits are all 0, so it looks harmless if cut
    // to an int. For duplicates in a unique key the table is rebuilt with an index that is not
    // unique, since a unique one would refuse the UPDATE.
    const Case cases[] = {
        {"record length smaller than the rows", "WCCKNMS2.DB", "UPDATE metadata_t SET record_length = 8",
         "record at position 1: the record is 756 bytes long; the file's records are 8 bytes"},
        {"record length smaller than the game's record", "WCCKNMS2.DB",
         "UPDATE metadata_t SET record_length = 8",
         "record length 8 is shorter than the 756 bytes of a Monster record"},
        {"record length of 2 GB", "WCCITEM2.DB", "UPDATE metadata_t SET record_length = 2147483647",
         "record length 2147483647 is outside 1 to 65535"},
        {"key offset near 2^31", "WCCITEM2.DB", "UPDATE keys_t SET offset = 2147483646",
         "key 0 segment 0 at offset 2147483646, length 4 lies outside the record of 1070 bytes"},
        {"key offset a 32-bit read takes for 0", "WCCITEM2.DB", "UPDATE keys_t SET offset = 4294967296",
         "key 0 segment 0 at offset 4294967296, length 4 lies outside the record of 1070 bytes"},
        {"short row", "WCCMSG2.DB", "UPDATE data_t SET data = substr(data, 1, 100) WHERE id = 2",
         "record at position 2: the record is 100 bytes long; the file's records are 242 bytes"},
        {"empty row", "WCCMSG2.DB", "UPDATE data_t SET data = x'' WHERE id = 3",
         "record at position 3: the record is 0 bytes long; the file's records are 242 bytes"},
        {"duplicates in a unique key", "WCCMSG2.DB",
         "DROP TRIGGER IF EXISTS non_modifiable; "
         "CREATE TABLE d2(id INTEGER PRIMARY KEY, data BLOB NOT NULL, key_0 INTEGER NOT NULL); "
         "INSERT INTO d2 SELECT id, data, key_0 FROM data_t; DROP TABLE data_t; ALTER TABLE d2 RENAME TO "
         "data_t; "
         "CREATE INDEX key_0_index ON data_t(key_0); "
         "UPDATE data_t SET data = (SELECT data FROM data_t WHERE id = 1), key_0 = (SELECT key_0 FROM data_t "
         "WHERE id = 1) WHERE id = 2",
         "record at position 2: key 0 value * is also held by the record at position 1, but the key allows "
         "no "
         "duplicates"},
        {"a unique key's index that allows duplicates", "WCCMSG2.DB",
         "DROP INDEX key_0_index; CREATE INDEX key_0_index ON data_t(key_0)",
         "the index key_0_index is not unique, but key 0 allows no duplicates"},
        {"no keys", "WCCSPEL2.DB", "DELETE FROM keys_t", "the file has no keys"},
        {"two metadata rows", "WCCSHOP2.DB", "INSERT INTO metadata_t SELECT * FROM metadata_t",
         "the metadata table holds 2 rows instead of 1"},
        {"ACS of the wrong size", "WCCACTS2.DB", "UPDATE metadata_t SET acs = zeroblob(100)",
         "alternate collating sequence of 100 bytes instead of 256"},
        {"variable-length flag", "WCCRACE2.DB", "UPDATE metadata_t SET variable_length_records = 1",
         "the file is marked as holding variable-length records; game files hold fixed-length ones"},
        {"records longer than the editor reads", "WCCMSG2.DB", "UPDATE metadata_t SET record_length = 300",
         "record length 300 is longer than the 256 bytes the editor reads of a Message record, so no record "
         "could be read"},
        {"key 0 with a segment of another length", "WCCMP002.DB",
         "UPDATE keys_t SET length = 3, data_type = 14 WHERE segment = 1",
         "key 0 (offset 0, length 4, number; offset 4, length 3, number) is not the Room file's key 0 (offset 0, "
         "length 4, number; offset 4, length 4, number)"},
        {"key 0 ordering as text", "WCCITEM2.DB", "UPDATE keys_t SET data_type = 0",
         "key 0 (offset 0, length 4, text) is not the Item file's key 0 (offset 0, length 4, number)"},
        {"key column against the record", "WCCCLAS2.DB",
         "DROP TRIGGER IF EXISTS non_modifiable; UPDATE data_t SET key_0 = 99 WHERE id = 1",
         "record at position 1: key 0 column holds 99 but the record gives *"},
    };
    for (const Case& c : cases) {
        // Puts the case's name into every failure raised further down in this round.
        SCOPED_TRACE(c.name);
        test::TempDir copy;
        for (const auto& e : fs::directory_iterator(pristine.path()))
            fs::copy_file(e.path(), copy.path() / e.path().filename());
        sqlite3* h = nullptr;
        // sqlite3_open creates a file that is not there, so a misspelt name in the table would
        // show at the statement below, not here.
        ASSERT_EQ(sqlite3_open((copy.path() / c.file).c_str(), &h), SQLITE_OK);
        char* sqlError = nullptr;
        EXPECT_EQ(sqlite3_exec(h, c.sql, nullptr, nullptr, &sqlError), SQLITE_OK)
            << (sqlError ? sqlError : "");
        // The message is null after success, and sqlite3_free accepts null.
        sqlite3_free(sqlError);
        // The connection is closed before the snapshot and the check, so that neither meets a file
        // still held open by this test.
        sqlite3_close(h);
        // Taken after the damage, so any difference found later comes from the check itself.
        const std::string before = contentOf(copy.path());
        const auto lines = deepCheckGame(copy.folder(), "cc");
        const std::string want = (copy.path() / c.file).string() + ": " + c.line;
        // One matching line is enough, because a single damage can bring further lines with it.
        // fnmatch returns 0 for a match.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return fnmatch(want.c_str(), l.c_str(), 0) == 0;
        })) << joined(lines);
        // Only the damaged file is reported.
        for (const auto& l : lines)
            EXPECT_EQ(l.rfind((copy.path() / c.file).string(), 0), 0u) << l;
        // Comparing inside EXPECT_TRUE keeps the raw database bytes out of the failure output.
        EXPECT_TRUE(contentOf(copy.path()) == before) << "the check wrote to the game";
    }

    // A folder where a game file should be.
    test::TempDir copy;
    // The bank file is left out of the copy because the folder made next needs its name.
    for (const auto& e : fs::directory_iterator(pristine.path()))
        if (e.path().filename() != "WCCBANK2.DB")
            fs::copy_file(e.path(), copy.path() / e.path().filename());
    fs::create_directory(copy.path() / "WCCBANK2.DB");
    // Exact equality here: the folder must give this one line and no follow-up errors from trying
    // to read it.
    EXPECT_EQ(deepCheckGame(copy.folder(), "cc"),
              std::vector<std::string>{(copy.path() / "WCCBANK2.DB").string() + ": not a regular file"});
}
