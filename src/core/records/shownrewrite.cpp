/*
 * Maps stored values to what an editor shows and decides what a save writes back, so that odd
 * stored values survive an untouched control.
 */
#include "core/records/shownrewrite.h"

#include "core/base/runtimeerror.h"

namespace gvt {

std::int32_t shownUndead(std::int32_t stored)
{
    return stored > 1 ? 0 : stored;
}

std::int32_t shownAttackType(std::int32_t stored)
{
    return stored > 3 ? 0 : stored;
}

std::int32_t shownMsgStyle(std::int32_t stored)
{
    switch (stored) {
    case 32:
    case 114:
        return 0;
    case 33:
    case 115:
        return 1;
    default:
        return stored;
    }
}

std::int32_t keptUnlessChanged(std::int32_t stored, std::int32_t shown, std::int32_t now)
{
    // Stored 5 shown as 0 by shownUndead stays 5 while the control still holds 0.
    return now == shown ? stored : now;
}

std::int32_t classOfLimit(std::int32_t stored)
{
    return stored & 0xFF;
}

std::int32_t limitWithClass(std::int32_t stored, std::int32_t classNumber)
{
    if (classNumber < 0 || classNumber > 255)
        throw RuntimeError(rterr::Overflow);
    // Stored -253 (0xFF03) with class 7 becomes 0xFF07, returned sign-extended as -249.
    const auto bits = static_cast<std::uint16_t>((static_cast<std::uint32_t>(stored) & 0xFF00u) |
                                                 static_cast<std::uint32_t>(classNumber));
    return static_cast<std::int16_t>(bits);
}

} // namespace gvt
