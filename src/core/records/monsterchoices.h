#pragma once

#include <span>

namespace gvt::monsterchoices {

// The entries of the monster's choice lists; an entry's position is the stored value.
std::span<const char* const> groups();
std::span<const char* const> types();
std::span<const char* const> alignments();
std::span<const char* const> genders();
std::span<const char* const> attackTypes();

} // namespace gvt::monsterchoices
