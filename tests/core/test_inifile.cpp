/*
 * Runs IniFile against files on disk and compares the bytes that a write leaves with the expected
 * text. Reads start from a settings file kept with the test data; the writing tests work in a
 * temporary folder of their own, call write, truncate or rewrite, and then check the returned
 * bool, the file or both. A refused change must return false and leave things as they were. The
 * later tests bring in permissions, links and pipes; they need a user bound by permission bits,
 * which root is not.
 */
#include "core/settings/inifile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

using namespace gvt;
using gvt::test::readFile;
using gvt::test::TempDir;
using gvt::test::writeFile;
namespace fs = std::filesystem;

namespace {

// A settings file as the Windows profile functions and a person with a text
// editor leave it: CR LF, sections in mixed case, a comment, an empty value,
// quotes, blanks, a value longer than 254 characters, a repeated key and a
// repeated section.
const fs::path kWindowsIni = fs::path(GVT_TEST_DATA) / "ini-windows" / "settings.ini";

// Ends each line with CR LF, the last one too: {"[A]", "k=1"} gives "[A]\r\nk=1\r\n", and an empty
// string gives a blank line.
std::string crlf(std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* l : lines)
        s += std::string(l) + "\r\n";
    return s;
}

TEST(IniFile, ReadsAFileWrittenOnWindows)
{
    const IniFile ini(kWindowsIni);
    struct Case {
        const char* section;
        const char* key;
        // nullopt stands for a section or key that is not there, an empty string for a key without
        // a value.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"Settings", "AutoCompile", "0"},
        {"settings", "AUTOCOMPILE", "0"},
        {"Settings", "WGPath", R"(c:\progra~1\galact~1\worldg~1\)"},
        {"Settings", "ShowAbilityEditWarning", ""},
        {"Options", "ImportPath", R"(C:\Program Files\Gloomvane Vorth\)"},
        {"Options", "ExportPath", R"(C:\My Exports\)"}, // one pair of quotes removed
        {"Options", "spaced key", "padded value"},      // blanks around names and values go
        {"Options", "Quoted", "  inner  "},             // blanks inside the quotes stay
        {"Options", "HalfQuoted", "\"abc"},
        {"Options", "NoEquals", ""},
        {"Options", "MapEditorNextNewRoom", "9000"},
        {"Windows", "ItemTop", "1440.5"}, // the first of two
        {"WINDOWS", "ItemLeft", "720"},
        {"Windows", "ShopTop", std::nullopt}, // only the first section of a name counts
        {"Settings", "ImportPath", std::nullopt},
        {"Missing", "AutoCompile", std::nullopt},
        {"Options", "Missing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.read(c.section, c.key), c.value) << c.section << " / " << c.key;

    // Of 300 digits the first 254 remain, so the expected text ends in 3; a cut one character off
    // would end in 2 or 4.
    std::string digits;
    for (int i = 0; i < 30; ++i)
        digits += "0123456789";
    EXPECT_EQ(ini.read("Options", "LongValue"), digits.substr(0, 254));
}

TEST(IniFile, AMissingFileReadsAsMissing)
{
    TempDir dir;
    EXPECT_EQ(IniFile(dir / "none.ini").read("Settings", "WGPath"), std::nullopt);
    EXPECT_EQ(IniFile(dir.path()).read("Settings", "WGPath"), std::nullopt); // a folder is no file
}

TEST(IniFile, WritesChangeOnlyTheirLineAndKeepTheRest)
{
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    fs::copy_file(kWindowsIni, file);
    std::string expected = readFile(kWindowsIni);
    // Repeats in the expected text the edit that the write before it should have made. The edits
    // build on each other: the one for Added looks for ShowAbilityEditWarning=1, which an earlier
    // one put there. Only the first match changes, and a failed ASSERT_NE leaves the lambda, not
    // the test.
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };

    IniFile ini(file);
    // Replaced in place, in the file's own spelling of the key.
    ASSERT_TRUE(ini.write("settings", "AUTOCOMPILE", "1"));
    replace("AutoCompile=0\r\n", "AutoCompile=1\r\n");
    ASSERT_TRUE(ini.write("Options", "Spaced Key", R"(D:\games\)"));
    replace("  Spaced Key  =   padded value   \r\n", "Spaced Key=D:\\games\\\r\n");
    ASSERT_TRUE(ini.write("Settings", "ShowAbilityEditWarning", "1"));
    replace("ShowAbilityEditWarning=\r\n", "ShowAbilityEditWarning=1\r\n");
    ASSERT_TRUE(ini.write("Windows", "ItemTop", "30"));
    replace("ItemTop=1440.5\r\n", "ItemTop=30\r\n");
    // New keys follow the last key of their section, before comments and
    // blank lines that lead to the next section.
    ASSERT_TRUE(ini.write("Settings", "Added", "yes"));
    replace("ShowAbilityEditWarning=1\r\n", "ShowAbilityEditWarning=1\r\nAdded=yes\r\n");
    ASSERT_TRUE(ini.write("OPTIONS", "NewKey", ""));
    replace("MapEditorNextNewRoom=9000\r\n", "MapEditorNextNewRoom=9000\r\nNewKey=\r\n");
    // The key goes into the first Windows section, the only one of that name that read looks at.
    ASSERT_TRUE(ini.write("windows", "ShopTop", "7"));
    replace("ItemLeft=720\r\n", "ItemLeft=720\r\nShopTop=7\r\n");
    // A new section goes at the end.
    ASSERT_TRUE(ini.write("Extra", "Key", "value"));
    expected += "\r\n[Extra]\r\nKey=value\r\n";

    EXPECT_EQ(readFile(file), expected);
    EXPECT_EQ(ini.read("Windows", "ItemTop"), "30");
    EXPECT_EQ(ini.read("Windows", "ShopTop"), "7");
    EXPECT_EQ(ini.read("Options", "NewKey"), "");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(IniFile, WritesKeepTheLineEndingOfTheFile)
{
    struct Case {
        std::string before;
        std::string after;
    };
    // In "[S]\nj=1" the missing line end is added first, or the file would hold "j=1k=v". A blank
    // line goes before a new section unless the file is empty or already ends with one. The last
    // case starts with a UTF-8 byte order mark; it must stay in front and not hide [S], or a
    // second [S] would be added.
    const Case cases[] = {
        {"", "[S]\r\nk=v\r\n"},
        {"[S]\nk=1\n", "[S]\nk=v\n"},
        {"[S]\nj=1\n", "[S]\nj=1\nk=v\n"},
        {"[S]\nj=1", "[S]\nj=1\nk=v\n"}, // a last line without its line end
        {"[T]\nj=1\n", "[T]\nj=1\n\n[S]\nk=v\n"},
        {"[T]\r\nj=1\r\n\r\n", "[T]\r\nj=1\r\n\r\n[S]\r\nk=v\r\n"},
        {"[S]\n", "[S]\nk=v\n"},
        {"\xEF\xBB\xBF[S]\r\nk=1\r\n", "\xEF\xBB\xBF[S]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        // An empty before means no file at all, so the first case also shows that write creates
        // one.
        if (!c.before.empty())
            writeFile(file, c.before);
        ASSERT_TRUE(IniFile(file).write("S", "k", "v")) << c.before;
        EXPECT_EQ(readFile(file), c.after) << c.before;
        EXPECT_EQ(IniFile(file).read("s", "K"), "v");
    }
}

// Text after the break would be read back as lines of its own, here a section and a key, so write
// drops it.
TEST(IniFile, AValueEndsAtItsFirstLineBreak)
{
    TempDir dir;
    IniFile ini(dir / "a.ini");
    ASSERT_TRUE(ini.write("S", "k", "one\r\n[Evil]\r\nx=1"));
    EXPECT_EQ(readFile(ini.path()), "[S]\r\nk=one\r\n");
}

TEST(IniFile, AReadOnlyFileIsNotChanged)
{
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    const std::string text = "[Settings]\r\nWGPath=/games/mud/\r\n";
    writeFile(file, text);
    // The folder stays writable, so a new file could still be put in place of this one; the
    // refusal has to come from the mode of the file itself.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    IniFile ini(file);
    EXPECT_FALSE(ini.write("Settings", "WGPath", "/elsewhere/"));
    // Even the value already stored is refused, not reported as written.
    EXPECT_FALSE(ini.write("Settings", "WGPath", "/games/mud/"));
    EXPECT_FALSE(ini.write("Settings", "New", "1"));
    EXPECT_FALSE(ini.truncate());
    EXPECT_FALSE(ini.rewrite({{"Settings", "WGPath", "/x/"}}));
    EXPECT_EQ(readFile(file), text);
    EXPECT_EQ(ini.read("Settings", "WGPath"), "/games/mud/");
}

TEST(IniFile, AFileInAReadOnlyFolderIsNotWritten)
{
    TempDir dir;
    const fs::path folder = dir / "locked";
    fs::create_directory(folder);
    // Read and execute keep the path reachable; without write permission no entry can be created
    // in the folder, not even a temporary file.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    IniFile ini(folder / "settings.ini");
    EXPECT_FALSE(ini.write("Settings", "AutoCompile", "0"));
    EXPECT_FALSE(fs::exists(folder / "settings.ini"));
    EXPECT_FALSE(IniFile(dir / "no-such-folder" / "settings.ini").write("S", "k", "v"));
}

TEST(IniFile, AWriteKeepsTheFilesPermissionsAndLinks)
{
    TempDir dir;
    const fs::path real = dir / "real.ini";
    writeFile(real, "[S]\nk=1\n");
    // 0640 differs from the 0644 or 0600 that a new file commonly gets, so a replacement that lost
    // the mode would show.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, dir / "link.ini");
    ASSERT_TRUE(IniFile(dir / "link.ini").write("S", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readFile(real), "[S]\nk=2\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Only a regular file is ever replaced: a link to one is written through,
// with the temporary file beside the target; a link to anything else, or a
// path that names something else, is neither read nor written.
TEST(IniFile, OnlyARegularFileIsWritten)
{
    TempDir dir;
    // Target and link lie in different folders, so that it shows beside which of them the
    // temporary file is made.
    fs::create_directory(dir / "elsewhere");
    const fs::path real = dir / "elsewhere" / "real.ini";
    writeFile(real, "[S]\nk=1\n");
    fs::create_symlink(real, dir / "link.ini");
    IniFile linked(dir / "link.ini");
    EXPECT_EQ(linked.pathKind(), IniPathKind::RegularFile);
    ASSERT_TRUE(linked.write("S", "k", "2"));
    EXPECT_EQ(readFile(real), "[S]\nk=2\n");
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    // A write whose temporary file stood beside the link would fail here.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(linked.write("S", "k", "3"));
    // Write permission is needed again for the pipe and the links made below.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(readFile(real), "[S]\nk=3\n");
    EXPECT_EQ(IniFile(dir / "missing.ini").pathKind(), IniPathKind::Missing);

    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "pipe", dir / "to-pipe.ini");
    fs::create_symlink(dir / "elsewhere", dir / "to-folder.ini");
    fs::create_symlink(dir / "nothing.ini", dir / "dangling.ini");
    // dangling.ini is an entry whose target is missing, so it counts as NotARegularFile and not as
    // Missing; a write through it would create nothing.ini, which is checked below.
    for (const char* name : {"pipe", "to-pipe.ini", "to-folder.ini", "dangling.ini", "elsewhere"}) {
        IniFile ini(dir / name);
        EXPECT_EQ(ini.pathKind(), IniPathKind::NotARegularFile) << name;
        EXPECT_FALSE(ini.write("S", "k", "v")) << name;
        EXPECT_FALSE(ini.rewrite({{"S", "k", "v"}})) << name;
        EXPECT_FALSE(ini.truncate()) << name;
        EXPECT_EQ(ini.read("S", "k"), std::nullopt) << name; // a pipe is not waited on
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-pipe.ini"));
    EXPECT_FALSE(fs::exists(dir / "nothing.ini"));
    EXPECT_TRUE(fs::is_directory(dir / "elsewhere"));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(IniFile, TruncateAndRewrite)
{
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeFile(file, "[Old]\nx=1\n");
    IniFile ini(file);
    ASSERT_TRUE(ini.truncate());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(readFile(file), "");
    // Names match in any case, and the first entry sets order and spelling: "a" joins [A], and
    // K1=4 replaces the value of k1. The old file used LF, but its text is gone, and the new one
    // gets CR LF.
    ASSERT_TRUE(ini.rewrite({{"A", "k1", "1"}, {"B", "k2", "2"}, {"a", "k3", "3"}, {"A", "K1", "4"}}));
    EXPECT_EQ(readFile(file), crlf({"[A]", "k1=4", "k3=3", "", "[B]", "k2=2"}));
}

TEST(IniFile, LongValuesAreNotCutInsideACharacter)
{
    TempDir dir;
    IniFile ini(dir / "a.ini");
    const std::string value = std::string(253, 'a') + "\xC3\xA9" + "zz"; // "é" spans bytes 254 and 255
    // The first 254 bytes would end in \xC3, half of a character, so the cut falls back to 253.
    ASSERT_TRUE(ini.write("S", "k", value));
    EXPECT_EQ(ini.read("S", "k"), std::string(253, 'a'));
    // Each backslash is one byte, so here all 254 are kept; none is taken as an escape.
    ASSERT_TRUE(ini.write("S", "k", std::string(300, '\\')));
    EXPECT_EQ(ini.read("S", "k"), std::string(254, '\\'));
}

} // namespace
