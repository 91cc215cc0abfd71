#pragma once

#include <cstdint>

namespace gvt {

// The Classes editor shows some fields transformed: Max HP as Min HP plus
// the stored range, the experience percentage plus 100 and the combat level
// less 2. Shown values read the 16-bit fields unsigned, as stored; typed
// values go back through the unsigned-16 store unless said otherwise.
namespace classrules {

std::int32_t shownMaxHp(std::int16_t minHp, std::int16_t hpRange);
// The range of the typed bounds (a negative range is kept as its 16 bits).
std::int16_t storedHpRange(std::int64_t typedMinHp, std::int64_t typedMaxHp);

std::int32_t shownExpPercent(std::int16_t stored);
// Stored as a signed 16-bit number: a typed value whose stored form does not
// fit throws RuntimeError 6.
std::int16_t storedExpPercent(std::int64_t typed);

std::int32_t shownCombat(std::int16_t stored);
std::int16_t storedCombat(std::int64_t typed);

// The unsigned-16 store of any typed whole number (values above 65535 store
// 65535, below -32768 store -32768).
std::int16_t unsigned16(std::int64_t typed);

} // namespace classrules

} // namespace gvt
