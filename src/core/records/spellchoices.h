#pragma once

#include <span>

namespace gvt::spellchoices {

// The entries of the spell's choice lists; an entry's position is the stored value.
std::span<const char* const> spellTypes();
std::span<const char* const> targets();
std::span<const char* const> attackTypes();
std::span<const char* const> resistAbilities();
std::span<const char* const> typesOfResists();
std::span<const char* const> magery();
std::span<const char* const> msgStyles();

} // namespace gvt::spellchoices
