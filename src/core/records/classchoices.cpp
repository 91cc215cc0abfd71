/*
 * Keeps the texts of the class choice lists in constant tables and hands them out as spans, which
 * stay valid for the whole run because the tables are static.
 */
#include "core/records/classchoices.h"

namespace gvt::classchoices {

namespace {
constexpr const char* kMagicType[] = {"None", "Mage", "Priest", "Druid", "Bard", "Kai"};
// The first four entries match the item's weapon list position for position; the rest exist only
// for classes, so a stored 8 shows "All Weapons".
constexpr const char* kWeapon[] = {"1H Blunt", "2H Blunt",  "1H Sharp",  "2H Sharp",    "Any 1H",
                                   "Any 2H",   "Any Sharp", "Any Blunt", "All Weapons", "Limited (staff)"};
constexpr const char* kArmour[] = {"Natural",
                                   "Robes",
                                   "Padded",
                                   "Soft Leather",
                                   "Soft Studded Leather",
                                   "Rigid Leather",
                                   "Studded Rigid Leather",
                                   "Chainmail",
                                   "Scalemail",
                                   "Platemail"};
} // namespace

std::span<const char* const> magicType()
{
    return kMagicType;
}
std::span<const char* const> weapon()
{
    return kWeapon;
}
std::span<const char* const> armour()
{
    return kArmour;
}

} // namespace gvt::classchoices
