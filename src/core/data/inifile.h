#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gvt {

// An INI file read and written one value at a time, the way the Windows
// profile-string functions do it: section and key names match without regard
// to case, values are text, a value comes back as at most 254 characters, a
// write changes the file at once and keeps every other line where it stood.
class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The value, or nothing when the file, section or key is missing.
    std::optional<std::string> read(std::string_view section, std::string_view key) const;
    // Stores the value; false when the file cannot be written.
    bool write(std::string_view section, std::string_view key, std::string_view value);
    // Empties (or creates) the file; false when it cannot be written.
    bool truncate();

private:
    std::filesystem::path m_path;
};

} // namespace gvt
