/*
 * Keeps the texts of the item choice lists in static tables and lends them out as spans that stay
 * valid for the whole run. Inserting or moving an entry changes what the numbers in existing rows
 * mean, so new texts belong at the end.
 */
#include "core/records/itemchoices.h"

namespace gvt::itemchoices {

namespace {
constexpr const char* kTypes[] = {"Armour", "Weapon", "Projectile", "Sign",   "Food",   "Drink",
                                  "Light",  "Key",    "Container",  "Scroll", "Special"};
// The two finger entries are not neighbours: "Finger(1)" is 4 and "Finger(2)" is 13.
constexpr const char* kWornOn[] = {"Nowhere",  "Everywhere", "Head",  "Hands", "Finger(1)", "Feet",
                                   "Arms",     "Back",       "Neck",  "Legs",  "Waist",     "Torso",
                                   "Off-Hand", "Finger(2)",  "Wrist", "Ears",  "Worn"};
// Same order as the class's armour list; "Chainmail" is 7 in both.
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
constexpr const char* kWeapon[] = {"1H Blunt", "2H Blunt", "1H Sharp", "2H Sharp"};
constexpr const char* kCostType[] = {"Copper", "Silver", "Gold", "Platinum", "Runic"};
} // namespace

std::span<const char* const> types()
{
    return kTypes;
}
std::span<const char* const> wornOn()
{
    return kWornOn;
}
std::span<const char* const> armour()
{
    return kArmour;
}
std::span<const char* const> weapon()
{
    return kWeapon;
}
std::span<const char* const> costType()
{
    return kCostType;
}

} // namespace gvt::itemchoices
