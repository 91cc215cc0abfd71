#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// Section and key names match without regard to (ASCII) case.
bool iniNamesEqual(std::string_view a, std::string_view b);

// What a settings path names. Only a regular file (reached directly or
// through symbolic links) or nothing at all (a new file is made) is read and
// written; anything else, such as a device, a pipe, a folder or a link to one
// of those or to nothing, is never read nor replaced.
enum class IniPathKind { Missing, RegularFile, NotARegularFile };

struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

// An INI file read and written one value at a time, the way the Windows
// profile-string functions do it: section and key names match without regard
// to case, values are text, a value comes back as at most 254 characters, a
// write changes the file at once and keeps every other line where it stood.
//
// Reading: the first section of a name and the first key of a name in it
// win; a value loses its surrounding blanks and then one pair of surrounding
// double quotes. Lines end in CR LF or LF; a write keeps the file's own line
// ending (new files get CR LF). A file without write permission, or in a
// folder without it, is read-only: writes change nothing and return false.
// A write replaces the file through a temporary file in the same folder, so an
// interrupted write leaves the old file or the new one, never half of one; a
// symbolic link is written through, the temporary file beside its target.
class IniFile {
  public:
    static constexpr std::size_t MaxValueLength = 254;

    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    IniPathKind pathKind() const;

    // The value, or nothing when the file, section or key is missing.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    // Stores the value; false when the file cannot be written. A value ends
    // at its first line break.
    bool write(std::string_view section, std::string_view key, std::string_view value);
    // Empties (or creates) the file; false when it cannot be written.
    bool truncate();
    // Empties (or creates) the file and writes the entries in order, in one
    // step; the file is the same as after truncate() and a write() of each.
    bool rewrite(const std::vector<IniEntry>& entries);

  private:
    std::filesystem::path m_path;
};

} // namespace gvt
