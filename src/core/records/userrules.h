#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gvt {

class Outcome;
class WorkingRecord;

// How the User editor writes a player character's texts and experience.

// First and last names: every space removed, one NUL, spaces to `width`, cut
// to `width` (a name that fills the field keeps no NUL).
std::string userNameText(std::string_view typed, std::size_t width);
// Title, gang name and suicide pass: spaces removed at both ends, one NUL,
// spaces to `width`, cut to `width`.
std::string trimmedUserText(std::string_view typed, std::size_t width);
// The key of an account: the name with leading spaces removed, NULs to 30
// bytes. Empty when the name is longer than the key.
std::string userKey(std::string_view bbsName);
constexpr std::size_t UserKeyLength = 30;

// Experience is kept in two unsigned 32-bit fields: whole thousand-millions
// and the rest.
struct ExperienceParts {
    std::int32_t billions = 0; // stored bits
    std::int32_t units = 0;
};
double experienceValue(ExperienceParts stored);
// The value as the editor shows it: a plain integer below 10^15, at most 15
// significant digits above.
std::string experienceText(ExperienceParts stored);
// A typed experience: its leading decimal value rounded half to even; above
// 1,000,000,000 the whole thousand-millions go to the billions part and the
// rest to the units, otherwise all of it to the units. Each part goes through
// the unsigned-32 store (a part above 4294967295 stores 4294967295).
ExperienceParts splitExperience(std::string_view typed, Outcome* outcome = nullptr);

// Magic resistance is kept twice; the editor stores the one value in both.
// A value that does not fit throws RuntimeError 6 and changes neither.
void setMagicResistance(WorkingRecord& record, std::int64_t value);

} // namespace gvt
