#pragma once

#include <QString>

namespace gvt {

// "0.7.1": the program's major, minor and revision numbers.
inline QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(GVT_VERSION_MAJOR).arg(GVT_VERSION_MINOR).arg(GVT_VERSION_PATCH);
}

inline QString programName()
{
    return QStringLiteral("Gloomvane Vorth");
}

} // namespace gvt
