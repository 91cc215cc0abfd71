/*
 * Supplies the texts of the monster choice lists as spans over static storage. Four lists are
 * plain constant tables; the group list is put together on its first use because thirty of its
 * forty entries are numbered names.
 */
#include "core/records/monsterchoices.h"

#include <array>
#include <string>

namespace gvt::monsterchoices {

namespace {
// "Lair" to "Guard", "Group 1" to "Group 30", then the last four.
const std::array<const char*, 40>& groupNames()
{
    // Owns the numbered texts. It must be static, since the table below keeps bare pointers into
    // these strings.
    static const std::array<std::string, 30> numbered = [] {
        std::array<std::string, 30> n;
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = "Group " + std::to_string(i + 1);
        return n;
    }();
    // The parts must add up to the array's size: 6 + 30 + 4 = 40. So "Lair" is 0, "Group 1" is 6,
    // "Group 30" is 35 and "Other" is 39. One more entry in a part needs a larger array, as the
    // index is not checked.
    static const std::array<const char*, 40> names = [] {
        std::array<const char*, 40> a{};
        const char* first[] = {"Lair", "Wanderer", "NPC", "Living", "Random", "Guard"};
        const char* last[] = {"Arena", "Angel", "Quest", "Other"};
        std::size_t k = 0;
        for (const char* f : first)
            a[k++] = f;
        for (const std::string& g : numbered)
            a[k++] = g.c_str();
        for (const char* l : last)
            a[k++] = l;
        return a;
    }();
    return names;
}
constexpr const char* kTypes[] = {"Solo", "Leader", "Follower", "Stationary"};
constexpr const char* kAlignments[] = {"Good",        "Evil",         "Chaotic Evil", "Neutral",
                                       "Lawful Good", "Neutral Evil", "Lawful Evil"};
constexpr const char* kGenders[] = {"It", "He", "She"};
constexpr const char* kAttackTypes[] = {"None", "Normal", "Spell", "Rob"};
} // namespace

std::span<const char* const> groups()
{
    return groupNames();
}
std::span<const char* const> types()
{
    return kTypes;
}
std::span<const char* const> alignments()
{
    return kAlignments;
}
std::span<const char* const> genders()
{
    return kGenders;
}
std::span<const char* const> attackTypes()
{
    return kAttackTypes;
}

} // namespace gvt::monsterchoices
