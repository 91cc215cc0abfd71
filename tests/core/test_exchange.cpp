// The exporter, importer and deleter on small game files.
#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/demo/demoworld.h"
#include "core/exchange/deleter.h"
#include "core/exchange/exchangecolumns.h"
#include "core/exchange/exchangedatabase.h"
#include "core/exchange/exporter.h"
#include "core/exchange/importer.h"
#include "core/exchange/replacementfile.h"
#include "core/storage/status.h"
#include "toolfixture.h"

#include <sqlite3.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gvt::test {
namespace {

using K = ExchangeKind;
using Kind = ScriptedPrompter::Kind;

// Splits at CR LF pairs alone, so a bare line feed inside a textblock stays within its line. A
// break at the end of the text adds no empty entry, because the loop stops once the position
// reaches the size. For example "a\r\n\r\nb\r\n" gives "a", "" and "b", and an empty text gives no
// lines at all.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto end = text.find("\r\n", at);
        // Text after the last break still counts as a line, which lets the tests read a log whose
        // run stopped before closing it.
        if (end == std::string::npos) {
            out.push_back(text.substr(at));
            break;
        }
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Unlike lines(), a separator at the end does count here: "a\tb\t" gives "a", "b" and "", and an
// empty line gives one empty field. Tests that count columns must therefore drop a closing tab
// first.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const auto tab = line.find('\t', at);
        // The count passed to substr is npos for the last field, which takes the rest of the line.
        // Any other field stops just before its tab.
        out.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            return out;
        at = tab + 1;
    }
}

// Gives the text as a fixed-width field holds it. The resize works both ways: a shorter text is
// filled with the pad character and a longer one is cut to the width.
std::string padded(const std::string& text, std::size_t width, char pad = ' ')
{
    std::string out = text;
    out.resize(width, pad);
    return out;
}

// Every row of a game file, as the record manager stores them.
std::string storedRows(const std::string& gamePath)
{
    const std::string db = RecordManager::storagePath(gamePath);
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    // Ordering by id makes two snapshots of the same rows equal as strings, so a test can compare
    // a whole file before and after a run. The ids are part of the string, so a row deleted and
    // inserted again under another id shows up as a difference.
    sqlite3_prepare_v2(h, "SELECT id, data FROM data_t ORDER BY id", -1, &s, nullptr);
    std::string out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        out += std::to_string(sqlite3_column_int64(s, 0)) + ":";
        // The length comes from SQLite and not from a terminator, since a record may hold zero
        // bytes anywhere.
        out.append(static_cast<const char*>(sqlite3_column_blob(s, 1)),
                   static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

// A transaction on a game file from another connection, as another program
// holds it, until released: a read (its writer cannot commit meanwhile) or
// a write (nobody else may start one).
enum class Hold { Read, Write };
class Holding {
  public:
    Holding(const std::string& gamePath, Hold hold)
    {
        sqlite3_open(RecordManager::storagePath(gamePath).c_str(), &m_db);
        // A plain BEGIN takes no lock by itself; it is the SELECT that makes the connection hold a
        // read lock until the transaction ends. BEGIN IMMEDIATE takes the write lock at once, so
        // it needs no statement after it.
        EXPECT_EQ(sqlite3_exec(m_db, hold == Hold::Read ? "BEGIN; SELECT count(*) FROM data_t" : "BEGIN IMMEDIATE",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    // The lock lasts exactly as long as the object. Tests keep it in a unique_ptr and call reset()
    // at the moment the other program should let go.
    ~Holding()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

  private:
    sqlite3* m_db = nullptr;
};

// Writes of exchange files fail as on a full disk once `budget` bytes went.
class FullDisk {
  public:
    // The budget counts the bytes of all exchange files together while the object lives, not those
    // of each file. It is what lets a test have a first file succeed and a second one fail.
    explicit FullDisk(std::size_t budget)
    {
        s_left = budget;
        // The lambda captures nothing and reaches the budget through the static member, so only
        // one FullDisk can be in force at a time.
        ReplacementFile::setWriteCallForTesting([](int fd, const void* data, std::size_t size) -> ssize_t {
            if (s_left == 0) {
                errno = ENOSPC;
                return -1;
            }
            // The write that crosses the limit is cut short instead of failing, as a real disk
            // does it: with 100 bytes left and 150 asked, 100 are written and returned, and the
            // next call fails with ENOSPC. The writer under test thus has to handle a short write
            // as well.
            const std::size_t n = std::min(size, s_left);
            s_left -= n;
            return ::write(fd, data, n);
        });
    }
    // Takes the replacement out again at the end of the block, so checks and exports that follow
    // are not held to the budget.
    ~FullDisk() { ReplacementFile::setWriteCallForTesting(nullptr); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    static inline std::size_t s_left = 0;
};

// Follows symbolic links, so for a link this is the mode of the file it points at.
std::filesystem::perms modeOf(const std::filesystem::path& p)
{
    return std::filesystem::status(p).permissions();
}

// Exports go to a temporary folder of the test's own, and imports read from the same one, so an
// export followed by an import is a round trip through real files. Each test gets a new fixture
// object and with it an empty folder.
class Exchange : public ToolFixture {
  protected:
    TempDir out;
    // Passed to the export, import and delete runs alike. Tests set afterRecord on it to throw,
    // exit or take a lock in the middle of a run.
    ExchangeHooks xhooks;

    void SetUp() override
    {
        ToolFixture::SetUp();
        // Copied after the base class has been set up, so these are its hooks. Runs made with
        // xhooks then show in hookCalls, which the tests compare.
        xhooks.unloadAllExcept = hooks.unloadAllExcept;
        xhooks.enableMainWindow = hooks.enableMainWindow;
    }

    // Ranges keep their defaults here. A test that wants part of a file changes them with rangeOf
    // before the run.
    ExportOptions exportOf(std::initializer_list<K> kinds, ExportFormat format = ExportFormat::Text)
    {
        ExportOptions o;
        for (K k : kinds)
            put(o.kinds, k);
        o.format = format;
        o.folder = out.path();
        return o;
    }
    // Defaults to the mildest run, which leaves existing records alone, and to the fullest log.
    // Tests of updating or of a quieter log say so themselves.
    ImportOptions importOf(std::initializer_list<K> kinds, ExistingRecords existing = ExistingRecords::Skip,
                           ImportLogging logging = ImportLogging::All)
    {
        ImportOptions o;
        for (K k : kinds)
            put(o.kinds, k);
        o.folder = out.path();
        o.existing = existing;
        o.logging = logging;
        return o;
    }
    std::string textFile(K k) { return readFile(out / exchangeInfo(k).textFile); }
    // The log lines between the start line and the empty line before the end.
    std::vector<std::string> logBody()
    {
        // Expects a log that was brought to its end. A run that stops at an error, as with a
        // missing database, writes no "Complete" line, and the tests of such runs read the log
        // directly.
        auto l = lines(readFile(out / ImportLogName));
        EXPECT_GE(l.size(), 4u);
        EXPECT_EQ(l[0].rfind("Import job started ", 0), 0u);
        EXPECT_EQ(l[1], "");
        EXPECT_EQ(l[l.size() - 2], "");
        EXPECT_EQ(l.back().rfind("Complete - ", 0), 0u);
        // Two lines are taken off at each end. A log without entries has just the four frame
        // lines, so both iterators meet and the result is empty, which is what the ErrorsOnly case
        // expects.
        return {l.begin() + 2, l.end() - 2};
    }
    void item(std::int32_t number, const std::string& name)
    {
        insert(FileId::Item, [&](WorkingRecord& r) {
            r.setInteger("Number", number);
            r.setText("Name", editorText(name, 29));
        });
    }
    // A textblock row with the game's key filler, as the game stores them.
    void textblock(std::int32_t number, std::int32_t part)
    {
        // The filler is copied from the third byte of the 16-byte key on. Number and Part are set
        // after it, so the copy cannot overwrite them; swapping the two steps could.
        insert(FileId::Textblock, [&](WorkingRecord& r) {
            std::copy(game->textblockKey().begin() + 2, game->textblockKey().begin() + 16,
                      r.bytes().begin() + 2);
            r.setInteger("Number", number);
            r.setInteger("Part", part);
        });
    }
    // Reads the record count from the file's information instead of walking the records, so the
    // file's current position plays no part in it.
    std::int32_t count(FileId id)
    {
        FileInfo fi;
        game->recordManager().fileInfo(game->file(id).pos, fi);
        return static_cast<std::int32_t>(fi.recordCount);
    }
};

// ---- columns, headers and rows ----

TEST(ExchangeColumns, HeadersNameTheColumnsInOrderWithTheirTabs)
{
    // In most text files the header closes with a tab after its last column; trailingTab says
    // which ones do. Readers that split at tabs see one more, empty column there, so both forms
    // are pinned per kind.
    struct Case {
        K kind;
        std::size_t columns;
        std::string first, last;
        bool trailingTab;
    };
    const Case cases[] = {
        {K::Messages, 4, "Number", "Line3", false},
        {K::Items, 96, "Number", "Ability Value 19", true},
        {K::Spells, 50, "Number", "UNDEFINED06", false},
        {K::Classes, 31, "Number", "Ability Value 9", true},
        {K::Races, 37, "Number", "Ability Value 9", true},
        {K::Shops, 127, "Number", "Regen %19", true},
        {K::Rooms, 181, "Map Number", "CurrentRoomMon 14", true},
        {K::Actions, 12, "Name", "FloorItemToRoom", true},
        {K::Monsters, 154, "Number", "Ability Value 9", true},
        {K::Users, 600, "BBS Name", "Spellbook 99", true},
        {K::Bankbooks, 3, "BBS Name", "Amount", false},
        {K::Textblocks, 4, "Number", "Data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(exchangeInfo(c.kind).word);
        const std::string h = textHeader(c.kind);
        // Must be fatal: with fewer than two characters the subtractions below would wrap around.
        ASSERT_GE(h.size(), 2u);
        EXPECT_EQ(h.substr(h.size() - 2), "\r\n");
        const std::string body = h.substr(0, h.size() - 2);
        EXPECT_EQ(!body.empty() && body.back() == '\t', c.trailingTab);
        // The closing tab is cut before splitting, or fields() would report one column too many.
        auto f = fields(c.trailingTab ? body.substr(0, body.size() - 1) : body);
        EXPECT_EQ(f.size(), c.columns);
        EXPECT_EQ(f.front(), c.first);
        EXPECT_EQ(f.back(), c.last);
    }
    EXPECT_EQ(textHeader(K::Messages), "Number\tLine1\tLine2\tLine3\r\n");
    EXPECT_EQ(textHeader(K::Bankbooks), "BBS Name\tShop Number\tAmount\r\n");
    EXPECT_EQ(textHeader(K::Textblocks), "Number\tPart#\tLinkTo\tData\r\n");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the other rfind calls with 0 in this file work the same way.
    EXPECT_EQ(
        textHeader(K::Classes)
            .rfind("Number\tName\tMin HP\tMax HP\tEXP %\tMagic LVL\tCombat Level\tTitle Text\tMagic Type\t",
                   0),
        0u);
    // The database's first restock column has no space before its index; the text file's has.
    EXPECT_EQ(dbColumns(K::Shops)[14].name, "Regen Number0");
    EXPECT_NE(textHeader(K::Shops).find("\tRegen Number 0\t"), std::string::npos);
}

// The tables do not mirror the text files. Items have 91 columns here against 96 in text, spells
// 51 against 50, shops 130 against 127 and textblocks 11 against 4, so the two column lists have
// to be kept apart.
TEST(ExchangeColumns, TablesHaveTheirColumnsAndSizes)
{
    struct Case {
        K kind;
        std::size_t columns;
        std::string name;
        int size;
    };
    const Case cases[] = {
        {K::Messages, 4, "Line 1", 74},   {K::Items, 91, "Name", 29},
        {K::Spells, 51, "Short Name", 5}, {K::Classes, 31, "Name", 29},
        {K::Races, 37, "Name", 29},       {K::Shops, 130, "Desc C", 52},
        {K::Rooms, 181, "AnsiMap", 13},   {K::Actions, 12, "Inventory to Room", 74},
        {K::Monsters, 154, "Desc 4", 70}, {K::Textblocks, 11, "Data Part 8", 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(exchangeInfo(c.kind).word);
        const auto& cols = dbColumns(c.kind);
        EXPECT_EQ(cols.size(), c.columns);
        auto it = std::find_if(cols.begin(), cols.end(), [&](const DbColumn& d) { return d.name == c.name; });
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(it, cols.end());
        EXPECT_EQ(it->size, c.size);
    }
    // Users and bankbooks have no table columns: they go out as text files alone.
    EXPECT_TRUE(dbColumns(K::Users).empty());
    EXPECT_TRUE(dbColumns(K::Bankbooks).empty());
}

// The rules meet in the last but one case: the tab, the carriage return and the line feed each
// become one space, so "\r\n" leaves two, and the two spaces at the end are dropped. Spaces in
// front are kept, and a NUL in the middle vanishes without leaving a gap.
TEST(ExchangeColumns, CleaningDropsNulsAndTrailingSpacesAndFlattensBreaks)
{
    const std::pair<std::string, std::string> cases[] = {
        {std::string("Sword\0", 6) + std::string(23, ' '), "Sword"},
        {"  lead", "  lead"},
        {std::string("a\0b", 3), "ab"},
        {"tab\there\r\nnext  ", "tab here  next"},
        {std::string(5, ' '), ""},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(cleanText(in), want) << in;
}

// The table has eight data columns, from index 3 to 10, of 250 characters each, which together
// cover the 2000 bytes of the field. The 600 characters used here fill two pieces and put 100 in
// the third.
TEST(ExchangeColumns, TextblockDataSplitsIntoPiecesOf250)
{
    WorkingRecord rec(layoutOf(RecordKind::Textblock));
    std::string text;
    // The letters repeat every 26, which does not divide 250, so the pieces begin with different
    // letters: "a" at 0, "q" at 250 and "g" at 500. A piece that was shifted or swapped would not
    // compare equal.
    for (int i = 0; i < 600; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    rec.setText("Data", encodeTextblock(text, 2000));
    std::vector<DbCell> row;
    exportRow(K::Textblocks, rec, row);
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[3].bytes, text.substr(0, 250));
    EXPECT_EQ(row[4].bytes, text.substr(250, 250));
    EXPECT_EQ(row[5].bytes, text.substr(500));
    // Unused pieces are present but empty; the row has all its columns whatever the length of the
    // text.
    for (std::size_t i = 6; i < 11; ++i)
        EXPECT_EQ(row[i].bytes, "");
    // Joined again and encoded, the stored bytes come back.
    WorkingRecord back(layoutOf(RecordKind::Textblock));
    // The import writes into a fresh record, so equal bytes afterwards come from the row and not
    // from what the record held before.
    importRow(K::Textblocks, row, back);
    EXPECT_EQ(back.text("Data"), rec.text("Data"));
    // One byte of the field is kept for the closing NUL: 2000 characters are refused with an error
    // and not cut, while 1999 still fit and end in '\0'.
    EXPECT_THROW(encodeTextblock(std::string(2000, 'x'), 2000), RuntimeError);
    EXPECT_EQ(encodeTextblock(std::string(1999, 'x'), 2000).back(), '\0');
}

// Text and numbers are treated differently. Text that is too long is cut to its field without an
// error, while a number that does not fit, or text that is no number, throws.
TEST(ExchangeColumns, ImportedValuesAreCheckedAgainstTheirFields)
{
    WorkingRecord rec(layoutOf(RecordKind::Message));
    std::vector<DbCell> row(4);
    row[0].number = 7;
    for (int i = 1; i < 4; ++i) {
        row[static_cast<std::size_t>(i)].isText = true;
        row[static_cast<std::size_t>(i)].bytes = std::string(80, 'x');
    }
    importRow(K::Messages, row, rec);
    EXPECT_EQ(rec.text("Line 1"), std::string(74, 'x'));
    // The same record is used again, so this also shows that a shorter text is padded over the
    // rest of the earlier one: none of the 74 x's remain behind "short".
    row[1].bytes = "short";
    importRow(K::Messages, row, rec);
    EXPECT_EQ(rec.text("Line 1"), padded("short", 74));

    WorkingRecord race(layoutOf(RecordKind::Race));
    std::vector<DbCell> raceRow(dbColumns(K::Races).size());
    raceRow[1].isText = true;
    raceRow[2].number = 40000; // Min INT is 16 bits
    try {
        importRow(K::Races, raceRow, race);
        // Reached only if nothing was thrown. FAIL() leaves the whole test, so the cases after it
        // do not run then.
        FAIL();
    } catch (const RuntimeError& e) {
        // Number 6 is the overflow error, since 40000 lies above the 32767 a signed 16-bit field
        // can hold.
        EXPECT_EQ(e.number(), 6);
    }
    raceRow[2] = DbCell{true, false, 0, "twelve"};
    try {
        importRow(K::Races, raceRow, race);
        FAIL();
    } catch (const RuntimeError& e) {
        // Number 13 is the type mismatch error, for text in a numeric column that cannot be read
        // as a number.
        EXPECT_EQ(e.number(), 13);
    }
    // Text is accepted for a number if it reads as one, and spaces around it do not matter. The
    // cells left at their defaults are accepted too.
    raceRow[2] = DbCell{true, false, 0, " 12 "};
    importRow(K::Races, raceRow, race);
    EXPECT_EQ(race.integer("Min INT"), 12);
}

// The stored values are chosen so that a column copied without its conversion would give another
// text than the one expected below.
TEST_F(Exchange, ARowOfEachKindCarriesItsTransforms)
{
    // Three columns are derived: Max HP is Min HP plus HP Range, 3 + 4 = 7; EXP % is written with
    // 100 added, so 0 becomes 100; and a stored Combat of 3 comes out as level 1.
    insert(FileId::Class, [](WorkingRecord& r) {
        r.setInteger("Number", 1);
        r.setText("Name", editorText("Warrior", 29));
        r.setInteger("Min HP", 3);
        r.setInteger("HP Range", 4);
        r.setInteger("EXP %", 0);
        r.setInteger("Combat", 3);
        r.setInteger("Title Text", -7);
    });
    // Sums beyond 16 bits are written as they are.
    insert(FileId::Class, [](WorkingRecord& r) {
        r.setInteger("Number", 2);
        r.setInteger("Min HP", 32767);
        r.setInteger("HP Range", 10);
        r.setInteger("EXP %", 32767);
    });
    insert(FileId::Item, [](WorkingRecord& r) {
        r.setInteger("Number", 5);
        r.setText("Name", editorText("Sword", 29));
        r.setInteger("Distruct Msg", -1);
        r.setInteger("Cost Type", 200);
        r.setInteger("Negate 3", 44);
    });
    insert(FileId::Monster, [](WorkingRecord& r) {
        r.setInteger("Number", 9);
        // The field is a signed 16-bit one, so 40000 is stored as -25536. The export reads it as
        // unsigned and gives 40000 back.
        r.setInteger("Hit Points", static_cast<std::int16_t>(40000 - 65536));
        r.setInteger("Experience", -1);
        r.setInteger("Undead", 2);
        r.setInteger("Attack Type 0", 7);
        r.setInteger("Date Killed", 0);
    });
    // The same bits as the monster's hit points, but a spell's number is exported signed and stays
    // -25536.
    insert(FileId::Spell, [](WorkingRecord& r) { r.setInteger("Number", 40000 - 65536); });
    insert(FileId::Shop, [](WorkingRecord& r) {
        r.setInteger("Number", 3);
        // The two bytes are 2 and 5. The export writes 5, the low byte alone.
        r.setInteger("Class Limit", 0x0205);
    });
    insert(FileId::Bank, [](WorkingRecord& r) {
        r.setText("BBS Name", "Bob");
        r.setInteger("Shop Number", -2);
        // Amount is read as unsigned 32 bits, so -1 becomes 4294967295, while the shop number
        // beside it keeps its sign.
        r.setInteger("Amount", -1);
    });
    insert(FileId::Textblock, [](WorkingRecord& r) {
        r.setInteger("Number", 17);
        r.setInteger("Part", 1);
        r.setInteger("LinkTo", 4);
        // The line feed, the tab and the spaces at the end are there to show that textblock data
        // is not put through the cleaning that names get.
        r.setText("Data", encodeTextblock("line one\nline\ttwo  ", 2000));
    });
    insert(FileId::Action, [](WorkingRecord& r) {
        r.setText("Action", editorText("hug", 29));
        r.setText("Floor Item to Room", editorText("last", 74));
    });
    ASSERT_TRUE(runExport(*game, prompter, xhooks,
                          exportOf({K::Classes, K::Items, K::Monsters, K::Spells, K::Shops, K::Bankbooks,
                                    K::Textblocks, K::Actions})));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Export Complete."});

    auto cls = lines(textFile(K::Classes));
    ASSERT_EQ(cls.size(), 3u);
    EXPECT_EQ(cls[1].rfind("1\tWarrior\t3\t7\t100\t0\t1\t-7\t0\t0\t", 0), 0u) << cls[1];
    // Here 32767 + 10 = 32777 and 32767 + 100 = 32867. Done in 16 bits both sums would turn
    // negative.
    EXPECT_EQ(cls[2].rfind("2\t\t32767\t32777\t32867\t", 0), 0u) << cls[2];
    EXPECT_EQ(cls[2].back(), '\t');

    auto items = fields(lines(textFile(K::Items))[1]);
    EXPECT_EQ(items[0], "5");
    EXPECT_EQ(items[1], "Sword");
    EXPECT_EQ(items[13], "200"); // Cost Type, a byte
    EXPECT_EQ(items[27], "-1");  // Destruct MSG
    EXPECT_EQ(items[33], "44");  // Negate 3
    EXPECT_EQ(items.back(), ""); // the row ends with a tab

    auto mon = fields(lines(textFile(K::Monsters))[1]);
    EXPECT_EQ(mon[2], "4294967295");  // Experience, unsigned
    EXPECT_EQ(mon[9], "40000");       // HPs
    EXPECT_EQ(mon[19], "00/00/0000"); // Date Killed
    EXPECT_EQ(mon[22], "0");          // Undead 2
    EXPECT_EQ(mon[39], "0");          // Attack Type 0 of 7

    EXPECT_EQ(fields(lines(textFile(K::Spells))[1])[0], "-25536");
    EXPECT_EQ(fields(lines(textFile(K::Shops))[1])[6], "5");
    // The row closes with a tab although the header of this file does not, so rows and header
    // cannot be checked by one rule.
    EXPECT_EQ(lines(textFile(K::Bankbooks))[1], "Bob\t-2\t4294967295\t");
    // Compared as a whole file, because the markers enclose raw text: the line feed inside the
    // data must not be mistaken for the end of a row.
    EXPECT_EQ(textFile(K::Textblocks),
              "Number\tPart#\tLinkTo\tData\r\n17\t1\t4\t[TBLOCK]line one\nline\ttwo  [/TBLOCK]\r\n");
    auto act = lines(textFile(K::Actions));
    // The opposite of the bankbooks: the header closes with a tab, but the row ends right after
    // its last column.
    EXPECT_EQ(act[1], "hug\t\t\t\t\t\t\t\t\t\t\tlast");
}

// ---- exporter runs ----

TEST_F(Exchange, RangesExportTheirNumbersAndAMissingFirstRecordAsks)
{
    // The gaps between the numbers matter. A range that starts on a missing number behaves
    // differently from one that starts on a record, even if records follow within it.
    for (int n : {3, 10, 12, 20, 25})
        item(n, "item" + std::to_string(n));
    struct Case {
        std::int64_t from, to;
        std::vector<std::string> numbers;
        bool missingFirst;
    };
    // From 11 to 20 exports nothing although 12 and 20 exist: the first number is looked up
    // exactly, and the "yes" only carries on past the error. A range whose start lies above its
    // end is empty and raises no question.
    const Case cases[] = {
        {10, 20, {"10", "12", "20"}, false},
        {12, 2147483647, {"12", "20", "25"}, false},
        {20, 10, {}, false},
        {11, 20, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        prompter.clear();
        prompter.answerYes();
        auto o = exportOf({K::Items});
        rangeOf(o.ranges, K::Items) = {false, c.from, c.to};
        runExport(*game, prompter, xhooks, o);
        auto l = lines(textFile(K::Items));
        std::vector<std::string> got;
        for (std::size_t i = 1; i < l.size(); ++i)
            got.push_back(fields(l[i])[0]);
        // The header line is skipped above, so an empty range still leaves a file, with its header
        // alone.
        EXPECT_EQ(got, c.numbers);
        if (c.missingFirst) {
            EXPECT_EQ(
                prompter.texts(Kind::Question),
                std::vector<std::string>{"Items: Couldn't get first record, Error: 4\r\n\r\nDo you want to "
                                         "continue exporting (you will see more errors)?"});
            EXPECT_EQ(prompter.messages().front(),
                      "Items: Could not get first record, Error: " + statusText(status::KeyNotFound));
        } else {
            // The "yes" was queued for all cases but is used only by the one that asks. It is
            // dropped here so that it does not stay behind.
            prompter.clearAnswers();
        }
    }
}

// In the first map's open range the records of map 2 come next, and 2:3 would fit between 5 and
// 2147483647. Expecting just 1:5 and 1:9 shows that the run ends where the map number changes and
// does not compare room numbers alone.
TEST_F(Exchange, RoomsOfARangeStayOnTheirMap)
{
    // The names of a structured binding cannot be captured like ordinary variables in C++17, so
    // the lambda takes copies of them under the same names.
    for (auto [map, room] : {std::pair{1, 1}, {1, 2}, {1, 5}, {1, 9}, {2, 3}, {2, 4}})
        insert(FileId::Room, [&, map = map, room = room](WorkingRecord& r) {
            r.setInteger("Map Number", map);
            r.setInteger("Room Number", room);
        });
    struct Case {
        std::int64_t map, from, to;
        std::vector<std::string> rooms;
    };
    const Case cases[] = {
        {1, 2, 6, {"1:2", "1:5"}}, {1, 5, 2147483647, {"1:5", "1:9"}}, {2, 3, 9999, {"2:3", "2:4"}}};
    for (const Case& c : cases) {
        auto o = exportOf({K::Rooms});
        rangeOf(o.ranges, K::Rooms) = {false, c.from, c.to, c.map};
        runExport(*game, prompter, xhooks, o);
        auto l = lines(textFile(K::Rooms));
        std::vector<std::string> got;
        for (std::size_t i = 1; i < l.size(); ++i)
            got.push_back(fields(l[i])[0] + ":" + fields(l[i])[1]);
        EXPECT_EQ(got, c.rooms);
    }
}

// Items has a record and Spells has none. The one "no" must end the run before either output is
// touched, even that of the kind that could have been exported.
TEST_F(Exchange, NoInThePrecheckLeavesEveryFileUntouched)
{
    item(1, "Sword");
    writeFile(out / "GVT-Items.txt", "old items");
    writeFile(out / "GVT-Spells.txt", "old spells");
    prompter.answerNo();
    EXPECT_FALSE(runExport(*game, prompter, xhooks, exportOf({K::Items, K::Spells})));
    EXPECT_EQ(readFile(out / "GVT-Items.txt"), "old items");
    EXPECT_EQ(readFile(out / "GVT-Spells.txt"), "old spells");
    // Counts the entries of the folder, with a default-constructed iterator as its end. Two means
    // that no temporary file was left beside the old ones.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 2);
    // The main window is switched on again although the run was given up.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"unload frmDatabaseExport", "off", "on"}));
}

TEST_F(Exchange, AFailureHalfWayKeepsTheOldFilesAndLeavesNoTemporaryOne)
{
    for (int n = 1; n <= 5; ++n)
        item(n, "item");
    insert(FileId::Spell, [](WorkingRecord& r) { r.setInteger("Number", 1); });
    writeFile(out / "GVT-Items.txt", "old items");
    writeFile(out / "GVT-Spells.txt", "old spells");
    writeFile(out / ExchangeDatabaseName, "old database");
    // Items are written before spells: a failure in either replaces neither.
    for (auto [format, failing] : {std::pair{ExportFormat::Text, K::Items}, {ExportFormat::Text, K::Spells},
                                   {ExportFormat::Database, K::Items}, {ExportFormat::Database, K::Spells}}) {
        SCOPED_TRACE(exchangeInfo(failing).word);
        // The hook throws after the first record of the chosen kind. When that is Spells, the
        // items are already complete, so the old item file survives only if replacing waits until
        // all kinds are written.
        xhooks.afterRecord = [failing = failing](ExchangeKind k, long long n) {
            if (k == failing && n == 1)
                throw RuntimeError(57, "the reason");
        };
        prompter.clear();
        EXPECT_FALSE(runExport(*game, prompter, xhooks, exportOf({K::Items, K::Spells}, format)));
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: 57\r\n\r\nthe reason"});
        EXPECT_EQ(readFile(out / "GVT-Items.txt"), "old items");
        EXPECT_EQ(readFile(out / "GVT-Spells.txt"), "old spells");
        EXPECT_EQ(readFile(out / ExchangeDatabaseName), "old database");
        // The three old files and nothing else: a run that fails with an error clears away its own
        // temporary files.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), 3);
    }
    // A process killed in the middle leaves the old files as well.
    const pid_t child = fork();
    if (child == 0) {
        xhooks.afterRecord = [](ExchangeKind, long long n) {
            if (n == 3)
                _exit(9);
        };
        runExport(*game, prompter, xhooks, exportOf({K::Items, K::Spells}));
        _exit(0);
    }
    int st = 0;
    waitpid(child, &st, 0);
    // Status 9 comes from the hook at the third item. A 0 would mean that the export ran to its
    // end and the checks below would prove nothing.
    EXPECT_EQ(WEXITSTATUS(st), 9);
    EXPECT_EQ(readFile(out / "GVT-Items.txt"), "old items");
    EXPECT_EQ(readFile(out / "GVT-Spells.txt"), "old spells");
}

// Covers what the text export does not do: the cell keeps the NUL and the spaces at the end that
// cleaning would remove, and the byte above 127 survives the way through UTF-8.
TEST_F(Exchange, TheDatabaseHasTenTablesInOrderWithTextThatKeepsEveryByte)
{
    writeFile(out / ExchangeDatabaseName, "an old file, replaced");
    // The old file is neither a database nor writable. The export must succeed all the same, so it
    // cannot depend on opening that file.
    std::filesystem::permissions(out / ExchangeDatabaseName, std::filesystem::perms::owner_read);
    // The length is given because the literal holds a NUL. Six characters and 23 spaces make up
    // the 29 bytes of the field.
    const std::string name = std::string("Sw\xe9rd\0", 6) + std::string(23, ' ');
    insert(FileId::Item, [&](WorkingRecord& r) {
        r.setInteger("Number", 1);
        r.setText("Name", name);
    });
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((out / ExchangeDatabaseName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // Only items were asked for, yet all ten tables are made; the order of rowid in sqlite_master
    // is the order in which they were created. Spells is checked to be empty below.
    EXPECT_EQ(tables, (std::vector<std::string>{"Rooms", "Classes", "Races", "Spells", "Monsters", "Items",
                                                "Shops", "Messages", "Textblocks", "Actions"}));
    sqlite3_prepare_v2(
        db,
        "SELECT typeof(\"Name\"), \"Name\", typeof(\"Number\"), (SELECT count(*) FROM \"Spells\") "
        "FROM \"Items\"",
        -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "text");
    // Built with an explicit length, since the text has a NUL in the middle and would otherwise
    // end after five letters.
    const std::string stored(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                             static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    EXPECT_EQ(utf8ToBytes(stored), name);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), "integer");
    EXPECT_EQ(sqlite3_column_int(s, 3), 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// ---- importer ----

TEST_F(Exchange, ImportLogsEachOutcomeByTheChosenOptions)
{
    item(1, "Sword");
    item(2, "Shield");
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    // Item 2 goes, so the import inserts it again.
    game->file(FileId::Item).call(game->recordManager(), op::GetLast);
    // Deletes the record the file stands on, so the GetLast before it is what selects item 2.
    game->writes().write(game->file(FileId::Item), op::Delete);

    struct Case {
        ExistingRecords existing;
        ImportLogging logging;
        std::vector<std::string> log;
    };
    // The cases build on each other. The first inserts item 2 again, so from the second on both
    // items exist and are skipped or updated. With skips and errors logged, updates appear too;
    // with errors only, a clean run logs nothing between its frame lines.
    const Case cases[] = {
        {ExistingRecords::Skip,
         ImportLogging::All,
         {"Item #1 -- Skipped, existing record.", "Item #2 -- Insert Successful."}},
        {ExistingRecords::Skip,
         ImportLogging::ErrorsAndSkips,
         {"Item #1 -- Skipped, existing record.", "Item #2 -- Skipped, existing record."}},
        {ExistingRecords::Update,
         ImportLogging::ErrorsAndSkips,
         {"Item #1 -- Update Successful.", "Item #2 -- Update Successful."}},
        {ExistingRecords::Update, ImportLogging::ErrorsOnly, {}},
    };
    for (const Case& c : cases) {
        prompter.clear();
        prompter.answerYes();
        EXPECT_TRUE(runImport(*game, prompter, xhooks, importOf({K::Items}, c.existing, c.logging)));
        EXPECT_EQ(logBody(), c.log);
        // A finished import reports through its log and shows no message, unlike the export.
        EXPECT_TRUE(prompter.messages().empty());
    }
    EXPECT_EQ(count(FileId::Item), 2);
}

// The question comes before anything else: not only is the old log kept, but none of the window
// hooks has been called, whereas an export stopped in its check has already called them.
TEST_F(Exchange, NoToTheQuestionChangesNothingNotEvenTheLog)
{
    writeFile(out / ImportLogName, "old log");
    prompter.answerNo();
    EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items})));
    EXPECT_EQ(readFile(out / ImportLogName), "old log");
    EXPECT_EQ(prompter.texts(Kind::Question), std::vector<std::string>{"Are you sure you want to continue?"});
    EXPECT_EQ(prompter.shown.front().title, "Confirm Action");
    EXPECT_TRUE(hookCalls.empty());
}

// The log is begun before the database is opened, so it exists and holds the reason. The message
// gives the full path and the table, while the log line names just the kind.
TEST_F(Exchange, AMissingDatabaseEndsTheRunWithTheStartOfTheLog)
{
    prompter.answerYes();
    EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items})));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: 3024\r\n\r\n" +
                                                            (out / ExchangeDatabaseName).string() +
                                                            ", table \"Items\", no such file"});
    auto l = lines(readFile(out / ImportLogName));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].rfind("Import job started ", 0), 0u);
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], "Items -- Error: 3024 -- no such file");
    EXPECT_EQ(hookCalls.back(), "on");
}

// Item 1 is updated and item 2 inserted in the same run. This order matters: values of item 1 that
// were still in the working record would show up in item 2.
TEST_F(Exchange, AnUpdateKeepsWhatTheTableDoesNotCarryAndANewRecordStartsFromZeros)
{
    insert(
        FileId::Item,
        [](WorkingRecord& r) {
            r.setInteger("Number", 1);
            r.setText("Name", editorText("Sword", 29));
            r.setInteger("Negate 1", 77);
        },
        0x5A);
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    // The table says item 1 is named Axe and also holds item 2.
    sqlite3* db = nullptr;
    // The second statement copies the only row, and the copy gets rowid 2. That is the one thing
    // that tells the two apart, so the number is changed through it.
    sqlite3_open((out / ExchangeDatabaseName).c_str(), &db);
    sqlite3_exec(db,
                 "UPDATE Items SET Name='Axe'; INSERT INTO Items SELECT * FROM Items; "
                 "UPDATE Items SET Number=2 WHERE rowid=2",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    prompter.answerYes();
    ASSERT_TRUE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
    EXPECT_EQ(logBody(),
              (std::vector<std::string>{"Item #1 -- Update Successful.", "Item #2 -- Insert Successful."}));

    WorkingRecord& r = game->record(RecordKind::Item);
    // The key is the item number as four bytes, lowest first; changing the first byte to 2 is
    // enough to look up the other item.
    std::uint8_t key[4] = {1, 0, 0, 0};
    ASSERT_EQ(game->file(FileId::Item).call(game->recordManager(), op::GetEqual, key, 4), status::Ok);
    // Finding the row does not change the working record. It has to be loaded from the row before
    // its fields are read.
    game->rowToRecord(FileId::Item);
    EXPECT_EQ(r.text("Name"), padded("Axe", 29));
    EXPECT_EQ(r.integer("Negate 1"), 77);
    key[0] = 2;
    ASSERT_EQ(game->file(FileId::Item).call(game->recordManager(), op::GetEqual, key, 4), status::Ok);
    game->rowToRecord(FileId::Item);
    // The table has no column for Negate 1. Item 1 therefore keeps its 77, and item 2 gets 0
    // although its row was copied from that of item 1.
    EXPECT_EQ(r.integer("Negate 1"), 0);
    // This byte was filled with 0x5A in item 1; a zero here means that the new record did not
    // start from the old one's bytes.
    EXPECT_EQ(r.bytes()[4], 0);
}

// Actions have no number and are logged by name with the space taken out, so "Big Hug" appears as
// "BigHug". Textblocks need both number and part, since a number alone does not identify a record.
TEST_F(Exchange, ActionsAndTextblocksAreLoggedByTheirOwnKeys)
{
    insert(FileId::Action, [](WorkingRecord& r) { r.setText("Action", editorText("Big Hug", 29)); });
    textblock(10, 2);
    ASSERT_TRUE(
        runExport(*game, prompter, xhooks, exportOf({K::Actions, K::Textblocks}, ExportFormat::Database)));
    // The empty rooms table adds no line.
    prompter.answerYes();
    EXPECT_TRUE(runImport(*game, prompter, xhooks, importOf({K::Actions, K::Textblocks, K::Rooms})));
    EXPECT_EQ(logBody(), (std::vector<std::string>{"Action: BigHug-- Skipped, existing record.",
                                                   "Textblock #10, Part 2 -- Skipped, existing record."}));
}

// Every error of a damaged database names the file, the table, the row and
// the column with the error's text, in the message and in the log.
TEST_F(Exchange, ADamagedDatabaseIsARunTimeErrorThatSaysWhereAndWhy)
{
    item(1, "Sword");
    item(2, "Shield");
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    const std::string where = (out / ExchangeDatabaseName).string() + ", table \"Items\"";
    struct Case {
        const char* sql;
        std::string error, detail, logLine;
    };
    // A missing column or table is found before any row, so no row is named. A bad value names the
    // item by its number. If the number itself is bad, the message falls back on the position,
    // "row 2", and the log on the kind.
    const Case cases[] = {
        {"ALTER TABLE Items DROP COLUMN \"Weight\"", "Error: 3265", "no such column: Weight",
         "Items -- Error: 3265 -- no such column: Weight"},
        {"UPDATE Items SET \"Weight\"=70000 WHERE Number=2", "Error 6, Overflow -- One of your values is too large",
         "Item #2, column \"Weight\", the value 70000 does not fit the field",
         "Item #2 -- Error 6, Overflow -- One of your values is too large -- column \"Weight\", the value 70000 "
         "does not fit the field"},
        {"UPDATE Items SET \"Weight\"='heavy' WHERE Number=2",
         "Error 13, Type mismatch -- One of your values was probably not entered", "Item #2, column \"Weight\"",
         "Item #2 -- Error 13, Type mismatch -- One of your values was probably not entered -- column "
         "\"Weight\""},
        {"UPDATE Items SET Number='two' WHERE Number=2",
         "Error 13, Type mismatch -- One of your values was probably not entered", "row 2, column \"Number\"",
         "Items -- Error 13, Type mismatch -- One of your values was probably not entered -- column "
         "\"Number\""},
        {"DROP TABLE Items", "Error: 3078", "no such table", "Items -- Error: 3078 -- no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        sqlite3* db = nullptr;
        sqlite3_open((out / ExchangeDatabaseName).c_str(), &db);
        // SQLite accepts text in a column declared for numbers, so the damaged values really are
        // stored; the check makes sure that the damage was done before the import runs.
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        prompter.clear();
        prompter.answerYes();
        EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
        EXPECT_EQ(prompter.messages(), std::vector<std::string>{c.error + "\r\n\r\n" + where + ", " + c.detail});
        const auto log = lines(readFile(out / ImportLogName));
        ASSERT_FALSE(log.empty());
        // The error is the last line: the run ends there and no "Complete" line follows.
        EXPECT_EQ(log.back(), c.logLine);
        std::filesystem::remove(out / ExchangeDatabaseName);
        // The damage stays in the file, so each case starts from a newly made database.
        runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database));
    }
    // Fails in the file's very first bytes, before any table can be looked for. The message still
    // names the table the import was about to read.
    writeFile(out / ExchangeDatabaseName, "not a database at all");
    prompter.clear();
    prompter.answerYes();
    EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items})));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: 3343\r\n\r\n" + where +
                                                            ", file is not a database"});
}

// Goes through complete demo data instead of hand-made records, so a field that is lost or changed
// on the way through the database shows as a difference in the stored bytes.
TEST(ExchangeRoundTrip, EveryKindComesBackByteForByte)
{
    TempDir world, config, out;
    std::string error;
    DemoOptions demo;
    ASSERT_TRUE(writeDemoWorld(world.path(), demo, &error)) << error;
    Settings settings(config.path() / "settings.ini", config.folder(), world.folder());
    settings.createDefaults();
    ScriptedPrompter prompter;
    prompter.setDefaultYesNo(true);
    Game game(settings, prompter);
    ASSERT_TRUE(game.openAll());
    std::vector<std::string> before;
    // Takes all game files, users and bankbooks included. Those two have no tables, so for them
    // the check is that the run left them alone.
    for (int i = 0; i < FileCount; ++i)
        before.push_back(storedRows(game.file(static_cast<FileId>(i)).path));
    ExportOptions o;
    o.kinds.fill(true);
    o.format = ExportFormat::Database;
    o.folder = out.path();
    ASSERT_TRUE(runExport(game, prompter, {}, o));
    ImportOptions in;
    in.kinds.fill(true);
    in.folder = out.path();
    // Updating is what makes this a test: with existing records skipped nothing would be written
    // and the files would be equal anyway.
    in.existing = ExistingRecords::Update;
    ASSERT_TRUE(runImport(game, prompter, {}, in));
    for (int i = 0; i < FileCount; ++i) {
        SCOPED_TRACE(fileDef(static_cast<FileId>(i)).suffix);
        // An empty snapshot would equal another empty one, so each file must have had records to
        // begin with.
        EXPECT_FALSE(before[static_cast<std::size_t>(i)].empty());
        EXPECT_EQ(storedRows(game.file(static_cast<FileId>(i)).path), before[static_cast<std::size_t>(i)]);
    }
    game.closeAll();
}

// A kind whose writes cannot be committed keeps none of them: the importer
// logs an error after the rows it reported, the deleter says nothing went.
TEST_F(Exchange, WritesThatCannotBeCommittedAreReportedAndKeepNothing)
{
    item(1, "Sword");
    item(2, "Shield");
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    {
        sqlite3* db = nullptr;
        sqlite3_open((out / ExchangeDatabaseName).c_str(), &db);
        // Item 1 becomes an update, and renumbering the second row from 2 to 3 makes it an insert,
        // so both kinds of write are in the transaction that is to fail.
        sqlite3_exec(db, "UPDATE Items SET Name='Axe'; UPDATE Items SET Number=3 WHERE Number=2", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string before = storedRows(path(FileId::Item));
    // Shortens the wait for the lock, which is met once in the import and again in the delete.
    game->recordManager().setBusyTimeout(20);
    std::unique_ptr<Holding> reader;
    // The reader starts after the first record, when the run has already begun to write. A reader
    // does not stop those writes but their commit, so the failure comes at the very end. The test
    // for null keeps it to one reader at a time.
    xhooks.afterRecord = [&](ExchangeKind, long long) {
        if (!reader)
            reader = std::make_unique<Holding>(path(FileId::Item), Hold::Read);
    };

    prompter.answerYes();
    EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
    // The success lines are written as the rows are handled, so they stay in the log. Only the
    // last line tells that none of it was kept.
    EXPECT_EQ(logBody(),
              (std::vector<std::string>{
                  "Item #1 -- Update Successful.", "Item #3 -- Insert Successful.",
                  "Items -- Error 85 saving to the game file; no insert or update of Items was kept."}));
    // Resetting the pointer frees the file and also arms the hook again: the deleter's first
    // record opens a new reader.
    reader.reset();
    EXPECT_EQ(storedRows(path(FileId::Item)), before);

    DeleteOptions o;
    put(o.kinds, K::Items);
    prompter.clear();
    prompter.answerYes();
    EXPECT_FALSE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Deletion Complete.\r\nItems: no record was deleted, " +
                                       game->file(FileId::Item).path + ": " + statusText(85)});
    reader.reset();
    EXPECT_EQ(storedRows(path(FileId::Item)), before);

    // Once the file is free, both go through.
    xhooks.afterRecord = nullptr;
    prompter.clear();
    prompter.answerYes();
    EXPECT_TRUE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
    // Items 1 and 2 were there, and 3 is now inserted.
    EXPECT_EQ(count(FileId::Item), 3);
    prompter.answerYes();
    EXPECT_TRUE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(count(FileId::Item), 0);
}

// ---- deleter ----

TEST_F(Exchange, DeleteAllEmptiesTheFileAndRangesTakeTheirNumbers)
{
    for (int n = 1; n <= 6; ++n)
        item(n, "i");
    for (int n : {2, 3, 4, 5, 6})
        insert(FileId::Race, [n](WorkingRecord& r) { r.setInteger("Number", n); });
    // Makes 24 records, parts 0 to 11 of both blocks. The deleter takes parts 0 to 10, so part 11
    // is there to show where it stops.
    for (int part = 0; part <= 11; ++part)
        for (int n : {9, 10})
            textblock(n, part);
    DeleteOptions o;
    put(o.kinds, K::Items);
    put(o.kinds, K::Races);
    put(o.kinds, K::Textblocks);
    rangeOf(o.ranges, K::Races) = {false, 3, 5};
    rangeOf(o.ranges, K::Textblocks) = {false, 10, 10};
    prompter.answerYes();
    EXPECT_TRUE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Deletion Complete."});
    EXPECT_EQ(count(FileId::Item), 0);
    // Races 2 to 6 without 3, 4 and 5 leave 2 and 6: both ends of the range belong to it.
    EXPECT_EQ(count(FileId::Race), 2);
    EXPECT_EQ(count(FileId::Textblock), 13); // 12 parts of 9, part 11 of 10
    // A range far wider than the file goes by the records, with the same result.
    rangeOf(o.ranges, K::Races) = {false, -32768, 32767};
    rangeOf(o.ranges, K::Textblocks) = {false, 0, 32767};
    // Items are left out from here on; the file is empty by now and would add its own message.
    o.kinds = {};
    put(o.kinds, K::Races);
    put(o.kinds, K::Textblocks);
    prompter.answerYes();
    EXPECT_TRUE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(count(FileId::Race), 0);
    // Of the 13 records left, parts 0 to 10 of block 9 go, which is 11.
    EXPECT_EQ(count(FileId::Textblock), 2); // part 11 of both
    // From above To deletes nothing; an empty file says so.
    o.kinds = {};
    put(o.kinds, K::Textblocks);
    put(o.kinds, K::Items);
    rangeOf(o.ranges, K::Textblocks) = {false, 11, 10};
    prompter.clear();
    prompter.answerYes();
    runDelete(*game, prompter, xhooks, o);
    EXPECT_EQ(count(FileId::Textblock), 2);
    // An empty file is reported before the closing message and does not stop the run. The reversed
    // range of textblocks says nothing.
    EXPECT_EQ(prompter.messages(),
              (std::vector<std::string>{"GETFIRST Items, Error: " + statusText(9), "Deletion Complete."}));
}

// The range is checked before the first delete. Spell 1 lies inside 1 to 40000 and would be gone
// if the run had started and failed only on reaching 32768.
TEST_F(Exchange, ADeleterRangeOutsideTheKeyIsARunTimeError)
{
    insert(FileId::Spell, [](WorkingRecord& r) { r.setInteger("Number", 1); });
    DeleteOptions o;
    put(o.kinds, K::Spells);
    rangeOf(o.ranges, K::Spells) = {false, 1, 40000};
    prompter.answerYes();
    EXPECT_FALSE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error 6, Overflow -- One of your values is too large\r\n\r\n"
                                       "Spells: the number 40000 is outside the key's -32768 to 32767"});
    EXPECT_EQ(count(FileId::Spell), 1);
    EXPECT_EQ(hookCalls.back(), "on");
}

TEST_F(Exchange, FailedDeletesAreCountedPerKind)
{
    for (int n = 1; n <= 4; ++n)
        item(n, "i");
    // The file refuses to let items 2 and 3 go.
    {
        sqlite3* db = nullptr;
        sqlite3_open(RecordManager::storagePath(path(FileId::Item)).c_str(), &db);
        // RAISE(ABORT) fails the single delete and leaves the transaction open, so items 1 and 4
        // still go. The trigger is part of the file and therefore also acts on the connection of
        // the game.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER keep BEFORE DELETE ON data_t WHEN OLD.key_0 IN (2, 3) "
                               "BEGIN SELECT RAISE(ABORT, 'kept'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    DeleteOptions o;
    put(o.kinds, K::Items);
    prompter.answerYes();
    // A run with failed deletes returns false, although its message still opens with "Deletion
    // Complete."
    EXPECT_FALSE(runDelete(*game, prompter, xhooks, o));
    ASSERT_EQ(prompter.messages().size(), 1u);
    const std::string msg = prompter.messages()[0];
    // Just the start is compared, since the text of the error follows it.
    EXPECT_EQ(msg.rfind("Deletion Complete.\r\nItems: 2 record(s) could not be deleted, last Error: ", 0), 0u)
        << msg;
    EXPECT_EQ(count(FileId::Item), 2);
}

TEST_F(Exchange, NoToTheDeleteQuestionDeletesNothing)
{
    item(1, "i");
    DeleteOptions o;
    put(o.kinds, K::Items);
    prompter.answerNo();
    EXPECT_FALSE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(count(FileId::Item), 1);
    EXPECT_EQ(prompter.shown.front().title, "Confirm Deletion");
}

// ---- all or nothing under another program's lock ----

// A kind whose file another program is writing waits a while, then fails
// whole: nothing of it is written, even once the other program lets go.
TEST_F(Exchange, AKindWhoseFileIsHeldElsewhereFailsWholeAndNamesTheFile)
{
    // The difference to a commit that fails: here the write lock is taken by the other side
    // beforehand, so the run cannot begin and no row is reported as done.
    for (int n = 1; n <= 3; ++n)
        item(n, "Sword");
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    {
        sqlite3* db = nullptr;
        sqlite3_open((out / ExchangeDatabaseName).c_str(), &db);
        sqlite3_exec(db, "UPDATE Items SET Name='Club'", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string before = storedRows(path(FileId::Item));
    const std::string file = game->file(FileId::Item).path;
    auto holder = std::make_unique<Holding>(path(FileId::Item), Hold::Write);
    // The other program lets go after the first row a run reaches.
    xhooks.afterRecord = [&](ExchangeKind, long long) { holder.reset(); };

    prompter.answerYes();
    EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
    // The only entry in the log. Because no row was reached, the hook that lets go of the lock has
    // not run either, and the deleter below meets the same lock.
    EXPECT_EQ(logBody(), std::vector<std::string>{"Items -- Error 85 starting to write " + file + ": " +
                                                  statusText(85) + "; nothing of Items was imported."});
    EXPECT_EQ(storedRows(path(FileId::Item)), before);

    DeleteOptions o;
    put(o.kinds, K::Items);
    prompter.clear();
    prompter.answerYes();
    EXPECT_FALSE(runDelete(*game, prompter, xhooks, o));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Deletion Complete.\r\nItems: no record was deleted, " +
                                                            file + ": " + statusText(85)});
    EXPECT_EQ(storedRows(path(FileId::Item)), before);
    EXPECT_EQ(count(FileId::Item), 3);
}

// ---- textblock ranges ----

// The key of textblocks runs part first: a range takes the parts of its
// blocks, whether it looks each number up or walks the file.
TEST_F(Exchange, ATextblockRangeExportsThePartsOfItsBlocks)
{
    // Part 11 is in the data for each block and absent from all expected rows: the export takes
    // parts up to 10, as the deleter does.
    for (int n : {9, 10, 20, 21})
        for (int part : {0, 1, 2, 11})
            textblock(n, part);
    struct Case {
        std::int64_t from, to;
        std::vector<std::string> rows;
    };
    // 16 records: a range of one block is looked up, a wider one walked.
    const Case cases[] = {
        {10, 20, {"10:0", "10:1", "10:2", "20:0", "20:1", "20:2"}},
        {10, 10, {"10:0", "10:1", "10:2"}},
        {20, 2147483647, {"20:0", "20:1", "20:2", "21:0", "21:1", "21:2"}},
        {20, 10, {}},
    };
    // Both formats are run over the same ranges. The rows must come out block by block, 10:0,
    // 10:1, 10:2 and then 20:0, although the file itself is ordered by part.
    for (ExportFormat format : {ExportFormat::Text, ExportFormat::Database}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
            auto o = exportOf({K::Textblocks}, format);
            rangeOf(o.ranges, K::Textblocks) = {false, c.from, c.to};
            // A range that holds nothing is no failure; the run still succeeds and leaves an
            // output without rows.
            ASSERT_TRUE(runExport(*game, prompter, xhooks, o));
            std::vector<std::string> got;
            if (format == ExportFormat::Text) {
                auto l = lines(textFile(K::Textblocks));
                for (std::size_t i = 1; i < l.size(); ++i)
                    got.push_back(fields(l[i])[0] + ":" + fields(l[i])[1]);
            } else {
                sqlite3* db = nullptr;
                sqlite3_open((out / ExchangeDatabaseName).c_str(), &db);
                sqlite3_stmt* st = nullptr;
                // Read without an order of its own, so the result reflects the order in which the
                // exporter wrote the rows.
                sqlite3_prepare_v2(db, "SELECT Number, \"Part #\" FROM Textblocks", -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    got.push_back(std::to_string(sqlite3_column_int(st, 0)) + ":" +
                                  std::to_string(sqlite3_column_int(st, 1)));
                sqlite3_finalize(st);
                sqlite3_close(db);
            }
            EXPECT_EQ(got, c.rows);
        }
    }
}

// ---- the files a run leaves ----

// A replaced file keeps its mode (and owner, where the program may give it);
// a new file holding player data is for its owner only.
TEST_F(Exchange, ExportedFilesKeepTheModeOfThoseTheyReplaceAndPlayerDataIsPrivate)
{
    using P = std::filesystem::perms;
    item(1, "Sword");
    // No user or bankbook: their files hold the header alone.
    prompter.setDefaultYesNo(true);
    // The mode of a new file depends on the mask of the process. It is fixed at 022 so that an
    // ordinary new file has mode 0644, the value of `shared`, and put back at the end because it
    // is valid for the whole test program.
    const mode_t mask = ::umask(022);
    struct Case {
        K kind;
        ExportFormat format;
        std::optional<P> before; // the old file's mode; none: no old file
        P after;
    };
    const P privateMode = P::owner_read | P::owner_write;
    const P shared = privateMode | P::group_read | P::others_read;
    // The first three have no old file, so the kind decides: users and bankbooks are private,
    // items are not. In the others the old mode wins, even where user data had been readable by
    // all.
    const Case cases[] = {
        {K::Users, ExportFormat::Text, std::nullopt, privateMode},
        {K::Bankbooks, ExportFormat::Text, std::nullopt, privateMode},
        {K::Items, ExportFormat::Text, std::nullopt, shared},
        {K::Users, ExportFormat::Text, privateMode, privateMode},
        {K::Items, ExportFormat::Text, privateMode | P::group_read, privateMode | P::group_read},
        {K::Users, ExportFormat::Text, shared, shared},
        {K::Items, ExportFormat::Database, privateMode, privateMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(exchangeInfo(c.kind).word) + (c.before ? " replaced" : " new"));
        const auto file = out / (c.format == ExportFormat::Text ? exchangeInfo(c.kind).textFile
                                                                : std::string(ExchangeDatabaseName));
        // The cases share one folder, and some use the same file. Without this a "new" case could
        // find the output of an earlier one.
        std::filesystem::remove(file);
        if (c.before) {
            writeFile(file, "old");
            std::filesystem::permissions(file, *c.before);
            // Only root may give a file to another user, so the ownership part runs only then;
            // otherwise the file must belong to whoever runs the test.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
            }
        }
        prompter.clear();
        runExport(*game, prompter, xhooks, exportOf({c.kind}, c.format));
        // Shows that the file was really replaced. An untouched old file would have the expected
        // mode as well.
        ASSERT_NE(readFile(file), "old");
        EXPECT_EQ(modeOf(file), c.after);
        struct stat st{};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        if (c.before && ::geteuid() == 0) {
            EXPECT_EQ(st.st_uid, 4321u);
            EXPECT_EQ(st.st_gid, 4322u);
        } else {
            EXPECT_EQ(st.st_uid, ::geteuid());
        }
    }
    ::umask(mask);
}

// The log is replaced, never written through: a hard or symbolic link
// planted under its name keeps what it points at.
TEST_F(Exchange, TheImportLogReplacesAPlantedLinkInsteadOfWritingThroughIt)
{
    TempDir elsewhere;
    writeFile(elsewhere / "hard", "someone else's file");
    writeFile(elsewhere / "soft", "someone else's file");
    for (bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        // Removes the log of the round before, as a link cannot be made under a name that is
        // taken.
        std::filesystem::remove(out / ImportLogName);
        if (hard)
            std::filesystem::create_hard_link(elsewhere / "hard", out / ImportLogName);
        else
            std::filesystem::create_symlink(elsewhere / "soft", out / ImportLogName);
        prompter.clear();
        prompter.answerYes();
        // The folder holds no database, so this run ends with an error. That does not matter here,
        // since the log is written in that case too.
        runImport(*game, prompter, xhooks, importOf({K::Items}));
        // A hard link is another name for the same file, so writing into the log in place would
        // have changed this content. It has to be checked apart from the symbolic link, which a
        // test of the file type alone would catch.
        EXPECT_EQ(readFile(elsewhere / (hard ? "hard" : "soft")), "someone else's file");
        EXPECT_FALSE(std::filesystem::is_symlink(out / ImportLogName));
        EXPECT_EQ(lines(readFile(out / ImportLogName))[0].rfind("Import job started ", 0), 0u);
    }
}

// A log or export that cannot be written whole fails the run, names the
// file and the reason, and leaves the old files and no temporary one.
TEST_F(Exchange, AFullDiskFailsTheRunAndReplacesNothing)
{
    for (int n = 1; n <= 20; ++n)
        item(n, "Sword");
    insert(FileId::Message, [](WorkingRecord& r) { r.setInteger("Number", 1); });
    // Made while writes still work, because the import below needs a database to read.
    ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items}, ExportFormat::Database)));
    prompter.clear();
    writeFile(out / ImportLogName, "old log");
    writeFile(out / "GVT-Items.txt", "old items");
    writeFile(out / "GVT-Messages.txt", "old messages");
    // Compared at the end instead of a fixed number, so any temporary file left by either run is
    // noticed.
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(out.path()), {});

    {
        // The start of the log fits, the rest does not.
        FullDisk full(100);
        prompter.answerYes();
        // The import fails because of its log alone; the database can be read and the items could
        // be updated.
        EXPECT_FALSE(runImport(*game, prompter, xhooks, importOf({K::Items}, ExistingRecords::Update)));
    }
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: 57\r\n\r\n" + (out / ImportLogName).string() +
                                                            ": No space left on device"});
    EXPECT_EQ(readFile(out / ImportLogName), "old log");

    // Messages go first and fit; the items do not: neither file is replaced.
    {
        // Leaves 200 bytes beyond the header of the messages, enough for their one short row but
        // not for 20 items behind a header of 96 columns. So the first file is complete when the
        // second fails, and must still not take its place.
        FullDisk full(textHeader(K::Messages).size() + 200);
        prompter.clear();
        EXPECT_FALSE(runExport(*game, prompter, xhooks, exportOf({K::Messages, K::Items})));
    }
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Error: 57\r\n\r\n" +
                                                            (out / "GVT-Items.txt").string() +
                                                            ": No space left on device"});
    EXPECT_EQ(readFile(out / "GVT-Items.txt"), "old items");
    EXPECT_EQ(readFile(out / "GVT-Messages.txt"), "old messages");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}), filesBefore);
}

// The hidden temporary files a killed run left are removed by the next run
// in that folder; those of a run still at work, and others' files, stay.
TEST_F(Exchange, StaleTemporaryFilesOfAKilledRunAreRemovedByTheNext)
{
    item(1, "Sword");
    auto make = [&](const std::string& name, bool old) {
        writeFile(out / name, "left over");
        if (old) {
            // Sets the times of access and change one hour back. Age is one of the marks by which
            // a leftover is told from a file just made.
            const timeval t[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
            ::utimes((out / name).c_str(), t);
        }
    };
    // The names share a pattern: a dot, the name of the output, 16 hexadecimal digits and ".tmp".
    // The last one below has 16 characters as well, but not all of them are hexadecimal digits, so
    // it must be left alone however old it is.
    const std::string stale = ".GVT-Items.txt.0123456789abcdef.tmp";
    const std::string staleDb = ".GVT-DataExport.sqlite.fedcba9876543210.tmp";
    const std::string young = ".GVT-Spells.txt.00000000000000aa.tmp";
    const std::string atWork = ".GVT-Rooms.txt.00000000000000bb.tmp";
    const std::string notOurs = ".GVT-Items.txt.notahexnumber123.tmp";
    make(stale, true);
    make(staleDb, true);
    make(young, false);
    make(atWork, true);
    make(notOurs, true);
    const int held = ::open((out / atWork).c_str(), O_RDONLY | O_CLOEXEC);
    // Stands for a run still at work: the file is as old as the stale ones, and the lock alone
    // must protect it. The lock belongs to this open descriptor, so it also holds against the
    // exporter in the same process, and it ends when the descriptor is closed.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    for (bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "export");
        if (import) {
            // The export has removed the file in the round before, so it is made again to show
            // that an import cleans up too.
            make(stale, true);
            prompter.answerYes();
            runImport(*game, prompter, xhooks, importOf({K::Items}));
        } else {
            ASSERT_TRUE(runExport(*game, prompter, xhooks, exportOf({K::Items})));
        }
        EXPECT_FALSE(std::filesystem::exists(out / stale));
        EXPECT_TRUE(std::filesystem::exists(out / young));
        EXPECT_TRUE(std::filesystem::exists(out / atWork));
        EXPECT_TRUE(std::filesystem::exists(out / notOurs));
    }
    EXPECT_FALSE(std::filesystem::exists(out / staleDb));
    ::close(held);
}

// The database is made in a folder reached through a symbolic link; only a
// link in place of the file itself is never written through.
TEST_F(Exchange, TheDatabaseIsWrittenIntoAFolderReachedThroughALink)
{
    // Two cases that look alike must be told apart: a link on the way to the folder is followed,
    // while a link under the name of the database is replaced by a regular file.
    item(1, "Sword");
    TempDir links;
    std::filesystem::create_directory_symlink(out.path(), links / "exports");
    auto o = exportOf({K::Items}, ExportFormat::Database);
    o.folder = links / "exports";
    EXPECT_TRUE(runExport(*game, prompter, xhooks, o));
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Export Complete."});
    EXPECT_TRUE(std::filesystem::is_regular_file(out / ExchangeDatabaseName));

    writeFile(links / "target", "someone else's file");
    std::filesystem::remove(out / ExchangeDatabaseName);
    // The first export left a regular file here, so it is removed and a link is put in its place.
    std::filesystem::create_symlink(links / "target", out / ExchangeDatabaseName);
    EXPECT_TRUE(runExport(*game, prompter, xhooks, o));
    EXPECT_EQ(readFile(links / "target"), "someone else's file");
    EXPECT_FALSE(std::filesystem::is_symlink(out / ExchangeDatabaseName));
}

} // namespace
} // namespace gvt::test
