#pragma once

#include <cstdint>

namespace gvt {

// Values an editor shows other than as stored. Moving through the list saves
// every record it passes, so a control that still shows what it was given
// writes the stored value back: only a value the person changed is written.

// Undead: a value above 1 shows as 0 (not undead).
std::int32_t shownUndead(std::int32_t stored);
// A monster's attack type: a value above 3 shows as 0 ("None").
std::int32_t shownAttackType(std::int32_t stored);
// A spell's message style: the characters " " and "r" show as 0 ("Yes"),
// "!" and "s" as 1 ("No"); other values as they are.
std::int32_t shownMsgStyle(std::int32_t stored);

// What a save writes for a control that was given `shown` for the stored
// value `stored` and now holds `now`.
std::int32_t keptUnlessChanged(std::int32_t stored, std::int32_t shown, std::int32_t now);

// A shop's class limit: the low byte holds the class, the high byte belongs
// to the game.
std::int32_t classOfLimit(std::int32_t stored);
// The stored 16-bit value with its low byte replaced by `classNumber`
// (RuntimeError 6 when that is not 0-255).
std::int32_t limitWithClass(std::int32_t stored, std::int32_t classNumber);

} // namespace gvt
