#pragma once

#include <QStringList>

#include <span>

namespace gvt {

struct NameArray;

// The entries of a drop-down list: entry n names value n.
QStringList choicesOf(std::span<const char* const> names);
// From a race or class name array; numbers without a name give empty entries.
QStringList choicesOf(const NameArray& names);

} // namespace gvt
