#pragma once

#include <span>

namespace gvt::shopchoices {

// The shop types; an entry's position is the stored value.
std::span<const char* const> types();

} // namespace gvt::shopchoices
