#pragma once

#include "core/exchange/exchangekind.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace gvt {

class Game;
class Prompter;

// What a run asks of the program around it; each hook may be empty (the
// command line has no windows).
struct ExchangeHooks {
    // Closes every window but the one named. False when one stays open
    // because it keeps edits it could not save: the run must not start.
    std::function<bool(const std::string& formName)> unloadAllExcept;
    // Switches the main window off while the run works, on again after.
    std::function<void(bool enabled)> enableMainWindow;
    // Called after each record is handled; tests make a run fail here.
    std::function<void(ExchangeKind, long long count)> afterRecord;
};

// A kind's records: all of them, or the numbers From to To (rooms: of one map).
struct KindRange {
    bool all = true;
    std::int64_t from = 1;
    std::int64_t to = 9999;
    std::int64_t map = 1;
};
using KindRanges = std::array<KindRange, ExchangeKindCount>;
inline KindRange& rangeOf(KindRanges& r, ExchangeKind k)
{
    return r[static_cast<std::size_t>(k)];
}
inline const KindRange& rangeOf(const KindRanges& r, ExchangeKind k)
{
    return r[static_cast<std::size_t>(k)];
}

// "w" + call letters + the kind's file suffix.
std::string gameFileName(Game& game, ExchangeKind kind);

// The key of the record numbered `n` (rooms: on map `second`; textblocks:
// part `second`) in a 255-byte key buffer. A number that does not fit the
// key is RuntimeError 6.
void fillNumberKey(Game& game, ExchangeKind kind, std::int64_t n, std::int64_t second, std::uint8_t* key);

// The number a record is ranged by (rooms: the room number).
std::int64_t recordNumber(Game& game, ExchangeKind kind);

// The progress of a run over `count` kinds: value 1 of count + 1 at the
// start, one step per kind.
class KindProgress {
  public:
    KindProgress(Prompter& prompter, int count);
    void step();
    void finish();

  private:
    Prompter& m_prompter;
    int m_count;
    int m_value = 1;
};

} // namespace gvt
