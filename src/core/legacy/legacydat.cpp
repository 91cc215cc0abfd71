/*
 * Turns the bytes of a Btrieve 5 or 6 file held in memory into a header, a list of key segments
 * and a stream of records. readHeader has to succeed before readRecords is called, because the
 * walk divides by and steps with the page length, slot size and counts it leaves in m_header.
 * Version 5 pages stand in the file at their own number, while version 6 pages are reached through
 * page allocation tables, which are located in order as they are needed and kept in m_pats. Both
 * walks hand each record to the visitor after readVariable has followed its chain of fragments. A
 * failure stores one text in m_problem and travels up as false.
 */
#include "core/legacy/legacydat.h"

#include "core/storage/keydefinition.h"
#include "core/storage/storedlayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace gvt {

namespace {

// Ends the version 5 chain of deleted slots, both in the header and in the last slot of the chain.
constexpr std::uint32_t NoPointer = 0xFFFFFFFFu;
constexpr std::int64_t KeyEntrySize = 30;
// How far past its computed place a page allocation table pair is looked
// for: the stray bytes seen in front of one are a page or so.
constexpr std::int64_t PatSearchLimit = 1 << 20;

std::string hex(std::int64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

std::string n(std::int64_t v)
{
    return std::to_string(v);
}

// Names a page type for problem texts. The default can say "index" because patEntry has already
// refused types that are neither listed here nor marked with bit 0x80.
std::string typeName(int type)
{
    switch (type) {
    case 'D':
        return "fixed data";
    case 'V':
        return "variable data";
    case 'A':
        return "collating sequence";
    case 'E':
        return "extra";
    case 0:
        return "free";
    default:
        return "index";
    }
}

} // namespace

// Needs just the first StartLength bytes, so a caller can turn a wrong file away before reading
// the rest. readHeader runs the same test again on the whole file, and its later reads rely on
// what is settled here: a known version and a page length of at least 512.
std::string LegacyDatReader::startProblem(std::span<const std::uint8_t> start, std::int64_t fileSize)
{
    if (start.size() < StartLength || fileSize < static_cast<std::int64_t>(StartLength))
        return "it is too short to be a Btrieve file (" + n(fileSize) + " bytes)";
    auto u16at = [&](std::size_t at) { return static_cast<unsigned>(start[at] | (start[at + 1] << 8)); };
    int version = 0;
    if (start[0] == 'F' && start[1] == 'C' && start[2] == 0 && start[3] == 0)
        version = 6;
    else if (u16at(0) == 0 && u16at(2) == 0 && start[6] == 0 && start[7] >= 3 && start[7] <= 5)
        version = 5;
    else
        return "it is not a Btrieve file (its first page is not a version 5 or 6 file header)";
    // A zero length must not get past this test, as the page length is a divisor here and
    // throughout the reader.
    const int pl = static_cast<int>(u16at(8));
    if (pl < 512 || pl % 512 != 0)
        return "its page length " + n(pl) + " is not a multiple of 512 (the header is damaged)";
    // The count is stored high word first: words 0 and 40 mean 40 pages, words 1 and 0 mean 65536.
    // Version 6 is left out because its count bounds logical page numbers (see patEntry), not
    // places in the file.
    if (version == 5) {
        const std::int64_t pages = (static_cast<std::int64_t>(u16at(0x26)) << 16) | u16at(0x28);
        if (pages > fileSize / pl)
            return "it is cut short: it should have " + n(pages) + " pages of " + n(pl) + " bytes, and has " +
                   n(fileSize / pl);
    }
    return {};
}

// Returns false so that a caller can record the problem and give up in one statement, "return
// fail(...)". The text replaces an earlier one.
bool LegacyDatReader::fail(std::string text)
{
    m_problem = std::move(text);
    return false;
}

// The length is compared with what remains after the offset instead of adding the two, so large
// values cannot overflow the sum. An empty range right at the end of the file counts as present.
bool LegacyDatReader::have(std::int64_t offset, std::int64_t length) const
{
    return offset >= 0 && length >= 0 && offset <= static_cast<std::int64_t>(m_file.size()) &&
           length <= static_cast<std::int64_t>(m_file.size()) - offset;
}

// Low byte first. Like u8 it does no range check of its own, so the caller has to know that the
// bytes are there, usually by a have() on the whole page.
unsigned LegacyDatReader::u16(std::int64_t at) const
{
    return static_cast<unsigned>(u8(at) | (u8(at + 1) << 8));
}

std::uint32_t LegacyDatReader::u32(std::int64_t at) const
{
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
}

// High word first, though each word has its low byte first: the bytes 01 00 02 00 give 0x00010002
// here and 0x00020001 in u32. Counts and slot pointers in the header use this order.
std::uint32_t LegacyDatReader::hilo(std::int64_t at) const
{
    return (static_cast<std::uint32_t>(u16(at)) << 16) | static_cast<std::uint32_t>(u16(at + 2));
}

// Starts from a clean state, so page allocation tables found earlier are not carried over. The
// keys are read last because a version 6 collating sequence is looked up by logical page, which
// needs the page length and page count already in m_header.
bool LegacyDatReader::readHeader()
{
    m_header = {};
    m_pats.clear();
    m_problem.clear();
    const auto size = static_cast<std::int64_t>(m_file.size());
    if (std::string problem = startProblem(m_file.first(std::min<std::size_t>(m_file.size(), StartLength)), size);
        !problem.empty())
        return fail(std::move(problem));
    m_header.version = u8(0) == 'F' ? 6 : 5;
    const int pl = static_cast<int>(u16(8));
    m_header.pageLength = pl;
    m_fcr = 0;
    // Version 6 keeps two copies of the header; the one used more often is current.
    if (m_header.version == 6 && have(pl, pl) && u8(pl) == 'F' && u8(pl + 1) == 'C' && u32(pl + 4) > u32(4))
        m_fcr = pl;
    // From here on the fixed offsets need no checks of their own: the active header page is wholly
    // in the file and at least 512 bytes long, and the fields read below lie under 0x110.
    if (!have(m_fcr, pl))
        return fail("it is cut short: its header page is incomplete");
    const std::int64_t f = m_fcr;
    if (u16(f + 0x0A) != 0)
        return fail("its header is damaged (bytes 0x0A-0x0B are not zero)");
    const unsigned flags = u16(f + 0x106);
    if (flags & 0x08)
        return fail("its records are compressed, which cannot be converted; copy it to an uncompressed "
                    "file with the Btrieve utility first");
    if (m_header.version == 5 && u16(f + 0x22) == 0xFFFF)
        return fail("Btrieve marked it as needing recovery (it was not closed properly); recover it with "
                    "the Btrieve utility first");
    m_header.keyCount = static_cast<int>(u16(f + 0x14));
    // Version 6 stores the number of keys twice, and a mismatch means that the key table cannot be
    // relied on to find the definitions.
    if (m_header.version == 6 && u8(f + 0x76) != m_header.keyCount)
        return fail("its key table is damaged (" + n(u8(f + 0x76)) + " entries for " + n(m_header.keyCount) +
                    " keys)");
    m_header.recordLength = static_cast<int>(u16(f + 0x16));
    m_header.physicalRecordLength = static_cast<int>(u16(f + 0x18));
    m_header.claimedRecords = hilo(f + 0x1A);
    m_header.pageCount = hilo(f + 0x26);
    const std::uint8_t varByte = u8(f + 0x38);
    m_header.variableLength = varByte == 0xFF || varByte == 0xFD || (flags & 0x01);
    m_header.blankTruncation = varByte == 0xFD || (flags & 0x02);
    m_deleted = hilo(f + 0x10);

    // The slot holds the usage count (v6), the fixed part and the variable
    // part's pointer right after it; a log key announced in the header takes
    // 8 more bytes only where the slot has room for them.
    const int overhead = (m_header.version == 6 ? 2 : 0) + (m_header.variableLength ? 4 : 0);
    // For a version 6 file with variable parts and a record length of 100, the overhead is 6, so a
    // log key is believed from a slot size of 114 upwards. In a smaller slot the announcement is
    // ignored.
    m_header.logKey =
        u8(f + 0x10C) == 1 && m_header.physicalRecordLength >= m_header.recordLength + overhead + 8;
    if (m_header.recordLength < 1)
        return fail("its record length is 0 (the header is damaged)");
    // The slot must hold the record and its overhead, and at least one slot must fit behind the
    // 6-byte page header. This keeps the slot size above zero and the number of slots per page at
    // one or more, which both walks divide by or count on.
    if (m_header.physicalRecordLength < m_header.recordLength + overhead ||
        m_header.physicalRecordLength > pl - 6)
        return fail("its record length " + n(m_header.recordLength) + " does not fit its slot of " +
                    n(m_header.physicalRecordLength) + " bytes in pages of " + n(pl) +
                    " (the header is damaged)");
    if (m_header.pageCount < 1)
        return fail("its page count is 0 (the header is damaged)");
    if (m_header.version == 5 && m_header.pageCount > size / pl)
        return fail("it is cut short: it should have " + n(m_header.pageCount) + " pages of " + n(pl) +
                    " bytes, and has " + n(size / pl));
    return readKeys(f);
}

// Decodes one 30-byte key entry. The collating page is handed back separately because KeySegment
// is not given it, and readKeys uses just the one from a key's first segment.
bool LegacyDatReader::readSegment(std::int64_t at, int key, int segment, KeySegment& out, int& acsPage)
{
    if (at < m_fcr || at + KeyEntrySize > m_fcr + m_header.pageLength)
        return fail("its key definitions run past the header page (the header is damaged)");
    const int flags = static_cast<int>(u16(at + 0x08));
    int offset = static_cast<int>(u16(at + 0x14));
    const int length = static_cast<int>(u16(at + 0x16));
    if (m_header.version == 6)
        offset -= 2; // counts the slot's usage count
    out = {};
    out.number = key;
    out.segment = segment;
    out.attributes = flags;
    // An extended key carries its type in a byte of its own. Older keys know just two types, told
    // apart by one flag bit.
    out.dataType = (flags & keyflag::Extended)
                       ? u8(at + 0x1C)
                       : ((flags & keyflag::OldBinary) ? keytype::OldBinaryType : keytype::OldAscii);
    out.offset = offset;
    out.length = length;
    out.nullValue = u8(at + 0x1D);
    // A 24-bit page number whose high byte comes first, followed by the low word.
    acsPage = (u8(at + 0x19) << 16) | static_cast<int>(u16(at + 0x1A));
    // Offset and length come from the file and are at most 65535 each, so their sum fits an int. A
    // version 6 offset below 2 has become negative by now and is refused here too.
    if (length < 1 || offset < 0 || offset + length > m_header.recordLength)
        return fail("key " + n(key) + " segment " + n(segment) + " (offset " + n(offset) + ", length " +
                    n(length) + ") lies outside the record of " + n(m_header.recordLength) + " bytes");
    return true;
}

// The layout is 7 bytes of page start, 8 bytes of name and 256 bytes of table, hence 0x0F for the
// table. The name is padded, so trailing spaces and zero bytes are cut off. Both results are
// copies.
bool LegacyDatReader::readAcsAt(std::int64_t at, std::string& name, std::vector<std::uint8_t>& table)
{
    if (!have(at, 0x0F + 256))
        return fail("its collating sequence lies past the end of the file (it is cut short)");
    name.assign(reinterpret_cast<const char*>(m_file.data() + at + 7), 8);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    table.assign(m_file.begin() + at + 0x0F, m_file.begin() + at + 0x0F + 256);
    return true;
}

bool LegacyDatReader::readKeys(std::int64_t f)
{
    struct KeyAcs {
        int key = 0;
        std::string name;
        std::vector<std::uint8_t> table;
    };
    std::vector<KeyAcs> keyAcs;
    const std::int64_t tableAt = f + u16(f + 0x78);
    // Version 5 definitions stand one after another from here, so "at" simply runs on from one key
    // to the next. Version 6 sets it anew for each key from a table of 2-byte offsets, counted
    // from the start of the header page.
    std::int64_t at = f + 0x110;
    for (int key = 0; key < m_header.keyCount; ++key) {
        if (m_header.version == 6) {
            const std::int64_t entry = tableAt + 2 * key;
            if (entry + 2 > f + m_header.pageLength)
                return fail("its key table runs past the header page (the header is damaged)");
            at = f + u16(entry);
        }
        std::vector<KeySegment> segments;
        int firstAcsPage = 0;
        for (int segment = 0;; ++segment) {
            // Counts the segments of all keys together. It also bounds this loop when the flag
            // that announces a further segment is set in entry after entry.
            if (static_cast<std::int64_t>(m_header.segments.size() + segments.size()) >= MaxKeySegments)
                return fail("its keys have more than " + n(MaxKeySegments) +
                            " segments (the header is damaged)");
            KeySegment s;
            int acsPage = 0;
            if (!readSegment(at, key, segment, s, acsPage))
                return false;
            if (segment == 0)
                firstAcsPage = acsPage;
            segments.push_back(s);
            at += KeyEntrySize;
            if (!(s.attributes & keyflag::Segmented))
                break;
        }
        // The definition built is dropped; the call is made for its verdict, so that a key the
        // host's own storage would refuse stops the reading here.
        std::string error;
        KeyDefinition::build(segments, &error);
        if (!error.empty())
            return fail("key " + n(key) + " cannot be used: " + error);
        bool usesAcs = std::any_of(segments.begin(), segments.end(), [](const KeySegment& s) {
            return (s.attributes & keyflag::UsesAcs) != 0;
        });
        m_header.segments.insert(m_header.segments.end(), segments.begin(), segments.end());
        // Page numbers 0 and 0xFFFFFF are taken as no page given, and the key then adds no
        // collating sequence.
        if (m_header.version == 6 && usesAcs && firstAcsPage != 0 && firstAcsPage != 0xFFFFFF) {
            std::int64_t off = 0;
            if (!logicalPageOffset(firstAcsPage, 'A', off))
                return false;
            KeyAcs k;
            k.key = key;
            if (!readAcsAt(off, k.name, k.table))
                return false;
            keyAcs.push_back(std::move(k));
        }
    }
    const std::int64_t pl = m_header.pageLength;
    // Version 5 has at most one collating sequence, looked for on the page after the header. A
    // page that does not begin with the mark means there is none, which is not an error.
    if (m_header.version == 5) {
        static constexpr std::uint8_t Mark[7] = {0, 0, 1, 0, 0, 0, 0xAC};
        if (have(pl, pl) && std::memcmp(m_file.data() + pl, Mark, sizeof Mark) == 0)
            return readAcsAt(pl, m_header.acsName, m_header.acs);
        return true;
    }
    if (!keyAcs.empty()) {
        m_header.acsName = keyAcs.front().name;
        m_header.acs = keyAcs.front().table;
        // Tables are compared, not names: two keys whose sequences differ in name but order alike
        // need no note.
        for (const auto& k : keyAcs)
            if (k.table != m_header.acs)
                m_header.notes.push_back("key " + n(k.key) + " collates by \"" + k.name + "\", key " +
                                         n(keyAcs.front().key) + " by \"" + keyAcs.front().name +
                                         "\": the converted file keeps one collating sequence, key " +
                                         n(keyAcs.front().key) + "'s");
    }
    return true;
}

// --- version 6 page allocation tables ---------------------------------------

bool LegacyDatReader::findPatPair(int pair, PatPair& out)
{
    const std::int64_t pl = m_header.pageLength;
    const std::int64_t stride = pl / 4;
    const std::int64_t size = static_cast<std::int64_t>(m_file.size());
    // A pair takes 2 pages and serves pageLength / 4 - 2 others, so pairs repeat every pageLength
    // / 4 pages. With pages of 4096 bytes they stand at physical pages 2, 1026, 2050 and so on.
    out.physicalPage = 2 + pair * stride;
    const std::int64_t prevShift = m_pats.empty() ? 0 : m_pats.back().shift;
    const std::int64_t expected = out.physicalPage * pl + prevShift;
    auto isCopy = [&](std::int64_t at) {
        return have(at, pl) && u8(at) == 'P' && u8(at + 1) == 'P' &&
               u16(at + 2) == static_cast<unsigned>(pair + 1);
    };
    std::int64_t found = -1;
    // One recognisable copy is enough to accept the computed place; which of the two is used is
    // settled below.
    if (isCopy(expected) || isCopy(expected + pl)) {
        found = expected;
    } else {
        if (expected >= size)
            return fail("it is cut short: page allocation table " + n(pair) + " lies past its end");
        // Large files grown by Btrieve 6.15 can hold stray bytes in front of
        // a pair; Btrieve finds the pair by its sequence number, and so do we.
        const std::int64_t last = std::min(size - pl, expected + PatSearchLimit);
        // Goes byte by byte, as stray bytes need not fill whole pages. The limit leaves a full
        // page behind each position tried, and the two letters are tested first to keep the long
        // scan cheap.
        for (std::int64_t at = expected + 1; at <= last; ++at)
            if (u8(at) == 'P' && u8(at + 1) == 'P' && isCopy(at)) {
                found = at;
                break;
            }
        if (found < 0)
            return fail("page allocation table " + n(pair) + " is missing (the file is damaged)");
    }
    // When both copies are there, the one with the higher count at byte 4 is current; on a tie the
    // first is taken.
    const bool first = isCopy(found), second = isCopy(found + pl);
    out.offset = (first && second) ? (u32(found + pl + 4) > u32(found + 4) ? found + pl : found)
                                   : (first ? found : found + pl);
    // The shift is the total from the start of the file, not the step since the last pair. With
    // 4096-byte pages, pair 1 belongs at 1026 * 4096 = 4202496; found at 4203008, it has a shift
    // of 512.
    out.shift = found - out.physicalPage * pl;
    return true;
}

// Looks up the type and physical page of a logical page, locating table pairs up to the one needed
// on the way. Logical pages count from 1.
bool LegacyDatReader::patEntry(std::int64_t logical, int& type, std::int64_t& physical)
{
    const std::int64_t perPat = m_header.pageLength / 4 - 2;
    if (logical < 1 || logical >= m_header.pageCount)
        return fail("a page reference (" + n(logical) + ") lies outside the file's " + n(m_header.pageCount) +
                    " pages (the file is damaged)");
    const std::int64_t pair = (logical - 1) / perPat;
    while (static_cast<std::int64_t>(m_pats.size()) <= pair) {
        PatPair p;
        if (!findPatPair(static_cast<int>(m_pats.size()), p))
            return false;
        m_pats.push_back(p);
    }
    // The entries follow an 8-byte page start, 4 bytes each. With 4096-byte pages a pair holds
    // 1022 entries, so logical page 1023 is entry 0 of pair 1.
    const std::int64_t at = m_pats[static_cast<std::size_t>(pair)].offset + 8 + 4 * ((logical - 1) % perPat);
    type = u8(at + 1);
    // The bytes are high, type, low, middle: 00 44 05 01 is data page 0x000105, or 261.
    physical = (static_cast<std::int64_t>(u8(at)) << 16) | (u8(at + 3) << 8) | u8(at + 2);
    if (!(type == 'D' || type == 'V' || type == 'A' || type == 'E' || type == 0 || (type & 0x80)))
        return fail("page allocation table " + n(pair) + " gives page " + n(logical) + " the unknown type " +
                    hex(type) + " (the file is damaged)");
    return true;
}

// Turns a physical page number into a place in the file and checks that the whole page is there.
// Pages 0 and 1 hold the two header copies, so a reference to them is damage.
bool LegacyDatReader::physicalOffset(std::int64_t physical, std::int64_t& offset)
{
    const std::int64_t pl = m_header.pageLength;
    std::int64_t shift = 0;
    // The shift of the last pair at or before this page applies; pairs are
    // found as the walk reaches them, so only those already found count.
    for (auto it = m_pats.rbegin(); it != m_pats.rend(); ++it)
        if (it->physicalPage <= physical) {
            shift = it->shift;
            break;
        }
    offset = physical * pl + shift;
    if (physical < 2 || !have(offset, pl))
        return fail("page " + n(physical) + " lies " +
                    (physical < 2 ? "on the header" : "past the end of the file") + " (the file is " +
                    (physical < 2 ? "damaged" : "cut short") + ")");
    return true;
}

// Joins both lookups and insists on the expected page type, so that a stray reference is not read
// as if it were a collating sequence or variable data.
bool LegacyDatReader::logicalPageOffset(std::int64_t logical, int wantType, std::int64_t& offset)
{
    int type = 0;
    std::int64_t physical = 0;
    if (!patEntry(logical, type, physical))
        return false;
    if (type != wantType)
        return fail("page " + n(logical) + " is a " + typeName(type) + " page where a " + typeName(wantType) +
                    " page belongs (the file is damaged)");
    return physicalOffset(physical, offset);
}

// --- records -------------------------------------------------------------------

bool LegacyDatReader::readRecords(const std::function<bool(const LegacyRecord&)>& visit,
                                  const std::function<void(double)>& progress)
{
    m_found = 0;
    m_stopped = false;
    m_problem.clear();
    m_countProblem.clear();
    // One bit for each of 256 fragment numbers on each page, with one page extra for an incomplete
    // page at the end. It is cleared per walk, so the records can be read again with the same
    // reader.
    m_fragmentsSeen.assign((m_file.size() / static_cast<std::size_t>(m_header.pageLength) + 1) * 256, false);
    // A file that holds no records is read as empty, whatever its pages hold.
    if (m_header.claimedRecords == 0)
        return true;
    const bool ok = m_header.version == 6 ? readRecords6(visit, progress) : readRecords5(visit, progress);
    // A walk the visitor stopped says nothing about the count. As both walks end once the claimed
    // number is reached, a difference here means that fewer records were found.
    if (ok && !m_stopped && m_found != m_header.claimedRecords)
        m_countProblem = "its header counts " + n(m_header.claimedRecords) + " records, and " + n(m_found) +
                         (m_found == 1 ? " was" : " were") + " found";
    return ok;
}

bool LegacyDatReader::readRecords5(const std::function<bool(const LegacyRecord&)>& visit,
                                   const std::function<void(double)>& progress)
{
    const std::int64_t pl = m_header.pageLength;
    const std::int64_t phys = m_header.physicalRecordLength;
    const std::int64_t size = static_cast<std::int64_t>(m_file.size());
    // Six bytes at the start of a page are not slots, and a remainder too small for a slot is left
    // over: 1024-byte pages with 100-byte slots hold (1024 - 6) / 100 = 10.
    const std::int64_t slots = (pl - 6) / phys;
    const std::int64_t pages = size / pl;
    // The deleted slots, one bit per slot of the file: the chain may only
    // step from slot to slot, so it is as long as the file has slots at most.
    std::vector<bool> deleted(static_cast<std::size_t>(pages * slots), false);
    for (std::uint32_t p = static_cast<std::uint32_t>(m_deleted); p != NoPointer; p = hilo(p)) {
        // A pointer is a file offset and must hit the start of a slot. With 1024-byte pages and
        // 100-byte slots, 2254 is page 2, 200 bytes in, so slot 2; 2260 leaves a remainder of 6
        // and is refused.
        const std::int64_t page = p / pl, inPage = p % pl - 6;
        if (page < 1 || page >= pages || inPage < 0 || inPage % phys != 0 || inPage / phys >= slots ||
            !(u8(page * pl + 5) & 0x80))
            return fail("its deleted-record chain points outside the record slots (" + hex(p) +
                        "; the file is damaged)");
        const auto bit = static_cast<std::size_t>(page * slots + inPage / phys);
        // Each slot can be deleted once, so a second visit proves a loop that would otherwise run
        // without end.
        if (deleted[bit])
            return fail("its deleted-record chain runs in a circle (the file is damaged)");
        deleted[bit] = true;
    }
    // A slot of a data page off the deleted chain holds a record unless it
    // was never used: then it is zero throughout. (A record whose fields but
    // its first are zero, an empty message, is a record all the same.) The
    // walk ends at the count in the header.
    LegacyRecord rec;
    for (std::int64_t page = 1; page < pages; ++page) {
        if (progress)
            progress(static_cast<double>(page) / static_cast<double>(pages));
        const std::int64_t off = page * pl;
        // Bit 0x80 of byte 5 marks a data page; other pages, such as those of the keys, are passed
        // over.
        if (!(u8(off + 5) & 0x80))
            continue;
        for (std::int64_t s = 0; s < slots; ++s) {
            const std::int64_t at = off + 6 + s * phys;
            if (deleted[static_cast<std::size_t>(page * slots + s)])
                continue;
            if (std::all_of(m_file.begin() + at, m_file.begin() + at + phys, [](std::uint8_t b) { return b == 0; }))
                continue;
            rec.fileOffset = at;
            // The same record object is filled again for each slot, so a visitor must copy
            // whatever it wants to keep after it returns.
            rec.bytes.assign(m_file.begin() + at, m_file.begin() + at + m_header.recordLength);
            if (m_header.variableLength && !readVariable(at + m_header.recordLength, rec.bytes))
                return false;
            // Counted before the visitor is asked, so the record at which it stops is included in
            // recordsFound().
            ++m_found;
            if (!visit(rec)) {
                m_stopped = true;
                return true;
            }
            if (m_found >= m_header.claimedRecords)
                return true;
        }
    }
    return true;
}

bool LegacyDatReader::readRecords6(const std::function<bool(const LegacyRecord&)>& visit,
                                   const std::function<void(double)>& progress)
{
    const std::int64_t pl = m_header.pageLength;
    const std::int64_t phys = m_header.physicalRecordLength;
    const std::int64_t slots = (pl - 6) / phys;
    LegacyRecord rec;
    // Goes by logical page number, so the order of records follows the allocation tables and not
    // necessarily their place in the file.
    for (std::int64_t logical = 1; logical < m_header.pageCount; ++logical) {
        if (progress)
            progress(static_cast<double>(logical) / static_cast<double>(m_header.pageCount));
        int type = 0;
        std::int64_t physical = 0;
        if (!patEntry(logical, type, physical))
            return false;
        if (type != 'D')
            continue;
        std::int64_t off = 0;
        if (!physicalOffset(physical, off))
            return false;
        // The page repeats its own logical number in the byte order of a table entry. Comparing it
        // catches a table or shift that leads to the wrong page before its bytes are taken for
        // records.
        const std::int64_t named =
            (static_cast<std::int64_t>(u8(off)) << 16) | (u8(off + 3) << 8) | u8(off + 2);
        if (named != logical || u8(off + 1) != 'D' || !(u8(off + 5) & 0x80))
            return fail("data page " + n(logical) + " (physical page " + n(physical) +
                        ") does not hold that page (the file is damaged)");
        for (std::int64_t s = 0; s < slots; ++s) {
            const std::int64_t at = off + 6 + s * phys;
            if (((u8(at) << 8) | u8(at + 1)) == 0)
                continue; // a free slot; used ones may follow
            rec.fileOffset = at;
            // The two bytes skipped are the slot's usage count; the variable part's pointer
            // follows the fixed part directly.
            rec.bytes.assign(m_file.begin() + at + 2, m_file.begin() + at + 2 + m_header.recordLength);
            if (m_header.variableLength && !readVariable(at + 2 + m_header.recordLength, rec.bytes))
                return false;
            ++m_found;
            if (!visit(rec)) {
                m_stopped = true;
                return true;
            }
            if (m_found >= m_header.claimedRecords)
                return true;
        }
    }
    return true;
}

// Follows the chain of fragments from the pointer behind a record's fixed part and appends their
// data to out. When it fails, out may already hold part of the chain, and the walks then give up
// without passing the record on.
bool LegacyDatReader::readVariable(std::int64_t pointerAt, std::vector<std::uint8_t>& out)
{
    const std::int64_t pl = m_header.pageLength;
    std::int64_t ptr = pointerAt;
    for (;;) {
        // The bytes are high, low, middle, then the fragment number: 00 12 01 03 is fragment 3 of
        // page 0x000112, or 274.
        const std::int64_t page =
            (static_cast<std::int64_t>(u8(ptr)) << 16) | (u8(ptr + 2) << 8) | u8(ptr + 1);
        const int fragment = u8(ptr + 3);
        // All ones ends the chain. Found in the slot itself, it means that the record has no
        // variable part.
        if (page == 0xFFFFFF && fragment == 0xFF)
            return true;
        std::int64_t off = 0;
        if (m_header.version == 6) {
            if (!logicalPageOffset(page, 'V', off))
                return false;
        } else {
            off = page * pl;
            if (page < 1 || !have(off, pl))
                return fail("a variable-length record points at page " + n(page) +
                            ", past the end of the file (it is cut short)");
        }
        // A fragment belongs to one record, once: one reached again is a
        // chain that runs in a circle or into another record's, and reading
        // it again could make a small file convert into a huge one.
        const auto seen = static_cast<std::size_t>(off / pl) * 256 + static_cast<std::size_t>(fragment);
        if (seen >= m_fragmentsSeen.size() || m_fragmentsSeen[seen])
            return fail("fragment " + n(fragment) + " of variable page " + n(page) +
                        " is reached twice (the file is damaged)");
        m_fragmentsSeen[seen] = true;
        // The fragment table grows backwards from the end of the page, 2 bytes per entry: in a
        // 1024-byte page fragment 0 is at 1022 and fragment 3 at 1016. An entry that would reach
        // into the 6-byte page start is treated as unused.
        const std::int64_t entryAt = off + pl - 2 * (fragment + 1);
        const unsigned entry = entryAt >= off + 6 ? u16(entryAt) : 0xFFFF;
        if (entry == 0xFFFF)
            return fail("a variable-length record points at an unused fragment " + n(fragment) + " of page " +
                        n(page) + " (the file is damaged)");
        const std::int64_t start = entry & 0x7FFF;
        // A linked fragment begins with the 4-byte pointer to the next one. Version 5 marks this
        // by the entry's top bit; in version 6 each fragment has one.
        const bool linked = (entry & 0x8000) || m_header.version == 6;
        std::int64_t end = -1;
        // No length is stored, so a fragment ends where the next used entry begins. With entries
        // 6, 0xFFFF and 106, fragment 0 runs from 6 to 106, which is 100 bytes. If no used entry
        // follows, end stays -1 and the fragment is refused below.
        for (std::int64_t k = fragment + 1; off + pl - 2 * (k + 1) >= off + start; ++k) {
            const unsigned e = u16(off + pl - 2 * (k + 1));
            if (e != 0xFFFF) {
                end = e & 0x7FFF;
                break;
            }
        }
        const std::int64_t head = linked ? 4 : 0;
        // The data must start behind the page start, have room for the link if there is one, and
        // end before the fragment's own table entry.
        if (start < 6 || end < start + head || end > pl - 2 * (fragment + 1))
            return fail("fragment " + n(fragment) + " of variable page " + n(page) +
                        " has no sound length (the file is damaged)");
        out.insert(out.end(), m_file.begin() + off + start + head, m_file.begin() + off + end);
        if (!linked)
            return true;
        // The link at the fragment's start is the next pointer to decode; its 4 bytes were left
        // out of the data above.
        ptr = off + start;
    }
}

} // namespace gvt
