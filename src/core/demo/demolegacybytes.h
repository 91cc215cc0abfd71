#pragma once

#include "core/demo/demorandom.h"
#include "core/game/datfile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

// The fields of a kind that the editors show as a choice list or a check
// box: the legacy-bytes world gives each of them, in some records, a value
// no list entry names.
std::vector<std::string> demoListedFields(RecordKind kind);

// The fields of a kind that hold a packed date or time: the legacy-bytes
// world gives some of them values whose parts do not fit (month 0 or 13,
// seconds 60 or 62, hour 25).
std::vector<std::string> demoDateTimeFields(RecordKind kind);

// Makes a demo file's rows look like the rows of a real game file that has
// been played and edited for years, the way the host and older editors left
// them: after the terminator of each text, NULs in some records, spaces in
// others, the tail of an older and longer text or uninitialised memory;
// random bytes in the areas no field names (one of them a piece of a DOS
// environment block); values no list names in every choice and check field;
// dates and times that do not parse. Key bytes are left as they are (the
// record manager compares a text key whole, past its terminator too). The
// same seed gives the same bytes.
class DemoLegacyBytes {
  public:
    DemoLegacyBytes(std::uint32_t seed, FileId file);

    // Roughens the next row of the file (rows are counted from the first).
    void apply(std::vector<std::uint8_t>& row);

  private:
    FileId m_file;
    DemoRandom m_random;
    long long m_row = 0;
    std::vector<bool> m_key; // bytes of key 0
};

} // namespace gvt
