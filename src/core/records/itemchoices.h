#pragma once

#include <span>

namespace gvt::itemchoices {

// The entries of the item's choice lists; an entry's position is the stored value.
std::span<const char* const> types();
std::span<const char* const> wornOn();
std::span<const char* const> armour();
std::span<const char* const> weapon();
std::span<const char* const> costType();

} // namespace gvt::itemchoices
