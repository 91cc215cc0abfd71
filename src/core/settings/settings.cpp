/*
 * Answers setting lookups from one-run overrides, then the INI file, then a built-in default.
 * Looking up a missing or empty value also stores its default, so a read can change the file. Two
 * sets of first values exist side by side: kCreated fills a whole new file, while defaultOnRead
 * supplies single keys found missing later, and the two differ for many keys. Overrides live in
 * memory only and hide the file's value until the same key is written.
 */
#include "core/settings/settings.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace gvt {

namespace {

// Keys of a new file in the order they are written, with their first values.
// Empty values are filled in from the constructor (folders).
struct CreatedKey {
    const char* section;
    const char* key;
    // Null, as opposed to an empty string, marks a folder that createdValues fills in at run time.
    const char* value;
};

// The order here becomes the order of sections and keys in a new file. A value changed here does
// not change the one given for a missing key: MapEditorNextNewRoom starts as 9000 in a new file,
// but defaultOnRead gives 0 for it, and RoomTop is 0 here and 1 there.
constexpr CreatedKey kCreated[] = {
    {"Settings", "AutoCompile", "0"},
    {"Settings", "DatCallLetters", "cc"},
    {"Settings", "WGPath", nullptr},
    {"Settings", "ShowAbilityEditWarning", "1"},
    {"Options", "ImportPath", nullptr},
    {"Options", "ExportPath", nullptr},
    {"Options", "MapNoColors", "0"},
    {"Options", "MapSmallMap", "0"},
    {"Options", "MapFollowMapChanges", "0"},
    {"Options", "MapEditorDontAskAnything", "0"},
    {"Options", "MapEditorAutoSame", "0"},
    {"Options", "MapEditorAutoNext", "0"},
    {"Options", "MapEditorAutoCreate", "0"},
    {"Options", "MapEditorAutoNew", "0"},
    {"Options", "MapEditorAutoExisting", "0"},
    {"Options", "MapEditorNextNewRoom", "9000"},
    {"Options", "ExportRoomsAll", "1"},
    {"Options", "ExportRoomsFrom", "1"},
    {"Options", "ExportRoomsTo", "9999"},
    {"Options", "ExportRoomsMap", "1"},
    {"Options", "ExportItemsAll", "1"},
    {"Options", "ExportItemsFrom", "1"},
    {"Options", "ExportItemsTo", "9999"},
    {"Options", "ExportSpellsAll", "1"},
    {"Options", "ExportSpellsFrom", "1"},
    {"Options", "ExportSpellsTo", "9999"},
    {"Options", "ExportMonstersAll", "1"},
    {"Options", "ExportMonstersFrom", "1"},
    {"Options", "ExportMonstersTo", "9999"},
    {"Options", "ExportShopsAll", "1"},
    {"Options", "ExportShopsFrom", "1"},
    {"Options", "ExportShopsTo", "9999"},
    {"Options", "ExportTextblocksAll", "1"},
    {"Options", "ExportTextblocksFrom", "0"},
    {"Options", "ExportTextblocksTo", "9999"},
    {"Options", "ExportRacesAll", "1"},
    {"Options", "ExportRacesFrom", "1"},
    {"Options", "ExportRacesTo", "9999"},
    {"Options", "ExportClassesAll", "1"},
    {"Options", "ExportClassesFrom", "1"},
    {"Options", "ExportClassesTo", "9999"},
    {"Options", "ExportMessagesAll", "1"},
    {"Options", "ExportMessagesFrom", "1"},
    {"Options", "ExportMessagesTo", "9999"},
    {"Windows", "MapLegendTop", "0"},
    {"Windows", "MapLegendLeft", "0"},
    {"Windows", "BankTop", "0"},
    {"Windows", "BankLeft", "0"},
    {"Windows", "RaceTop", "0"},
    {"Windows", "RaceLeft", "0"},
    {"Windows", "ClassTop", "0"},
    {"Windows", "ClassLeft", "0"},
    {"Windows", "SpellTop", "0"},
    {"Windows", "SpellLeft", "0"},
    {"Windows", "MonsterTop", "0"},
    {"Windows", "MonsterLeft", "0"},
    {"Windows", "ItemTop", "0"},
    {"Windows", "ItemLeft", "0"},
    {"Windows", "ShopTop", "0"},
    {"Windows", "ShopLeft", "0"},
    {"Windows", "RoomTop", "0"},
    {"Windows", "RoomLeft", "0"},
    {"Windows", "MapEditorTop", "0"},
    {"Windows", "MapEditorLeft", "0"},
    {"Windows", "MapEditorSmall", "0"},
    {"Windows", "MessageTop", "0"},
    {"Windows", "MessageLeft", "0"},
    {"Windows", "TextTop", "675"},
    {"Windows", "TextLeft", "255"},
    {"Windows", "UserTop", "0"},
    {"Windows", "UserLeft", "0"},
    {"Windows", "ActionTop", "0"},
    {"Windows", "ActionLeft", "0"},
    {"Windows", "AbEdTop", "0"},
    {"Windows", "AbEdLeft", "0"},
    {"Windows", "QuestOrgTop", "0"},
    {"Windows", "QuestOrgLeft", "0"},
    {"Windows", "PreviewTop", "0"},
    {"Windows", "PreviewLeft", "0"},
    {"Windows", "PreviewWidth", "9720"},
    {"Windows", "PreviewHeight", "5565"},
    {"Windows", "HelpGeneralTop", "0"},
    {"Windows", "HelpGeneralLeft", "0"},
    {"Windows", "HelpGeneralWidth", "7560"},
    {"Windows", "HelpGeneralHeight", "8310"},
    {"Windows", "HelpMessagesTop", "0"},
    {"Windows", "HelpMessagesLeft", "0"},
    {"Windows", "HelpMessagesWidth", "7560"},
    {"Windows", "HelpMessagesHeight", "8310"},
    {"Windows", "HelpMonstersTop", "0"},
    {"Windows", "HelpMonstersLeft", "0"},
    {"Windows", "HelpMonstersWidth", "7560"},
    {"Windows", "HelpMonstersHeight", "8310"},
    {"Windows", "HelpRoomsTop", "0"},
    {"Windows", "HelpRoomsLeft", "0"},
    {"Windows", "HelpRoomsWidth", "7560"},
    {"Windows", "HelpRoomsHeight", "8310"},
    {"Windows", "HelpTextblocksTop", "0"},
    {"Windows", "HelpTextblocksLeft", "0"},
    {"Windows", "HelpTextblocksWidth", "7935"},
    {"Windows", "HelpTextblocksHeight", "8220"},
};

bool sameName(std::string_view a, std::string_view b)
{
    return iniNamesEqual(a, b);
}

// Ignores case, and a text equal to the tail counts. The length test comes first because the
// subtraction would wrap around for a text shorter than the tail.
bool endsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && sameName(text.substr(text.size() - tail.size()), tail);
}

} // namespace

// Only stores its arguments; the file is not opened until a value is read or written.
Settings::Settings(std::filesystem::path file, std::string programFolder, std::string defaultGamePath)
    : m_ini(std::move(file)), m_programFolder(std::move(programFolder)),
      m_defaultGamePath(std::move(defaultGamePath))
{
}

std::string Settings::read(std::string_view section, std::string_view key)
{
    // An override wins even when its value is empty, and nothing is then read from or stored in
    // the file.
    for (const auto& o : m_overrides)
        if (sameName(o.section, section) && sameName(o.key, key))
            return o.value;
    // A key with nothing after '=', or with only a pair of quotes, is handled like a missing one.
    if (auto value = m_ini.read(section, key); value && !value->empty())
        return *value;
    std::string fallback = defaultOnRead(section, key);
    if (!m_ini.write(section, key, fallback))
        return fallback;
    // Reads the stored default back so that this first answer equals later ones: a long path comes
    // back cut to the value limit here too. The fallback covers a file that can no longer be read.
    return m_ini.read(section, key).value_or(fallback);
}

void Settings::write(std::string_view section, std::string_view key, std::string_view value)
{
    // A value the user stores takes over from a one-run override.
    std::erase_if(m_overrides,
                  [&](const Override& o) { return sameName(o.section, section) && sameName(o.key, key); });
    m_ini.write(section, key, value);
}

std::vector<IniEntry> Settings::createdValues() const
{
    std::vector<IniEntry> entries;
    entries.reserve(std::size(kCreated));
    for (const auto& c : kCreated) {
        std::string value;
        // A null value is the game path for WGPath and the program folder for the rest, at present
        // ImportPath and ExportPath. Another null entry in the table would also get the program
        // folder unless a case is added.
        if (c.value)
            value = c.value;
        else if (sameName(c.key, "WGPath"))
            value = m_defaultGamePath;
        else
            value = m_programFolder;
        entries.push_back({c.section, c.key, std::move(value)});
    }
    return entries;
}

// Whatever the file held before is dropped. All entries go out in a single replacement, so an
// interruption does not leave a file with only some of the keys.
void Settings::createDefaults()
{
    m_ini.rewrite(createdValues());
}

bool Settings::fileExists() const
{
    // The kind is checked first, so devices and pipes are not opened here. fileCheck then adds
    // what the kind does not tell, namely whether this process may read the file.
    return m_ini.pathKind() == IniPathKind::RegularFile && fileCheck(m_ini.path());
}

std::optional<std::string> Settings::problem() const
{
    // A missing file is no problem to report, since the first write creates it.
    if (m_ini.pathKind() != IniPathKind::NotARegularFile)
        return std::nullopt;
    return "The settings file " + m_ini.path().string() +
           " is not a regular file; the program runs on its default settings and writes nothing to it.";
}

std::string Settings::defaultOnRead(std::string_view section, std::string_view key) const
{
    // Window keys are matched by their ending, so a new window needs no entry here. One with
    // another ending, such as MapEditorSmall, drops to the final "0".
    if (sameName(section, "Windows")) {
        if (endsWith(key, "Top") || endsWith(key, "Left"))
            return "1";
        if (endsWith(key, "Width") || endsWith(key, "Height"))
            return "6000";
    } else if (sameName(section, "Settings")) {
        if (sameName(key, "ShowAbilityEditWarning"))
            return "1";
        if (sameName(key, "DatCallLetters"))
            return "cc";
        if (sameName(key, "WGPath"))
            return m_defaultGamePath;
    } else if (sameName(section, "Options")) {
        if (sameName(key, "ImportPath") || sameName(key, "ExportPath"))
            return m_programFolder;
        // Meant for keys like ExportRoomsAll. Case is ignored, so an Options key ending in "small"
        // would match as well and default to 1.
        if (endsWith(key, "All"))
            return "1";
    }
    // The answer for whatever no case above names, unknown sections included.
    return "0";
}

void Settings::overrideValue(std::string section, std::string key, std::string value)
{
    // Replacing in place keeps at most one override for each key; read() returns the first match,
    // so a second entry would stay hidden.
    for (auto& o : m_overrides) {
        if (sameName(o.section, section) && sameName(o.key, key)) {
            o.value = std::move(value);
            return;
        }
    }
    m_overrides.push_back({std::move(section), std::move(key), std::move(value)});
}

bool fileCheck(const std::filesystem::path& path)
{
    std::error_code ec;
    // Opening a folder for reading can succeed, so folders are ruled out before the open. If this
    // test itself fails, the open below decides.
    if (std::filesystem::is_directory(path, ec))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

} // namespace gvt
