#pragma once

#include <span>

namespace gvt::classchoices {

// The entries of the class's choice lists; an entry's position is the stored value.
std::span<const char* const> magicType();
std::span<const char* const> weapon();
std::span<const char* const> armour();

} // namespace gvt::classchoices
