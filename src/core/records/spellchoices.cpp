/*
 * Supplies the labels of the spell editor's choice lists as spans over constant arrays, which live
 * as long as the program, so callers may keep the spans. Position is meaning here: reordering or
 * inserting a label changes what existing records appear to hold, and a new one belongs at the
 * end.
 */
#include "core/records/spellchoices.h"

namespace gvt::spellchoices {

namespace {
constexpr const char* kSpellTypes[] = {"Auto-Combat", "Poison", "Change me", "General"};
// Counted from 0: "Monster" is 4 and "Full Party Area" is 13.
constexpr const char* kTargets[] = {"Single",
                                    "Self",
                                    "Self or Single",
                                    "Divided Area Not You",
                                    "Monster",
                                    "Divided Area Incl. You",
                                    "Any",
                                    "Item",
                                    "Monster or Single",
                                    "Divided Attack Area",
                                    "Divided Party Area",
                                    "Full Area",
                                    "Full Attack Area",
                                    "Full Party Area"};
// A separate numbering from the spell types: "Poison" is 6 here but 1 there.
constexpr const char* kAttackTypes[] = {"Cold", "Hot", "Stone", "Lightning", "Normal", "Water", "Poison"};
constexpr const char* kResistAbilities[] = {"Magic Resistance", "Strength", "Agility", "Health",
                                            "Intellect",        "Wisdom",   "Charm"};
constexpr const char* kTypesOfResists[] = {"Never", "No", "Yes"};
constexpr const char* kMagery[] = {"None", "Mage", "Priest", "Druid", "Bard", "Kai"};
// Positions match the results of shownMsgStyle, not the raw bytes: 32 and 114 become 0, 33 and 115
// become 1.
constexpr const char* kMsgStyles[] = {"Yes", "No"};
} // namespace

std::span<const char* const> spellTypes()
{
    return kSpellTypes;
}
std::span<const char* const> targets()
{
    return kTargets;
}
std::span<const char* const> attackTypes()
{
    return kAttackTypes;
}
std::span<const char* const> resistAbilities()
{
    return kResistAbilities;
}
std::span<const char* const> typesOfResists()
{
    return kTypesOfResists;
}
std::span<const char* const> magery()
{
    return kMagery;
}
std::span<const char* const> msgStyles()
{
    return kMsgStyles;
}

} // namespace gvt::spellchoices
