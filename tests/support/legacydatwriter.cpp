/*
 * Builds a legacy keyed data file in memory, byte by byte, from a description of its records,
 * keys, holes and oddities, so that tests can read back a file whose contents they know. Pages are
 * numbered first, then variable parts, data pages and control record are filled in, and finally
 * everything is put at its physical place. In version 5 a page's number is its position; in
 * version 6 numbers are logical and go through pairs of mapping pages. The sample functions at the
 * end supply matching records, keys and a ready layout.
 */
#include "support/legacydatwriter.h"

#include "core/storage/keydefinition.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace gvt::test {

namespace {

using Page = std::vector<std::uint8_t>;

// Stores the low byte first and drops anything above 16 bits. at() throws when the page is too
// short.
void put16(Page& b, std::size_t at, unsigned v)
{
    b.at(at) = static_cast<std::uint8_t>(v & 0xFF);
    b.at(at + 1) = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(Page& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Stores the high word first, though each word has its low byte first: 0x00012345 becomes 01 00 45
// 23, where put32 would give 45 23 01 00.
void putHilo(Page& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

// [high][type][low][mid]
void putRef(Page& b, std::size_t at, std::uint32_t page, int type)
{
    // Three bytes hold the page number, so it must stay below 0x1000000. Page 0x012345 with type
    // 'D' (0x44) becomes 01 44 45 23.
    b.at(at) = static_cast<std::uint8_t>(page >> 16);
    b.at(at + 1) = static_cast<std::uint8_t>(type);
    b.at(at + 2) = static_cast<std::uint8_t>(page & 0xFF);
    b.at(at + 3) = static_cast<std::uint8_t>((page >> 8) & 0xFF);
}

// [high][low][mid][fragment]
void putVarPointer(Page& b, std::size_t at, std::uint32_t page, int fragment)
{
    // Page 0xFFFFFF with fragment 0xFF is the value the writer uses for the end of a chain.
    b.at(at) = static_cast<std::uint8_t>(page >> 16);
    b.at(at + 1) = static_cast<std::uint8_t>(page & 0xFF);
    b.at(at + 2) = static_cast<std::uint8_t>((page >> 8) & 0xFF);
    b.at(at + 3) = static_cast<std::uint8_t>(fragment);
}

void putAcs(Page& b, const LegacyAcs& acs)
{
    b.at(6) = 0xAC;
    std::string name = acs.name;
    // The name field is exactly eight bytes: a shorter name is padded with blanks, a longer one
    // cut. The table follows directly, as 7 + 8 = 0x0F.
    name.resize(8, ' ');
    std::copy(name.begin(), name.end(), b.begin() + 7);
    std::copy(acs.table.begin(), acs.table.end(), b.begin() + 0x0F);
}

// Where a piece of a variable part was placed. The page is an index into varPages, so firstVar
// must be added before it is written as a page number; the entry is its position in that page's
// directory.
struct Fragment {
    std::size_t page = 0;
    int entry = 0;
    std::size_t offset = 0;
};

} // namespace

// Maps each byte to its capital, so that 'a' (97) sorts as 'A' (65) and keys compare without
// regard to case.
LegacyAcs upperCaseAcs(const std::string& name)
{
    LegacyAcs acs{name, std::vector<std::uint8_t>(256)};
    for (int i = 0; i < 256; ++i)
        acs.table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::toupper(i));
    return acs;
}

// Writes the version 6 form when the version is 6 and the version 5 form for any other number.
// Throws std::invalid_argument if a page has no room for even one slot.
std::vector<std::uint8_t> writeLegacyDat(const LegacyDatLayout& layout)
{
    const bool v6 = layout.version == 6;
    const auto pl = static_cast<std::size_t>(layout.pageLength);
    const std::size_t head = v6 ? 2 : 0;
    const auto recLen = static_cast<std::size_t>(layout.recordLength);
    // A slot may be longer than the record. A version 6 record of 100 bytes with a variable part
    // takes 2 + 100 + 4 = 106, and a page of 1024 bytes holds (1024 - 6) / 106 = 9 of them after
    // its six-byte header.
    const std::size_t phys = head + recLen + (layout.variable ? 4 : 0) + (layout.logKey && layout.logKeyInSlot ? 8 : 0);
    const std::size_t slotsPerPage = (pl - 6) / phys;
    if (slotsPerPage == 0)
        throw std::invalid_argument("record does not fit a page");

    // Which slot holds which record (-1 a hole).
    const std::set<int> holes(layout.holes.begin(), layout.holes.end());
    std::vector<long> slotRecord;
    // Goes on past the last record while the next slot is a hole, so holes directly behind the
    // records are kept. Three records with holes 1 and 4 give 0, -1, 1, 2, -1; a hole listed
    // further out is never reached.
    for (std::size_t r = 0, s = 0; r < layout.records.size() || holes.count(static_cast<int>(s)); ++s)
        slotRecord.push_back(holes.count(static_cast<int>(s)) ? -1 : static_cast<long>(r++));
    // Rounds up, and keeps one data page even for a file without records.
    const std::size_t dataPages =
        std::max<std::size_t>(1, (slotRecord.size() + slotsPerPage - 1) / slotsPerPage);

    // Keys are counted by their highest number, so a number that is left out still counts as a
    // key, one without segments.
    int keyCount = 0;
    for (const auto& s : layout.segments)
        keyCount = std::max(keyCount, s.number + 1);

    // Collating sequences: v5 one on page 1; v6 one page per distinct table.
    std::vector<LegacyAcs> acsPages;
    std::map<int, std::size_t> keyAcsIndex;
    if (v6) {
        for (int k = 0; k < keyCount; ++k) {
            bool uses = false;
            for (const auto& s : layout.segments)
                uses = uses || (s.number == k && (s.attributes & 0x20));
            auto it = layout.keyAcs.find(k);
            // A key's own table goes before the layout's shared one. The key gets neither unless
            // one of its segments has the 0x20 bit.
            const LegacyAcs* acs =
                it != layout.keyAcs.end() ? &it->second : (layout.acs.table.empty() ? nullptr : &layout.acs);
            if (!uses || !acs)
                continue;
            std::size_t i = 0;
            // Keys whose tables hold the same bytes share one page, which carries the name of the
            // first.
            while (i < acsPages.size() && acsPages[i].table != acs->table)
                ++i;
            if (i == acsPages.size())
                acsPages.push_back(*acs);
            keyAcsIndex[k] = i;
        }
    } else if (layout.acs.table.size() == 256) {
        acsPages.push_back(layout.acs);
    }

    // Page numbers (v5 physical, v6 logical).
    std::uint32_t next = 1;
    // Page 0 is left for the control record. With one collating page, an index page and two data
    // pages the numbers are 1, 2 and 3 to 4, and variable pages start at 5. Those come last
    // because their count is not yet known here.
    const std::uint32_t firstAcs = next;
    next += static_cast<std::uint32_t>(acsPages.size());
    const std::uint32_t indexPage = layout.indexPage ? next++ : 0;
    const std::uint32_t firstData = next;
    next += static_cast<std::uint32_t>(dataPages);
    const std::uint32_t firstVar = next;

    // Variable parts: fragments placed page by page.
    std::vector<Page> varPages;
    std::vector<std::size_t> varFree, varEntries;
    std::vector<std::vector<Fragment>> recordFragments(layout.records.size());
    for (std::size_t r = 0; r < layout.records.size() && layout.variable; ++r) {
        const auto& rec = layout.records[r];
        if (rec.size() <= recLen)
            continue;
        const std::size_t total = rec.size() - recLen;
        const auto chunk = static_cast<std::size_t>(layout.fragmentSize);
        // The fragment size must be above zero or this loop would not advance, and small enough
        // for one fragment to fit an empty page along with its directory.
        for (std::size_t done = 0; done < total; done += chunk) {
            const std::size_t n = std::min(chunk, total - done);
            const bool last = done + n >= total;
            // In version 6 a fragment always begins with a four-byte pointer; in version 5 only
            // when another one follows it.
            const std::size_t need = n + ((v6 || !last) ? 4 : 0);
            // Data grows up from the header while the directory grows down from the page end, two
            // bytes an entry. The + 2 reserves room for the new entry and for the closing one that
            // marks the free space.
            if (varPages.empty() || varFree.back() + need + 2 * (varEntries.back() + 2) > pl) {
                varPages.emplace_back(pl, 0);
                varFree.push_back(6);
                varEntries.push_back(0);
                Page& vp = varPages.back();
                const auto number = firstVar + static_cast<std::uint32_t>(varPages.size() - 1);
                if (v6)
                    putRef(vp, 0, number, 'V');
                else
                    putHilo(vp, 0, number);
            }
            Fragment f{varPages.size() - 1, static_cast<int>(varEntries.back()), varFree.back()};
            Page& vp = varPages.back();
            const std::size_t dataAt = f.offset + ((v6 || !last) ? 4 : 0);
            std::copy(rec.begin() + static_cast<long>(recLen + done),
                      rec.begin() + static_cast<long>(recLen + done + n),
                      vp.begin() + static_cast<long>(dataAt));
            // Entry 0 is in the last two bytes of the page, entry 1 in the two before. The top bit
            // says that the fragment begins with a pointer, so offsets have to stay below 0x8000.
            put16(vp, pl - 2 * (static_cast<std::size_t>(f.entry) + 1),
                  static_cast<unsigned>(f.offset) | ((v6 || !last) ? 0x8000u : 0u));
            varFree.back() += need;
            ++varEntries.back();
            recordFragments[r].push_back(f);
        }
        // Each fragment's pointer names the next; the last one's ends the chain.
        auto& frags = recordFragments[r];
        // Done in a second pass, because the place of the following fragment is unknown while a
        // fragment is being written. The last version 5 fragment has no pointer space and is left
        // alone.
        for (std::size_t i = 0; i < frags.size(); ++i) {
            Page& vp = varPages[frags[i].page];
            if (i + 1 < frags.size())
                putVarPointer(vp, frags[i].offset, firstVar + static_cast<std::uint32_t>(frags[i + 1].page),
                              frags[i + 1].entry);
            else if (v6)
                putVarPointer(vp, frags[i].offset, 0xFFFFFF, 0xFF);
        }
    }
    // Each page's directory ends with an entry marking where free space begins.
    for (std::size_t i = 0; i < varPages.size(); ++i)
        put16(varPages[i], pl - 2 * (varEntries[i] + 1), static_cast<unsigned>(varFree[i]));
    const std::uint32_t pageCount = firstVar + static_cast<std::uint32_t>(varPages.size());

    // Data pages.
    std::vector<Page> data(dataPages, Page(pl, 0));
    std::vector<std::size_t> holeOffsets; // v5: relative to the first data page
    for (std::size_t s = 0; s < slotRecord.size(); ++s) {
        Page& page = data[s / slotsPerPage];
        // With 9 slots of 106 bytes to a page, slot 10 is the second one on the second page, at 6
        // + 106 = 112.
        const std::size_t at = 6 + (s % slotsPerPage) * phys;
        if (slotRecord[s] < 0) {
            // Filling the hole with a fixed byte makes it recognizable if a reader takes it for a
            // record. Version 6 marks it by a zero in its first two bytes, version 5 by a place in
            // the deleted chain.
            std::fill(page.begin() + static_cast<long>(at), page.begin() + static_cast<long>(at + phys),
                      0xA5);
            if (v6) {
                page[at] = page[at + 1] = 0;
            } else {
                holeOffsets.push_back((s / slotsPerPage) * pl + at);
            }
            continue;
        }
        const auto r = static_cast<std::size_t>(slotRecord[s]);
        const auto& rec = layout.records[r];
        if (v6) {
            page[at] = 0;
            page[at + 1] = 1;
        }
        // Copies just the fixed part. A shorter record is padded with zeros, since the page was
        // cleared beforehand.
        std::copy(rec.begin(), rec.begin() + static_cast<long>(std::min(rec.size(), recLen)),
                  page.begin() + static_cast<long>(at + head));
        if (layout.variable) {
            const std::size_t p = at + head + recLen;
            // A record without a variable part still has the pointer field, so it gets the end
            // marker.
            if (recordFragments[r].empty())
                putVarPointer(page, p, 0xFFFFFF, 0xFF);
            else
                putVarPointer(page, p, firstVar + static_cast<std::uint32_t>(recordFragments[r][0].page),
                              recordFragments[r][0].entry);
        }
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto number = firstData + static_cast<std::uint32_t>(i);
        if (v6)
            putRef(data[i], 0, number, 'D');
        else
            putHilo(data[i], 0, number);
        data[i][4] = 1;
        data[i][5] = 0x80;
    }

    // The file control record.
    auto fcr = [&](std::uint32_t usage, std::uint32_t claimed) {
        // The usage number is written for version 6 only, where two copies of this page exist and
        // the number tells them apart.
        Page b(pl, 0);
        if (v6) {
            b[0] = 'F';
            b[1] = 'C';
            put32(b, 4, usage);
        } else {
            b[7] = 5;
        }
        put16(b, 8, static_cast<unsigned>(pl));
        put16(b, 0x14, static_cast<unsigned>(keyCount));
        put16(b, 0x16, static_cast<unsigned>(recLen));
        put16(b, 0x18, static_cast<unsigned>(phys));
        putHilo(b, 0x1A, claimed);
        putHilo(b, 0x26, pageCount);
        b[0x38] = layout.variable ? 0xFF : 0;
        put16(b, 0x106, layout.variable ? 1 : 0);
        b[0x10C] = layout.logKey ? 1 : 0;
        std::size_t at = 0x110;
        // Version 6 puts a list of two-byte offsets, one per key, in front of the definitions.
        // With three keys the first definition is at 0x110 + 6 = 0x116, and after one segment of
        // 30 bytes the next key begins at 0x134.
        if (v6) {
            b[0x76] = static_cast<std::uint8_t>(keyCount);
            put16(b, 0x78, 0x110);
            at += 2 * static_cast<std::size_t>(keyCount);
        }
        for (int k = 0; k < keyCount; ++k) {
            std::vector<KeySegment> segs;
            for (const auto& s : layout.segments)
                if (s.number == k)
                    segs.push_back(s);
            if (v6)
                put16(b, 0x110 + 2 * static_cast<std::size_t>(k), static_cast<unsigned>(at));
            for (std::size_t i = 0; i < segs.size(); ++i, at += 30) {
                const KeySegment& s = segs[i];
                // The 0x10 bit says that the key has another segment. It is set from the segment's
                // position, whatever the caller passed in.
                int flags = s.attributes & ~0x10;
                if (i + 1 < segs.size())
                    flags |= 0x10;
                put16(b, at + 8, static_cast<unsigned>(flags));
                // Offsets count from the start of the slot, so version 6 adds its two leading
                // bytes: a field at 16 is written as 18.
                put16(b, at + 0x14, static_cast<unsigned>(s.offset + static_cast<int>(head)));
                put16(b, at + 0x16, static_cast<unsigned>(s.length));
                if (v6 && keyAcsIndex.count(k)) {
                    const std::uint32_t page = firstAcs + static_cast<std::uint32_t>(keyAcsIndex[k]);
                    b.at(at + 0x19) = static_cast<std::uint8_t>(page >> 16);
                    put16(b, at + 0x1A, page & 0xFFFF);
                }
                b.at(at + 0x1C) = static_cast<std::uint8_t>(s.dataType);
                b.at(at + 0x1D) = static_cast<std::uint8_t>(s.nullValue);
            }
        }
        return b;
    };
    // claimExtra may be negative, hence the signed sum: 10 records and -3 claim 7, which lets the
    // control record disagree with the data.
    const auto claimed =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(layout.records.size()) + layout.claimExtra);

    std::map<std::uint32_t, Page> physical; // physical page -> bytes
    std::vector<Page> acs(acsPages.size(), Page(pl, 0));
    for (std::size_t i = 0; i < acsPages.size(); ++i) {
        const auto number = firstAcs + static_cast<std::uint32_t>(i);
        putAcs(acs[i], acsPages[i]);
        if (v6)
            putRef(acs[i], 0, number, 'A');
        else
            putHilo(acs[i], 0, number);
    }
    // The index page has a proper header but only filler below it, so it gives a reader no usable
    // key entries.
    Page index(pl, 'X');
    if (v6)
        putRef(index, 0, indexPage, 0x80);
    else {
        putHilo(index, 0, indexPage);
        index[5] = 0;
    }

    if (!v6) {
        Page f = fcr(0, claimed);
        // The deleted chain, through absolute offsets.
        const std::size_t base = firstData * pl;
        // Holds the first hole's offset in the file, or all ones when there is none. With pages of
        // 1024 bytes and data from page 3, a hole at 112 gives 3072 + 112 = 3184.
        putHilo(f, 0x10,
                holeOffsets.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(base + holeOffsets[0]));
        // Each hole's first four bytes name the next hole. This must come before the data pages
        // are copied into physical, or the links would be lost.
        for (std::size_t i = 0; i < holeOffsets.size(); ++i) {
            const std::size_t rel = holeOffsets[i];
            putHilo(data[rel / pl], rel % pl,
                    i + 1 < holeOffsets.size() ? static_cast<std::uint32_t>(base + holeOffsets[i + 1])
                                               : 0xFFFFFFFFu);
        }
        physical[0] = f;
        for (std::size_t i = 0; i < acs.size(); ++i)
            physical[firstAcs + static_cast<std::uint32_t>(i)] = acs[i];
        if (layout.indexPage)
            physical[indexPage] = index;
        for (std::size_t i = 0; i < data.size(); ++i)
            physical[firstData + static_cast<std::uint32_t>(i)] = data[i];
        for (std::size_t i = 0; i < varPages.size(); ++i)
            physical[firstVar + static_cast<std::uint32_t>(i)] = varPages[i];
    } else {
        // This copy claims no records and has the lower usage number, so a reader that picks the
        // wrong control record shows it at once.
        physical[0] = fcr(1, 0); // the older copy
        physical[1] = fcr(2, claimed);
        // Mapping pages come in pairs, one pair every pl / 4 pages from page 2 on. Entries of four
        // bytes after an eight-byte header fill the page exactly: 1024 bytes hold 254 entries, and
        // the pairs are at 2 and 3, then 258 and 259.
        const std::size_t stride = pl / 4;
        const std::size_t perPat = stride - 2;
        const std::size_t logicalPages = pageCount - 1;
        const std::size_t pairs = (logicalPages + perPat - 1) / perPat;
        std::uint32_t nextPhysical = 2;
        // Hands out physical pages in order and steps over those kept for the pairs: the first is
        // 4, and with a stride of 256 page 257 is followed by 260.
        auto allocate = [&] {
            while ((nextPhysical - 2) % stride < 2)
                ++nextPhysical;
            return nextPhysical++;
        };
        std::uint32_t stalePhysical = 0;
        if (layout.staleCopy) {
            // An outdated copy of the first data page whose slots all look occupied. Only the
            // inactive mapping page refers to it, so its 'S' records turn up when a reader scans
            // pages without following the current map.
            stalePhysical = allocate();
            Page stale(pl, 0);
            putRef(stale, 0, firstData, 'D');
            stale[5] = 0x80;
            for (std::size_t s = 0; s < slotsPerPage; ++s) {
                const std::size_t at = 6 + s * phys;
                std::fill(stale.begin() + static_cast<long>(at), stale.begin() + static_cast<long>(at + phys),
                          'S');
                stale[at] = 0;
                stale[at + 1] = 7;
            }
            physical[stalePhysical] = stale;
        }
        // Logical pages count from 1, so entry 0 stays unused.
        std::vector<std::uint32_t> map(logicalPages + 1, 0);
        std::vector<int> types(logicalPages + 1, 0);
        for (std::uint32_t l = 1; l <= logicalPages; ++l) {
            map[l] = allocate();
            if (l >= firstAcs && l < firstAcs + acs.size()) {
                physical[map[l]] = acs[l - firstAcs];
                types[l] = 'A';
            } else if (layout.indexPage && l == indexPage) {
                physical[map[l]] = index;
                types[l] = 0x80;
            } else if (l >= firstData && l < firstVar) {
                physical[map[l]] = data[l - firstData];
                types[l] = 'D';
            } else {
                physical[map[l]] = varPages[l - firstVar];
                types[l] = 'V';
            }
        }
        for (std::size_t n = 0; n < pairs; ++n) {
            Page active(pl, 0), inactive(pl, 0);
            for (Page* p : {&active, &inactive}) {
                (*p)[0] = (*p)[1] = 'P';
                put16(*p, 2, static_cast<unsigned>(n + 1));
            }
            // The higher usage number marks the current page of the pair.
            put32(active, 4, 9);
            put32(inactive, 4, 4);
            for (std::size_t e = 0; e < perPat; ++e) {
                // With 254 entries to a page, the second pair begins at logical page 255.
                const std::size_t l = n * perPat + e + 1;
                if (l > logicalPages)
                    break;
                putRef(active, 8 + 4 * e, map[l], types[l]);
                const bool staleHere = layout.staleCopy && l == firstData;
                putRef(inactive, 8 + 4 * e, staleHere ? stalePhysical : map[l], types[l]);
            }
            const auto at = static_cast<std::uint32_t>(2 + n * stride);
            // Alternate which copy is current, so both places are read.
            physical[at] = n % 2 ? active : inactive;
            physical[at + 1] = n % 2 ? inactive : active;
        }
    }

    // Lay the pages out, with stray bytes in front of the shifted pair.
    const std::uint32_t lastPhysical = physical.rbegin()->first;
    const bool shifted = v6 && layout.shiftPair >= 0;
    const std::size_t shiftAt = shifted ? (2 + static_cast<std::size_t>(layout.shiftPair) * (pl / 4)) : 0;
    // The shift applies only if the chosen pair lies within the file. It moves that page and all
    // after it off the page grid: pair 1 with 1024-byte pages and 512 stray bytes begins at 258 *
    // 1024 + 512 = 264704.
    const std::size_t shift =
        shifted && shiftAt <= lastPhysical ? static_cast<std::size_t>(layout.shiftBytes) : 0;
    // Physical pages that were never filled stay zero.
    std::vector<std::uint8_t> out((lastPhysical + 1) * pl + shift, 0);
    if (shift)
        std::fill(out.begin() + static_cast<long>(shiftAt * pl),
                  out.begin() + static_cast<long>(shiftAt * pl + shift), 0xCC);
    for (const auto& [p, bytes] : physical) {
        const std::size_t at = p * pl + (shift && p >= shiftAt ? shift : 0);
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<long>(at));
    }
    return out;
}

// The contents depend on the number alone, so a test can rebuild the record it expects. Number 301
// gives "name 0", 1301, 2 and 301; names repeat every seven records, while the value at 16 is
// different for each.
std::vector<std::uint8_t> sampleRecord(int i, int variableBytes)
{
    std::vector<std::uint8_t> r(static_cast<std::size_t>(SampleRecordLength + variableBytes), 0);
    const std::string name = "name " + std::to_string(i % 7);
    std::copy(name.begin(), name.end(), r.begin());
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b)
            r[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(v >> (8 * b));
    };
    put(16, static_cast<std::uint32_t>(1000 + i));
    put(20, static_cast<std::uint32_t>(1 + i / 300));
    put(24, static_cast<std::uint32_t>(i));
    // The starting letter moves with the record number, so neighbouring records differ in their
    // variable part too.
    for (std::size_t b = 28; b < r.size(); ++b)
        r[b] = static_cast<std::uint8_t>('a' + (b + static_cast<std::size_t>(i)) % 26);
    return r;
}

// The offsets must match what sampleRecord() writes. Key 0 allows duplicates because the names
// repeat, and key 2 joins the group number at 20 with the record number at 24.
std::vector<KeySegment> sampleSegments()
{
    return {
        {0, 0, keyflag::Duplicates | keyflag::Modifiable | keyflag::UsesAcs | keyflag::Extended,
         keytype::String, 0, 16, 0},
        {1, 0, keyflag::Extended, keytype::Integer, 16, 4, 0},
        {2, 0, keyflag::Extended | keyflag::Segmented, keytype::Unsigned, 20, 4, 0},
        {2, 1, keyflag::Extended, keytype::Unsigned, 24, 4, 0},
    };
}

// Sets up a plain file with records numbered from 0, variable only if variableBytes is above zero.
// Holes, stale copies, shifts and the like keep their defaults for the caller to change.
LegacyDatLayout sampleLayout(int version, int count, int variableBytes)
{
    LegacyDatLayout s;
    s.version = version;
    s.recordLength = SampleRecordLength;
    s.variable = variableBytes > 0;
    s.segments = sampleSegments();
    s.acs = upperCaseAcs();
    for (int i = 0; i < count; ++i)
        s.records.push_back(sampleRecord(i, variableBytes));
    return s;
}

} // namespace gvt::test
