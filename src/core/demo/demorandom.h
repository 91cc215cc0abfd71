#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gvt {

// The demo world's random numbers: splitmix64, so that the same seed gives
// the same world on every platform and library version. Each record kind
// draws from a stream of its own, so a change in one kind's generator leaves
// the others' content as it was.
class DemoRandom {
  public:
    DemoRandom(std::uint64_t seed, std::uint64_t stream)
        : m_state(seed * 0x9E3779B97F4A7C15ULL ^ (stream * 0xD1B54A32D192ED03ULL + 0x632BE59BD9B4E019ULL))
    {
        next();
    }

    std::uint64_t next()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number from lo to hi, both included.
    int range(int lo, int hi)
    {
        if (hi <= lo)
            return lo;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
    }

    // True in `percent` of 100 draws.
    bool chance(int percent) { return range(0, 99) < percent; }

    std::size_t index(std::size_t count) { return count == 0 ? 0 : static_cast<std::size_t>(next() % count); }

    template <class T> const T& pick(const std::vector<T>& items) { return items[index(items.size())]; }
    template <class T, std::size_t N> const T& pick(const T (&items)[N]) { return items[index(N)]; }

  private:
    std::uint64_t m_state;
};

} // namespace gvt
