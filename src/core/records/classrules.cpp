/*
 * Converts class fields between their stored 16-bit form and the number shown or typed; on the way
 * back, a value out of range is either clamped or refused with an overflow error.
 */
#include "core/records/classrules.h"

#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"

#include <algorithm>

namespace gvt::classrules {

std::int16_t unsigned16(std::int64_t typed)
{
    // Clamped before the narrowing, as 4294967297 would otherwise be cut down to 1 instead of
    // stopping at 65535.
    return u16Store(static_cast<std::int32_t>(std::clamp<std::int64_t>(typed, -32768, 65535)));
}

std::int32_t shownMaxHp(std::int16_t minHp, std::int16_t hpRange)
{
    return u16Read(minHp) + u16Read(hpRange);
}

std::int16_t storedHpRange(std::int64_t typedMinHp, std::int64_t typedMaxHp)
{
    return unsigned16(typedMaxHp - typedMinHp);
}

std::int32_t shownExpPercent(std::int16_t stored)
{
    // Read signed, unlike the other fields here: a stored -20 shows 80.
    return stored + 100;
}

std::int16_t storedExpPercent(std::int64_t typed)
{
    const std::int64_t stored = typed - 100;
    if (stored < -32768 || stored > 32767)
        throw RuntimeError(rterr::Overflow);
    return static_cast<std::int16_t>(stored);
}

std::int32_t shownCombat(std::int16_t stored)
{
    return u16Read(stored) - 2;
}

std::int16_t storedCombat(std::int64_t typed)
{
    return unsigned16(typed + 2);
}

} // namespace gvt::classrules
