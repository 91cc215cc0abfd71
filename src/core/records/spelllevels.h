#pragma once

#include <cstdint>
#include <string>

namespace gvt {

// A spell's Min, Max or Duration at a caster level: the base plus `increase`
// for every `levelsPerIncrease` levels, in floating point (so 1 every 2
// levels at level 5 adds 2.5). With `levelsPerIncrease` 0 the value does not
// grow.
double spellValueAt(std::int32_t base, std::int32_t levelsPerIncrease, std::int32_t increase,
                    std::int32_t level);

// The shortest decimal text that reads back as the same number: "20",
// "12.5", "-0.25".
std::string shortestDecimal(double value);

} // namespace gvt
