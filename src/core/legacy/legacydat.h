#pragma once

#include "core/storage/recordmanager.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace gvt {

// What a legacy Btrieve file says about itself in its file control record.
struct LegacyDatHeader {
    int version = 0; // 5 or 6
    int pageLength = 0;
    int recordLength = 0;         // the fixed part, user data only
    int physicalRecordLength = 0; // the slot size
    std::int64_t claimedRecords = 0;
    std::int64_t pageCount = 0;
    bool variableLength = false;
    bool blankTruncation = false;
    bool logKey = false; // the slots hold a log key (announced and with room for it)
    int keyCount = 0;
    std::vector<KeySegment> segments; // every segment of every key, in key order
    // The one collating sequence a converted file keeps (the host holds one
    // per file): the first one a key uses; empty when none.
    std::string acsName;
    std::vector<std::uint8_t> acs;
    // Things worth telling that do not stop a conversion.
    std::vector<std::string> notes;
};

// One record as stored: its bytes (fixed part, then any variable part) and
// where its slot lies in the file.
struct LegacyRecord {
    std::int64_t fileOffset = 0;
    std::vector<std::uint8_t> bytes;
};

// Reads a legacy Btrieve 5 or 6 file held in memory, never trusting it: every
// offset, count and chain is checked against the bytes there are. A file that
// cannot be read gets a problem text saying what is wrong; nothing throws.
class LegacyDatReader {
  public:
    explicit LegacyDatReader(std::span<const std::uint8_t> bytes) : m_file(bytes) {}

    // The bytes of a file's start that tell whether it can be a legacy file
    // at all, before the whole file is read.
    static constexpr std::size_t StartLength = 0x200;
    // What makes a file of `fileSize` bytes starting with `start` (its first
    // StartLength bytes, or all of them when fewer) no legacy file: not a
    // version 5 or 6 header, a page length no file has, too short for its
    // own page count. Empty when it may be one.
    static std::string startProblem(std::span<const std::uint8_t> start, std::int64_t fileSize);

    // Reads the file control record and key definitions; false with problem().
    bool readHeader();
    const LegacyDatHeader& header() const { return m_header; }

    // Walks the records in physical order. `visit` gets each one and returns
    // false to stop. `progress` (may be empty) gets the fraction of pages
    // walked, 0 to 1. False with problem() when the file is damaged.
    bool readRecords(const std::function<bool(const LegacyRecord&)>& visit,
                     const std::function<void(double)>& progress = {});
    // Records the walk found (after readRecords).
    std::int64_t recordsFound() const { return m_found; }
    // After a whole walk: how the records found differ from the count in the
    // header ("its header counts 6000 records, and 5986 were found"); empty
    // when they agree. The records found are read all the same.
    const std::string& countProblem() const { return m_countProblem; }

    const std::string& problem() const { return m_problem; }

  private:
    struct PatPair {
        std::int64_t physicalPage = 0; // where the pair should stand
        std::int64_t offset = 0;       // where its active copy was found
        std::int64_t shift = 0;        // stray bytes in front of the pair
    };

    bool fail(std::string text);
    bool have(std::int64_t offset, std::int64_t length) const;
    std::uint8_t u8(std::int64_t at) const { return m_file[static_cast<std::size_t>(at)]; }
    unsigned u16(std::int64_t at) const;
    std::uint32_t u32(std::int64_t at) const;
    std::uint32_t hilo(std::int64_t at) const;

    bool readKeys(std::int64_t fcr);
    bool readSegment(std::int64_t at, int key, int segment, KeySegment& out, int& acsPage);
    bool readAcsAt(std::int64_t at, std::string& name, std::vector<std::uint8_t>& table);

    // v6 page allocation tables.
    bool findPatPair(int n, PatPair& out);
    bool patEntry(std::int64_t logical, int& type, std::int64_t& physical);
    bool physicalOffset(std::int64_t physical, std::int64_t& offset);
    bool logicalPageOffset(std::int64_t logical, int wantType, std::int64_t& offset);

    bool readRecords5(const std::function<bool(const LegacyRecord&)>& visit,
                      const std::function<void(double)>& progress);
    bool readRecords6(const std::function<bool(const LegacyRecord&)>& visit,
                      const std::function<void(double)>& progress);
    // Appends the variable part that starts at `pointerAt` to `out`.
    bool readVariable(std::int64_t pointerAt, std::vector<std::uint8_t>& out);

    std::span<const std::uint8_t> m_file;
    LegacyDatHeader m_header;
    std::int64_t m_fcr = 0;     // offset of the active file control record
    std::int64_t m_deleted = 0; // v5: first deleted slot
    std::vector<PatPair> m_pats;
    std::int64_t m_found = 0;
    bool m_stopped = false; // the visitor stopped the walk
    // Variable fragments read so far, one bit per fragment number of each page.
    std::vector<bool> m_fragmentsSeen;
    std::string m_problem;
    std::string m_countProblem;
};

} // namespace gvt
