#pragma once

#include "core/legacy/legacydat.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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
};

// Converts a legacy Btrieve file into the host's game file at `dbPath`. The
// legacy file is only read. The new file is built under a temporary name
// beside it and renamed when complete, so a failed run leaves nothing behind;
// an existing file at `dbPath` is never replaced. `progress` (may be empty)
// gets the fraction done, 0 to 1.
ConvertReport convertLegacyDat(const std::filesystem::path& datPath, const std::filesystem::path& dbPath,
                               const std::function<void(double)>& progress = {});

// The legacy file that stands beside a game file's path (its upper-cased
// name with ".DAT", matched without regard to letter case); empty when none.
std::filesystem::path legacyDatFor(const std::string& gamePath);

// The warning for a game file whose legacy file beside it is newer (the host
// would throw the game file away and convert again); empty when there is none.
std::string newerLegacyWarning(const std::string& gamePath);

// Reads a whole file; false with a problem text when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out, std::string& problem);

} // namespace gvt
