#pragma once

#include "core/settings/inifile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// The program's settings file with the defaults of each key. `programFolder`
// is the folder the file lives in (with a trailing '/'); the default game
// folder is the demo game made there.
class Settings {
  public:
    Settings(std::filesystem::path file, std::string programFolder, std::string defaultGamePath);

    // Read: a missing or empty value is stored with its default and read
    // again; a default that cannot be stored is returned as it is.
    std::string read(std::string_view section, std::string_view key);
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Empties or creates the file and writes every key with its first value.
    void createDefaults();
    // Every key of a new file in the order it is written, with its first value.
    std::vector<IniEntry> createdValues() const;
    // The file is a regular file that can be opened for reading.
    bool fileExists() const;
    // Why the file is not used, for the person to see: a path that is not a
    // regular file (nor a link to one) is never read or written, and every
    // value is its default.
    std::optional<std::string> problem() const;

    // The default stored when a key is found missing or empty.
    std::string defaultOnRead(std::string_view section, std::string_view key) const;

    const std::filesystem::path& path() const { return m_ini.path(); }
    const std::string& programFolder() const { return m_programFolder; }
    const std::string& defaultGamePath() const { return m_defaultGamePath; }

    // One-run overrides (command line --game / --call-letters): read returns
    // them without touching the file. A write of the same key ends its override.
    void overrideValue(std::string section, std::string key, std::string value);

  private:
    IniFile m_ini;
    std::string m_programFolder;
    std::string m_defaultGamePath;
    struct Override {
        std::string section, key, value;
    };
    std::vector<Override> m_overrides;
};

// Whether a path can be opened for reading and closed again (a pipe is not
// waited on).
bool fileCheck(const std::filesystem::path& path);

} // namespace gvt
