#pragma once

#include "core/legacy/legacydat.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace gvt {

// What one conversion of a legacy file did.
struct ConvertReport {
    bool ok = false;
    // Why it failed, naming the file ("WCCITEM2.DAT: it is cut short ..."),
    // and the same without the name.
    std::string problem;
    std::string reason;
    LegacyDatHeader header;
    std::int64_t converted = 0;
    // One line per record the new file refused, with where it stood and why.
    std::vector<std::string> skipped;
    // How the records found differ from the legacy header's count; empty
    // when they agree. The records found are converted all the same.
    std::string countProblem;
    // The game file existed already, or appeared while this run converted
    // (another conversion of the same file put its own in place).
    bool appeared = false;
};

// Converts a legacy Btrieve file into the host's game file at `dbPath`. The
// legacy file is only read. The new file is built under a temporary name
// beside it under a name of its own and put in place when complete, so a
// failed run leaves nothing behind; an existing file at `dbPath`, even one
// another run put there meanwhile, is never replaced. `progress` (may be empty)
// gets the fraction done, 0 to 1.
// `refuse` (may be empty) judges the header before anything is written: a
// problem text (the file is not converted), or empty.
ConvertReport convertLegacyDat(const std::filesystem::path& datPath, const std::filesystem::path& dbPath,
                               const std::function<void(double)>& progress = {},
                               const std::function<std::string(const LegacyDatHeader&)>& refuse = {});

// The legacy file that stands beside a game file's path (its upper-cased
// name with ".DAT", matched without regard to letter case); empty when none.
std::filesystem::path legacyDatFor(const std::string& gamePath);

// The warning for a game file whose legacy file beside it is newer (the host
// would throw the game file away and convert again); empty when there is none.
std::string newerLegacyWarning(const std::string& gamePath);

// A whole file read into memory. The buffer is not cleared before the read
// and, when large, asks for huge pages: a room file of 60 MB is read several
// times faster so than into a zero-filled vector, whose every 4 KiB page is a
// fault of its own (and a costly one on a virtual machine).
class WholeFile {
  public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Judges a file by its first StartLength bytes (fewer when it is
    // shorter) and its size: a problem text, or empty to read on.
    static constexpr std::size_t StartLength = 0x200;
    using StartCheck = std::function<std::string(std::span<const std::uint8_t>, std::int64_t)>;

    // Reads `path` through; false with a problem text when it cannot be read,
    // or when `checkStart` (may be empty) finds one in its start, before the
    // rest is read.
    bool read(const std::filesystem::path& path, std::string& problem, const StartCheck& checkStart = {});
    std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }

  private:
    void release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    void* m_map = nullptr; // the mapping the buffer lies in, when it was mapped
    std::size_t m_mapped = 0;
};

} // namespace gvt
