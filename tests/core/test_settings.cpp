/*
 * Tests of the program's settings, kept in an INI file with CR LF line ends. Two sets of defaults
 * are told apart: createDefaults writes a whole table of keys, while a read of a missing or empty
 * key stores and returns a default worked out from its section and name. Fixture tests start in
 * their own temporary folder without a settings file, which createDefaults, writeFile or the first
 * read then makes. Results are checked both through Settings and in the file itself, so a value
 * that was held only in memory would be noticed.
 */
#include "core/settings/settings.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace gvt;
using gvt::test::readFile;
using gvt::test::TempDir;
using gvt::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Only stored and compared as text in these tests.
const std::string kGame = "/home/sysop/.config/gloomvane-vorth/demo/";

// The order of the members matters: folder and file are built from dir, and settings from all of
// them. As the first member, dir is also destroyed last.
struct SettingsFile : ::testing::Test {
    TempDir dir;
    std::string folder = dir.path().string() + "/";
    fs::path file = dir / "settings.ini";
    Settings settings{file, folder, kGame};

    // Takes away every write permission but keeps reading, so that values in the file still count
    // while storing a default fails.
    void makeReadOnly() { fs::permissions(file, fs::perms::owner_read | fs::perms::group_read); }
};

// Splits the text at each CR LF. After the loop start stands just behind the last line end, so it
// equals the size only if nothing follows: "a\r\nb" gives one line and fails with 3 against 4.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
    return lines;
}

TEST_F(SettingsFile, ANewFileHoldsEveryKeyInTableOrder)
{
    settings.createDefaults();
    ASSERT_TRUE(settings.fileExists());
    const std::string text = readFile(file);

    // Compares everything before MapNoColors, headers and blank line included. If that key were
    // missing, find would give npos and the whole text would be compared, which fails as well.
    EXPECT_EQ(text.substr(0, text.find("MapNoColors")), "[Settings]\r\n"
                                                        "AutoCompile=0\r\n"
                                                        "DatCallLetters=cc\r\n"
                                                        "WGPath=" +
                                                            kGame +
                                                            "\r\n"
                                                            "ShowAbilityEditWarning=1\r\n"
                                                            "\r\n"
                                                            "[Options]\r\n"
                                                            "ImportPath=" +
                                                            folder +
                                                            "\r\n"
                                                            "ExportPath=" +
                                                            folder + "\r\n");
    // Each piece starts with the line end before it, so its first key has to begin a line. Several
    // values differ from those given for a missing key: MapEditorNextNewRoom is 9000 here but 0 in
    // DefaultsOnRead.
    for (const char* piece :
         {"\r\nMapEditorAutoExisting=0\r\nMapEditorNextNewRoom=9000\r\nExportRoomsAll=1\r\n"
          "ExportRoomsFrom=1\r\nExportRoomsTo=9999\r\nExportRoomsMap=1\r\n",
          "\r\nExportTextblocksAll=1\r\nExportTextblocksFrom=0\r\nExportTextblocksTo=9999\r\n",
          "\r\nExportMessagesTo=9999\r\n\r\n[Windows]\r\nMapLegendTop=0\r\nMapLegendLeft=0\r\n",
          "\r\nMapEditorSmall=0\r\nMessageTop=0\r\nMessageLeft=0\r\nTextTop=675\r\nTextLeft=255\r\n",
          "\r\nPreviewWidth=9720\r\nPreviewHeight=5565\r\n",
          "\r\nHelpTextblocksWidth=7935\r\nHelpTextblocksHeight=8220\r\n"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    EXPECT_TRUE(text.ends_with("\r\nHelpTextblocksHeight=8220\r\n"));

    // Line by line: the three sections, one blank line before each new one,
    // and every key of the table in its order.
    std::vector<std::string> expected;
    // Empty until the first header is written, which is why no blank line is expected at the top.
    std::string section;
    for (const auto& e : settings.createdValues()) {
        if (e.section != section) {
            if (!section.empty())
                expected.push_back("");
            expected.push_back("[" + e.section + "]");
            section = e.section;
        }
        expected.push_back(e.key + "=" + e.value);
    }
    // The expected lines come from createdValues itself, so a key lost from that table would go
    // unnoticed without a fixed count.
    EXPECT_EQ(settings.createdValues().size(), 101u);
    EXPECT_EQ(linesOf(text), expected);
}

TEST_F(SettingsFile, CreateDefaultsEmptiesAnOldFile)
{
    // The old file has bare LF line ends, an unknown section and a changed value; none of these
    // may be left after createDefaults.
    writeFile(file, "[Junk]\nA=1\n[Settings]\nDatCallLetters=xy\n");
    settings.createDefaults();
    const std::string text = readFile(file);
    EXPECT_EQ(text.find("Junk"), std::string::npos);
    EXPECT_EQ(settings.read("Settings", "DatCallLetters"), "cc");
}

TEST_F(SettingsFile, TextEditorPositionNewFileVersusMissingKey)
{
    settings.createDefaults();
    EXPECT_EQ(settings.read("Windows", "TextTop"), "675");
    EXPECT_EQ(settings.read("Windows", "TextLeft"), "255");

    // An older file without the keys gets them as 1 on first read.
    writeFile(file, "[Windows]\r\nItemTop=1440.5\r\n");
    EXPECT_EQ(settings.read("Windows", "TextTop"), "1");
    // Names match whatever their case, so no second [windows] section appears. A key that is added
    // keeps the spelling of the request, hence textleft in the file below.
    EXPECT_EQ(settings.read("windows", "textleft"), "1");
    EXPECT_EQ(settings.read("Windows", "ItemTop"), "1440.5");
    EXPECT_EQ(readFile(file), "[Windows]\r\nItemTop=1440.5\r\nTextTop=1\r\ntextleft=1\r\n");
}

TEST_F(SettingsFile, AnEmptyValueIsMissingAndOverwrittenWithItsDefault)
{
    writeFile(file, "[Settings]\r\nWGPath=\r\nAutoCompile=1\r\n");
    EXPECT_EQ(settings.read("Settings", "WGPath"), kGame);
    // The default replaces the empty value on its own line, so the order of the keys stays as it
    // was.
    EXPECT_EQ(readFile(file), "[Settings]\r\nWGPath=" + kGame + "\r\nAutoCompile=1\r\n");
    // A pair of quotes with nothing between them counts as empty too.
    writeFile(file, "[Settings]\r\nWGPath=\"\"\r\n");
    EXPECT_EQ(settings.read("Settings", "WGPath"), kGame);
}

TEST_F(SettingsFile, AReadOnlyFileAnswersWithTheDefault)
{
    const std::string text = "[Settings]\r\nAutoCompile=1\r\nWGPath=\r\n";
    writeFile(file, text);
    makeReadOnly();
    // The default can't be stored here, yet the read must still answer with it and not fail.
    EXPECT_EQ(settings.read("Windows", "ItemTop"), "1");
    EXPECT_EQ(settings.read("Settings", "WGPath"), kGame);
    EXPECT_EQ(settings.read("Settings", "AutoCompile"), "1");
    // Neither call may throw or change the file; both simply have no effect on its text.
    settings.write("Settings", "AutoCompile", "0");
    settings.createDefaults();
    EXPECT_EQ(readFile(file), text);
}

TEST_F(SettingsFile, AMissingFileIsMadeByTheFirstRead)
{
    EXPECT_FALSE(settings.fileExists());
    EXPECT_EQ(settings.read("Settings", "DatCallLetters"), "cc");
    EXPECT_TRUE(settings.fileExists());
    // A read adds just the key it was asked for, unlike createDefaults, which writes the full
    // table.
    EXPECT_EQ(readFile(file), "[Settings]\r\nDatCallLetters=cc\r\n");
}

TEST_F(SettingsFile, DefaultsOnRead)
{
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    };
    // The default depends on the section and on the key's name, in any case. In Windows an ending
    // Top or Left gives 1 and Width or Height gives 6000; TopMost only begins with Top and gets 0.
    // In Options the keys ending in All give 1, but MapEditorSmall in Windows, with the same last
    // letters, gives 0. A key asked for in the wrong section, such as DatCallLetters in Options,
    // falls back to 0.
    const Case cases[] = {
        {"Windows", "ItemTop", "1"},
        {"Windows", "ItemLeft", "1"},
        {"windows", "SomeNewLEFT", "1"},
        {"Windows", "PreviewWidth", "6000"},
        {"Windows", "HelpRoomsHeight", "6000"},
        {"WINDOWS", "helpwidth", "6000"},
        {"Windows", "MapEditorSmall", "0"},
        {"Windows", "TopMost", "0"},
        {"Settings", "ShowAbilityEditWarning", "1"},
        {"Settings", "DatCallLetters", "cc"},
        {"settings", "wgpath", kGame},
        {"Settings", "AutoCompile", "0"},
        {"Settings", "ItemTop", "0"},
        {"Settings", "ExportRoomsAll", "0"},
        {"Options", "ImportPath", folder},
        {"Options", "EXPORTPATH", folder},
        {"Options", "ExportRoomsAll", "1"},
        {"Options", "exportitemsALL", "1"},
        {"Options", "ExportRoomsFrom", "0"},
        {"Options", "ExportRoomsTo", "0"},
        {"Options", "ExportRoomsMap", "0"},
        {"Options", "MapEditorNextNewRoom", "0"},
        {"Options", "ItemTop", "0"},
        {"Options", "DatCallLetters", "0"},
        {"Other", "ItemTop", "0"},
        {"Other", "ExportAll", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.defaultOnRead(c.section, c.key), c.value) << c.section << " / " << c.key;
        EXPECT_EQ(settings.read(c.section, c.key), c.value) << c.section << " / " << c.key;
    }
    // Each read stored its default.
    for (const auto& c : cases)
        EXPECT_EQ(IniFile(file).read(c.section, c.key), c.value) << c.section << " / " << c.key;
}

TEST_F(SettingsFile, ALongGamePathComesBackCutTo254)
{
    // The path has 300 characters, of which the read returns the first 254.
    const std::string path = "/" + std::string(299, 'g');
    settings.write("Settings", "WGPath", path);
    EXPECT_EQ(settings.read("Settings", "WGPath"), path.substr(0, 254));
}

TEST_F(SettingsFile, WritesAreStoredAtOnce)
{
    settings.createDefaults();
    settings.write("Windows", "ItemTop", "1440.5");
    EXPECT_EQ(IniFile(file).read("Windows", "ItemTop"), "1440.5");
    // A second Settings sees the value while the first is still alive, so storing must not wait
    // for a destructor or a flush.
    Settings other(file, folder, kGame);
    EXPECT_EQ(other.read("Windows", "ItemTop"), "1440.5");
}

TEST_F(SettingsFile, AnOverrideHoldsForTheRunWithoutTouchingTheFile)
{
    settings.createDefaults();
    const std::string before = readFile(file);
    // Overrides match without regard to case, and a later one for the same key replaces the
    // earlier: ab gives way to xy.
    settings.overrideValue("Settings", "WGPath", "/srv/mud/");
    settings.overrideValue("settings", "datcallletters", "ab");
    settings.overrideValue("Settings", "DatCallLetters", "xy");
    EXPECT_EQ(settings.read("SETTINGS", "wgpath"), "/srv/mud/");
    EXPECT_EQ(settings.read("Settings", "DatCallLetters"), "xy");
    EXPECT_EQ(readFile(file), before);

    // A value stored on purpose ends the override.
    settings.write("Settings", "WGPath", "/opt/mud/");
    // The written value has to win over the override, or the user's change would seem to be
    // ignored until the next run.
    EXPECT_EQ(settings.read("Settings", "WGPath"), "/opt/mud/");
}

// A settings path that names a pipe (or a link to one) runs the program on
// its defaults without waiting on the pipe or replacing it.
TEST(SettingsUnusable, APathThatIsNotARegularFileRunsOnDefaults)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir / "pipe", dir / "settings.ini");
    // Nobody writes to the pipe, so an ordinary blocking open for reading would hang the test
    // here.
    Settings settings(dir / "settings.ini", dir.folder(), kGame);
    ASSERT_TRUE(settings.problem());
    EXPECT_EQ(*settings.problem(), "The settings file " + (dir / "settings.ini").string() +
                                       " is not a regular file; the program runs on its default settings "
                                       "and writes nothing to it.");
    // The path does exist, but since it leads to a pipe it doesn't count as a settings file.
    EXPECT_FALSE(settings.fileExists());
    settings.createDefaults();
    EXPECT_EQ(settings.read("Settings", "WGPath"), kGame);
    settings.write("Settings", "DatCallLetters", "xy");
    // The write is dropped rather than kept in memory, so the read gives the default cc and not
    // xy.
    EXPECT_EQ(settings.read("Settings", "DatCallLetters"), "cc");
    // Creating or replacing the file would have left a regular file in place of the pipe.
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    writeFile(dir / "real.ini", "");
    // An empty regular file and a path where nothing exists yet are both usable; only the wrong
    // kind of file is a problem.
    EXPECT_FALSE(Settings(dir / "real.ini", dir.folder(), kGame).problem());
    EXPECT_FALSE(Settings(dir / "new.ini", dir.folder(), kGame).problem());
}

TEST(FileCheck, TellsWhetherAPathCanBeOpenedForReading)
{
    TempDir dir;
    writeFile(dir / "there.ini", "");
    EXPECT_TRUE(fileCheck(dir / "there.ini"));
    EXPECT_FALSE(fileCheck(dir / "missing.ini"));
    // A directory has to be ruled out explicitly, because POSIX lets one be opened for reading.
    EXPECT_FALSE(fileCheck(dir.path()));
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(fileCheck(dir / "pipe")); // opened without waiting for a writer
    if (::geteuid() != 0) {               // the superuser reads anything
        fs::permissions(dir / "there.ini", fs::perms::none);
        EXPECT_FALSE(fileCheck(dir / "there.ini"));
    }
}

} // namespace
