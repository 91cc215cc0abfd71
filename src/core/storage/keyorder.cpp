/*
 * Keeps the rows of a file as an array of slots sorted by key bytes and then row id. The first
 * eight key bytes sit in each slot as one integer, and longer keys keep the rest in a shared byte
 * buffer. An order is built with reset(), append() and finish(), after which insert() and erase()
 * change it. Out-of-order inserts wait in a pending list, which searches and walks merge by
 * calling settle() first, while the plain slot accessors read the array as it stands.
 */
#include "core/storage/keyorder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gvt {

namespace {

// Packs the bytes most significant first, so comparing two heads as integers gives the same answer
// as memcmp. A shorter key is filled with zeros on the right: the bytes 01 02 become
// 0x0102000000000000.
std::uint64_t headOf(const std::uint8_t* key, std::size_t width)
{
    std::uint64_t h = 0;
    const std::size_t n = std::min<std::size_t>(width, 8);
    for (std::size_t i = 0; i < 8; ++i)
        h = (h << 8) | (i < n ? key[i] : 0u);
    return h;
}

// A run of deletes leaves this many dead slots before they are dropped.
constexpr std::size_t MinDeadToCompact = 64;

// Fewer slots than this are sorted by comparison.
constexpr std::size_t MinRadixSort = 1024;

} // namespace

void KeyOrder::reset(std::size_t width)
{
    m_width = width;
    // Only bytes past the eighth need the side buffer: a width of 12 gives a tail of 4, a width of
    // 8 or less gives none.
    m_tailWidth = width > 8 ? width - 8 : 0;
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_tails.clear();
    m_tails.shrink_to_fit();
    m_pending.clear();
    m_dead = 0;
    m_front = 0;
    m_backGap = 0;
}

void KeyOrder::reserve(std::size_t rows)
{
    m_slots.reserve(rows);
    m_tails.reserve(rows * m_tailWidth);
}

// Reads m_width bytes from `key` and, for wide keys, appends the tail to m_tails. Slots and
// pending slots both refer to tails by index, so sorting them never moves tail bytes.
KeyOrder::Slot KeyOrder::makeSlot(const std::uint8_t* key, std::int64_t id)
{
    Slot s;
    s.head = headOf(key, m_width);
    s.id = id;
    if (m_tailWidth > 0) {
        // Counted in whole tails, not bytes: with 4-byte tails and 40 bytes stored, the new tail
        // is number 10.
        s.tail = static_cast<std::uint32_t>(m_tails.size() / m_tailWidth);
        m_tails.insert(m_tails.end(), key + 8, key + m_width);
    }
    return s;
}

void KeyOrder::append(const std::uint8_t* sortKey, std::int64_t id)
{
    m_slots.push_back(makeSlot(sortKey, id));
}

const std::uint8_t* KeyOrder::tailOf(const Slot& s) const
{
    return m_tails.data() + static_cast<std::size_t>(s.tail) * m_tailWidth;
}

bool KeyOrder::less(const Slot& a, const Slot& b) const
{
    if (a.head != b.head)
        return a.head < b.head;
    if (m_tailWidth > 0) {
        const int c = std::memcmp(tailOf(a), tailOf(b), m_tailWidth);
        if (c != 0)
            return c < 0;
    }
    // The row id breaks ties, so rows with equal keys still have one fixed order.
    return a.id < b.id;
}

KeyOrder::Probe KeyOrder::probe(std::string_view key, std::int64_t id) const
{
    // A key of another width than the order's is compared as cut or padded
    // with zeros; the engine only passes keys of the order's width.
    Probe p;
    p.id = id;
    std::uint8_t first[8] = {};
    std::memcpy(first, key.data(), std::min<std::size_t>({key.size(), m_width, 8}));
    p.head = headOf(first, 8);
    // Points into the caller's bytes, so the key must outlive the probe. For a key shorter than
    // the order's width the pointer stays null, which compare() handles.
    if (m_tailWidth > 0 && key.size() >= m_width)
        p.tail = reinterpret_cast<const std::uint8_t*>(key.data()) + 8;
    return p;
}

int KeyOrder::compare(const Slot& a, const Probe& b) const
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    if (m_tailWidth > 0) {
        int c = 0;
        if (b.tail) {
            c = std::memcmp(tailOf(a), b.tail, m_tailWidth);
        } else {
            // A null probe tail counts as all zeros, so a slot's tail can only be equal to it or
            // greater.
            const std::uint8_t* t = tailOf(a);
            c = std::any_of(t, t + m_tailWidth, [](std::uint8_t x) { return x != 0; }) ? 1 : 0;
        }
        if (c != 0)
            return c;
    }
    return a.id < b.id ? -1 : (a.id == b.id ? 0 : 1);
}

void KeyOrder::sortByHead()
{
    // Least significant digit first, 11 bits a pass; a pass whose digit is
    // the same in every slot is skipped (small numbers leave the high
    // digits alike). Each pass keeps the order of equal digits.
    constexpr int Bits = 11;
    constexpr std::size_t Buckets = std::size_t{1} << Bits;
    // Rounds up to 6 passes; the last one covers the remaining 9 bits.
    constexpr int Passes = (64 + Bits - 1) / Bits;
    const std::size_t n = m_slots.size();
    // One scan fills the counts of every pass, since moving slots around does not change how often
    // a digit occurs.
    std::vector<std::size_t> counts(Passes * Buckets, 0);
    for (const Slot& s : m_slots)
        for (int p = 0; p < Passes; ++p)
            ++counts[static_cast<std::size_t>(p) * Buckets + ((s.head >> (p * Bits)) & (Buckets - 1))];
    std::vector<Slot> other(n);
    Slot* from = m_slots.data();
    Slot* to = other.data();
    for (int p = 0; p < Passes; ++p) {
        std::size_t* count = counts.data() + static_cast<std::size_t>(p) * Buckets;
        // If the first slot's digit accounts for all n slots, the pass would move nothing. Reading
        // from[0] needs at least one slot, which finish() ensures through MinRadixSort.
        if (count[(from[0].head >> (p * Bits)) & (Buckets - 1)] == n)
            continue;
        // Turns counts into start positions: 3, 0, 2 become 0, 3, 3.
        std::size_t at = 0;
        for (std::size_t b = 0; b < Buckets; ++b)
            at += std::exchange(count[b], at);
        for (std::size_t i = 0; i < n; ++i)
            to[count[(from[i].head >> (p * Bits)) & (Buckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes that moved slots, the result lies in the other buffer.
    if (from != m_slots.data())
        std::copy(from, from + n, m_slots.data());
    // Equal keys by row id.
    auto byId = [](const Slot& a, const Slot& b) { return a.id < b.id; };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && m_slots[j].head == m_slots[i].head)
            ++j;
        // The passes keep the arrival order of equal heads, so rows appended in id order need no
        // second sort.
        if (j - i > 1 && !std::is_sorted(m_slots.begin() + static_cast<std::ptrdiff_t>(i),
                                         m_slots.begin() + static_cast<std::ptrdiff_t>(j), byId))
            std::sort(m_slots.begin() + static_cast<std::ptrdiff_t>(i),
                      m_slots.begin() + static_cast<std::ptrdiff_t>(j), byId);
        i = j;
    }
}

void KeyOrder::finish()
{
    auto byKey = [this](const Slot& a, const Slot& b) { return less(a, b); };
    // Rows read through an index that keeps the key order arrive sorted.
    // Keys of up to 8 bytes are whole in their head: sorted by its digits.
    if (!std::is_sorted(m_slots.begin(), m_slots.end(), byKey)) {
        if (m_tailWidth == 0 && m_slots.size() >= MinRadixSort)
            sortByHead();
        else
            std::sort(m_slots.begin(), m_slots.end(), byKey);
    }
    m_dead = 0;
    m_front = 0;
    m_backGap = 0;
}

std::size_t KeyOrder::slotCount()
{
    // Pending rows must be merged first to be counted. Dead slots are included in the result.
    settle();
    return m_slots.size();
}

std::string KeyOrder::key(std::size_t slot) const
{
    std::string out;
    keyInto(slot, out);
    return out;
}

void KeyOrder::keyInto(std::size_t slot, std::string& out) const
{
    out.resize(m_width);
    const Slot& s = m_slots[slot];
    // Undoes headOf(): byte 0 comes from the top eight bits, byte 7 from the lowest.
    for (std::size_t i = 0; i < std::min<std::size_t>(m_width, 8); ++i)
        out[i] = static_cast<char>((s.head >> (56 - 8 * i)) & 0xFF);
    if (m_tailWidth > 0)
        std::memcpy(out.data() + 8, tailOf(s), m_tailWidth);
}

// Dead slots take part in the search because they keep their keys, so the result may be a dead
// slot; nextLive() steps past it.
std::size_t KeyOrder::lowerBound(std::string_view key, std::int64_t id)
{
    settle();
    const Probe p = probe(key, id);
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), p,
                               [this](const Slot& s, const Probe& v) { return compare(s, v) < 0; });
    return static_cast<std::size_t>(it - m_slots.begin());
}

std::size_t KeyOrder::upperBound(std::string_view key, std::int64_t id)
{
    settle();
    const Probe p = probe(key, id);
    auto it = std::upper_bound(m_slots.begin(), m_slots.end(), p,
                               [this](const Probe& v, const Slot& s) { return compare(s, v) > 0; });
    return static_cast<std::size_t>(it - m_slots.begin());
}

std::size_t KeyOrder::nextLive(std::size_t slot)
{
    settle();
    // The front mark moves only when the walk covers everything from it onwards. With m_front at
    // 3, a walk from slot 10 to 12 proves nothing about slots 3 to 9.
    const bool fromFront = slot <= m_front;
    std::size_t i = std::max(slot, m_front);
    while (i < m_slots.size() && m_slots[i].dead)
        ++i;
    if (fromFront)
        m_front = i;
    return i < m_slots.size() ? i : npos;
}

std::size_t KeyOrder::prevLive(std::size_t slot)
{
    settle();
    if (m_slots.empty() || slot == npos)
        return npos;
    const std::size_t backEdge = m_slots.size() - m_backGap; // slots from here on are dead
    if (backEdge == 0)
        return npos;
    const bool fromBack = slot >= backEdge - 1;
    // Starts before the known dead end: with 10 slots and a gap of 3, the walk begins no later
    // than slot 6. If a walk from there stops at slot 4, the gap becomes 5.
    std::size_t i = std::min(slot, backEdge - 1);
    while (m_slots[i].dead) {
        if (i == 0) {
            if (fromBack)
                m_backGap = m_slots.size();
            return npos;
        }
        --i;
    }
    if (fromBack)
        m_backGap = m_slots.size() - 1 - i;
    return i;
}

std::size_t KeyOrder::firstLive()
{
    return nextLive(0);
}

std::size_t KeyOrder::lastLive()
{
    // Must come before the size is read, or the starting index would date from before the merge
    // and could miss the last rows.
    settle();
    return m_slots.empty() ? npos : prevLive(m_slots.size() - 1);
}

void KeyOrder::insert(std::string_view key, std::int64_t id)
{
    std::string padded;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
    if (key.size() < m_width) {
        padded.assign(key);
        padded.resize(m_width, '\0');
        bytes = reinterpret_cast<const std::uint8_t*>(padded.data());
    }
    const Slot s = makeSlot(bytes, id);
    // Compares against the last slot even if it is dead, as dead slots must stay in order too.
    // Pending rows need no check, since settle() merges them wherever they belong.
    if (m_slots.empty() || less(m_slots.back(), s)) {
        // Past the last key: the common case of a file filled in key order.
        m_slots.push_back(s);
        m_backGap = 0;
        return;
    }
    m_pending.push_back(s);
}

void KeyOrder::settle()
{
    if (m_pending.empty())
        return;
    auto byKey = [this](const Slot& a, const Slot& b) { return less(a, b); };
    std::sort(m_pending.begin(), m_pending.end(), byKey);
    // Merged from the back in place: only the slots after the first new
    // row's place move, each once.
    const std::size_t old = m_slots.size();
    m_slots.resize(old + m_pending.size());
    std::size_t i = old, j = m_pending.size(), w = m_slots.size();
    // Slots 10, 20, 40 with pending 15, 30 are written as 40, 30, 20, 15, and 10 stays put. The
    // write position is always i + j, so no unread slot is overwritten. On a tie the pending row
    // lands after the old slot, which is why erase() skips equal dead slots first.
    while (j > 0) {
        if (i > 0 && less(m_pending[j - 1], m_slots[i - 1]))
            m_slots[--w] = m_slots[--i];
        else
            m_slots[--w] = m_pending[--j];
    }
    m_pending.clear();
    // A merged row may now stand inside a stretch that was known to be dead, so both marks start
    // over.
    m_front = 0;
    m_backGap = 0;
}

bool KeyOrder::erase(std::string_view key, std::int64_t id)
{
    std::size_t i = lowerBound(key, id);
    const Probe p = probe(key, id);
    // Equal dead slots may stand before the live one (a row id used again).
    while (i < m_slots.size() && m_slots[i].dead && compare(m_slots[i], p) == 0)
        ++i;
    if (i >= m_slots.size() || m_slots[i].dead || compare(m_slots[i], p) != 0)
        return false;
    m_slots[i].dead = true;
    ++m_dead;
    maybeCompact();
    return true;
}

void KeyOrder::maybeCompact()
{
    // Both limits must be met: 100 slots are compacted at 64 dead, 1000 slots at 501.
    if (m_dead >= MinDeadToCompact && m_dead * 2 > m_slots.size())
        compact();
}

void KeyOrder::compact()
{
    // Pending slots also index m_tails, so they must be merged before that buffer is replaced.
    settle();
    if (m_dead == 0)
        return;
    std::vector<std::uint8_t> tails;
    if (m_tailWidth > 0)
        tails.reserve((m_slots.size() - m_dead) * m_tailWidth);
    std::size_t w = 0;
    // The write index never passes the read index, so slots can be packed in place. Tails lie in
    // insertion order rather than slot order, so they are copied to a new buffer and renumbered.
    for (std::size_t r = 0; r < m_slots.size(); ++r) {
        Slot s = m_slots[r];
        if (s.dead)
            continue;
        if (m_tailWidth > 0) {
            const std::uint8_t* t = tailOf(s);
            s.tail = static_cast<std::uint32_t>(tails.size() / m_tailWidth);
            tails.insert(tails.end(), t, t + m_tailWidth);
        }
        m_slots[w++] = s;
    }
    m_slots.resize(w);
    if (m_tailWidth > 0)
        m_tails = std::move(tails);
    m_dead = 0;
    m_front = 0;
    m_backGap = 0;
}

} // namespace gvt
