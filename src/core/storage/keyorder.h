#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// The key 0 order of an open file: every row's sort key (all of one width,
// compared byte by byte) and id, sorted by key and then id.
//
// Slots are addressed by index. A deleted row leaves a dead slot that keeps
// its key, so the slots stay sorted and a delete costs one binary search;
// dead slots are dropped together once they outnumber the live ones, or when
// a run commits. A row added past the last key is appended; rows added
// elsewhere wait in a side list that is merged in one pass before the order
// is next read, so a run inserting many rows sorts them once.
class KeyOrder {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Empties the order for keys of `width` bytes.
    void reset(std::size_t width);
    std::size_t width() const { return m_width; }

    // Building: rows in any order, then finish() sorts them (a walk already
    // in order is only checked).
    void reserve(std::size_t rows);
    void append(const std::uint8_t* sortKey, std::int64_t id);
    void finish();

    std::size_t liveCount() const { return m_slots.size() + m_pending.size() - m_dead; }
    std::size_t deadCount() const { return m_dead; }
    std::size_t slotCount();

    // Slot access; the index is valid until the next change.
    bool live(std::size_t slot) const { return !m_slots[slot].dead; }
    std::int64_t id(std::size_t slot) const { return m_slots[slot].id; }
    std::string key(std::size_t slot) const;
    // The same into `out`, which keeps its room.
    void keyInto(std::size_t slot, std::string& out) const;

    // The first slot at or after (key, id), or slotCount().
    std::size_t lowerBound(std::string_view key, std::int64_t id);
    // The first slot after (key, id), or slotCount().
    std::size_t upperBound(std::string_view key, std::int64_t id);
    // The first live slot at or after `slot`, or npos.
    std::size_t nextLive(std::size_t slot);
    // The last live slot at or before `slot`, or npos.
    std::size_t prevLive(std::size_t slot);
    std::size_t firstLive();
    std::size_t lastLive();

    void insert(std::string_view key, std::int64_t id);
    // False when no live slot holds (key, id).
    bool erase(std::string_view key, std::int64_t id);
    // Drops every dead slot.
    void compact();

  private:
    struct Slot {
        std::uint64_t head = 0; // the key's first 8 bytes, big-endian
        std::int64_t id = 0;
        std::uint32_t tail = 0; // index of the rest of the key in m_tails
        bool dead = false;
    };
    struct Probe {
        std::uint64_t head = 0;
        const std::uint8_t* tail = nullptr;
        std::int64_t id = 0;
    };

    Slot makeSlot(const std::uint8_t* key, std::int64_t id);
    Probe probe(std::string_view key, std::int64_t id) const;
    const std::uint8_t* tailOf(const Slot& s) const;
    // <0, 0, >0 as slot a sorts before, with or after the probe.
    int compare(const Slot& a, const Probe& b) const;
    bool less(const Slot& a, const Slot& b) const;
    // Sorts keys no wider than their head, by head and then row id.
    void sortByHead();
    void settle();
    void maybeCompact();

    std::size_t m_width = 0;
    std::size_t m_tailWidth = 0;
    std::vector<Slot> m_slots;
    std::vector<std::uint8_t> m_tails;
    std::vector<Slot> m_pending;
    std::size_t m_dead = 0;
    // No live slot lies before m_front or after m_back: a run deleting from
    // either end does not walk its own dead slots again.
    std::size_t m_front = 0;
    std::size_t m_backGap = 0; // dead slots known at the end
};

} // namespace gvt
