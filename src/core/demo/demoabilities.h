#pragma once

#include <string>
#include <vector>

namespace gvt {

// The families of the default ability list; each has its colour and the
// record kinds that draw from it.
enum class AbilityFamily {
    None,
    Combat,
    Stat,
    Skill,
    Resist,
    Element,
    Vital,
    Status,
    Magic,
    ItemTrait,
    Restriction,
    MonsterTrait,
    CharacterTrait,
    Misc,
};

struct DemoAbility {
    int number;
    const char* name;
    AbilityFamily family;
    const char* description; // null: the family's wording
};

// The default ability list, numbered 0 up without gaps (the Ability editor
// pages through the table by number), row n holding ability n.
const std::vector<DemoAbility>& demoAbilities();

// The text shown as the ability's tool tip.
std::string demoAbilityDescription(const DemoAbility& ability);

// Its colour on the editors' black name boxes.
struct DemoColour {
    int red, green, blue;
};
DemoColour demoAbilityColour(const DemoAbility& ability);

// Numbers the generators give meaning to.
namespace ability {
constexpr int Damage = 1;
constexpr int ArmourClass = 2;
constexpr int DamageResist = 3;
constexpr int Accuracy = 4;
constexpr int Illumination = 42;
constexpr int MagicResistance = 41;
constexpr int Heal = 67;
constexpr int MaxHitPoints = 69;
constexpr int CastsSpell = 113;
constexpr int LearnSpell = 114;
constexpr int LightSource = 116;
constexpr int QuestItem = 130;
constexpr int MinLevel = 135;
constexpr int MaxLevel = 136;
constexpr int Count = 201;
} // namespace ability

// The numbers of one family, in order.
std::vector<int> demoAbilitiesOf(AbilityFamily family);

} // namespace gvt
