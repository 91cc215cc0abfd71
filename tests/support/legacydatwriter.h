#pragma once

// Lays out legacy Btrieve 5 and 6 files from the format's documented facts,
// for tests, fuzz seeds and benchmarks. Not a Btrieve: it writes one layout
// of each version, with the quirks a reader has to survive on request.

#include "core/storage/recordmanager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gvt::test {

struct LegacyAcs {
    std::string name;                // up to 8 characters
    std::vector<std::uint8_t> table; // 256 bytes
};

struct LegacyDatLayout {
    int version = 6;
    int pageLength = 1024;
    int recordLength = 0; // the fixed part
    bool variable = false;
    bool logKey = false;
    // With logKey: whether the slots hold the log key's 8 bytes (a real v6
    // variable-length file announces one its slots have no room for).
    bool logKeyInSlot = true;
    // Offsets 0-based in the record; the writer adds the v6 usage count.
    std::vector<KeySegment> segments;
    // v5: the file's one sequence (page 1). v6: the sequence of every key
    // that uses one, unless keyAcs names another for that key.
    LegacyAcs acs;
    std::map<int, LegacyAcs> keyAcs;
    // Each record: the fixed part, then its variable part (if any).
    std::vector<std::vector<std::uint8_t>> records;
    int fragmentSize = 200; // largest variable fragment
    // Slots (counted over all slots in page order) holding no record: v5
    // deleted slots on the chain, v6 free slots. Their bytes are junk.
    std::vector<int> holes;
    // v5: an index page (junk records without the data bit) before the data.
    bool indexPage = true;
    // v6: a stale copy of the first data page, with junk records, that only
    // the inactive copy of the first page allocation table maps.
    bool staleCopy = false;
    // v6: stray bytes in front of page allocation table pair `shiftPair` (and
    // so in front of every later page); -1 for none.
    int shiftPair = -1;
    int shiftBytes = 4096;
    // Added to the record count the header claims.
    std::int64_t claimExtra = 0;
};

std::vector<std::uint8_t> writeLegacyDat(const LegacyDatLayout& layout);

// A plain table: byte i maps to itself, lower case letters to upper case.
LegacyAcs upperCaseAcs(const std::string& name = "UPPER");

// A sample file of the tests: records of 40 bytes holding a name (string, 16
// bytes, collated by upperCaseAcs(); repeated every seven records) at 0, a
// unique number (integer 4) at 16, map and room (two unsigned 4-byte segments
// of one key) at 20 and 24, and letters after; `variableBytes` more letters
// in each record's variable part.
constexpr int SampleRecordLength = 40;
std::vector<std::uint8_t> sampleRecord(int i, int variableBytes = 0);
std::vector<KeySegment> sampleSegments();
LegacyDatLayout sampleLayout(int version, int count, int variableBytes = 0);

} // namespace gvt::test
