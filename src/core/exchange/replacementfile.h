#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace gvt {

// Who may read a new file: the person's default, or the owner alone (a file
// holding player data).
enum class FileAccess { Default, OwnerOnly };

// A file written under a temporary name in the folder of the file it
// replaces, and renamed over it only once it is complete: a run that fails
// or is killed half-way leaves the old file as it was.
//
// The temporary file is created exclusively (never an existing file or a
// link planted under its name) and stays locked while it is written, so the
// next run in the folder can tell it from the leftover of a killed one. The
// file put in place keeps the mode and owner of the file it replaces; a new
// one gets `access`. Failures throw RuntimeError naming the file and the
// system's reason.
class ReplacementFile {
  public:
    explicit ReplacementFile(std::filesystem::path target, FileAccess access = FileAccess::Default);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& tempPath() const { return m_temp; }

    void write(std::string_view bytes);
    // Flushes the file to disk and renames it over the target.
    void commit();
    // Removes the temporary file; the target is untouched.
    void discard();

    // Puts several files in place together: every one is flushed to disk
    // first, and only then are they renamed, so a failure to write any of
    // them replaces none.
    static void commitAll(const std::vector<ReplacementFile*>& files);

    // Removes the temporary files of this program's exchange files that a
    // killed run left in `folder`: hidden, ours, unlocked and not brand new.
    // Those of a run still at work are locked and stay.
    static void removeStale(const std::filesystem::path& folder);

    // Tests make writes fail as a full disk would.
    using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
    static void setWriteCallForTesting(WriteCall call);

  private:
    void flush();
    void putInPlace();
    [[noreturn]] void fail(int number, int error) const;

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    int m_fd = -1;
    bool m_done = false;
};

} // namespace gvt
