#pragma once

#include <filesystem>
#include <string_view>

namespace gvt {

// A file written under a temporary name in the folder of the file it
// replaces, and renamed over it only once it is complete: a run that fails
// or is killed half-way leaves the old file as it was.
//
// The temporary file is created exclusively (never an existing file or a
// link planted under its name). Failures throw RuntimeError.
class ReplacementFile {
  public:
    explicit ReplacementFile(std::filesystem::path target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& tempPath() const { return m_temp; }

    void write(std::string_view bytes);
    // Closes the descriptor; the file stays for another writer (SQLite).
    void closeHandle();
    // Flushes the file to disk and renames it over the target.
    void commit();
    // Removes the temporary file; the target is untouched.
    void discard();

  private:
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    int m_fd = -1;
    bool m_done = false;
};

} // namespace gvt
