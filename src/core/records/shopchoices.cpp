/*
 * Holds the shop type names in stored-value order, so inserting one would relabel every later
 * value: 6 is "Tavern".
 */
#include "core/records/shopchoices.h"

namespace gvt::shopchoices {

namespace {
constexpr const char* kTypes[] = {"General",  "Weapons",   "Armour",   "Items",    "Spells",
                                  "Hospital", "Tavern",    "Bank",     "Training", "Inn",
                                  "Specific", "Gang Shop", "Deed Shop"};
} // namespace

std::span<const char* const> types()
{
    return kTypes;
}

} // namespace gvt::shopchoices
