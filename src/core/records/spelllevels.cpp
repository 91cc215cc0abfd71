#include "core/records/spelllevels.h"

#include <charconv>

namespace gvt {

double spellValueAt(std::int32_t base, std::int32_t levelsPerIncrease, std::int32_t increase,
                    std::int32_t level)
{
    if (levelsPerIncrease == 0)
        return base;
    return base + static_cast<double>(increase) / levelsPerIncrease * level;
}

std::string shortestDecimal(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    // Fixed notation: 1000000 and not "1e+06". Wide enough for any double.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

} // namespace gvt
