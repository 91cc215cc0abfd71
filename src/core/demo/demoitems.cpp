// Spells and items of the demo world.

#include "core/demo/demoabilities.h"
#include "core/demo/demobuild.h"
#include "core/demo/demohelpers.h"
#include "core/demo/demowriter.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace gvt {

namespace {

// One row ties an element's name word to its numbers, so a spell called after it also gets the
// matching attack type, extra damage and resistance. writeDemoSpells draws one row for each spell.
struct Element {
    const char* word;  // in names
    int attackType;    // the spell's Type of Attack
    int damageAbility; // extra damage of that element
    int resistAbility;
};
// Iron and Gloom share attack type 4 but differ in their damage and resist abilities, so the
// attack type alone does not identify a row.
const Element kElements[] = {
    {"Frost", 0, 57, 45}, {"Ember", 1, 58, 46}, {"Stone", 2, 59, 47}, {"Storm", 3, 60, 48},
    {"Iron", 4, 1, 3},    {"Brine", 5, 61, 49}, {"Venom", 6, 62, 50}, {"Gloom", 4, 63, 52},
};
// Attack and help spells draw their last word from separate lists, so the name shows which kind a
// spell is.
const char* const kAttackForms[] = {"Bolt", "Lance", "Burst", "Nova", "Spear", "Wave", "Fang", "Hail"};
const char* const kOtherForms[] = {"Ward",     "Skin",   "Veil", "Mending", "Sight",   "Step",
                                   "Blessing", "Shroud", "Hymn", "Circle",  "Whisper", "Bond"};
// The two empty entries leave some spells without a rank, and the trailing space is part of each
// rank so that those names do not start with a blank. shortName skips these words by their
// spelling, so a new rank has to be added there as well.
const char* const kRanks[] = {"Lesser ", "", "", "Greater ", "True "};

// Puts an ability and its value into the next empty slot.
void addAbility(WorkingRecord& rec, int slots, int number, int value)
{
    // A slot counts as empty while its ability number is 0, so the record must be zeroed before
    // the first call for it. Slots fill from 0 upwards, and when all are taken the record stays
    // unchanged. An ability numbered 0 would leave its slot open for the next call.
    for (int i = 0; i < slots; ++i) {
        const std::string slot = "Ability " + std::to_string(i);
        if (rec.integer(slot) == 0) {
            rec.setInteger(slot, number);
            rec.setInteger("Ability Value " + std::to_string(i), value);
            return;
        }
    }
}

// Two letters of each of the first two words that are not a rank: "Frost
// Lance" is "frla"; a taken one ends in a number instead.
std::string shortName(const std::string& name, std::set<std::string>& used)
{
    std::string letters;
    std::size_t start = 0;
    // Goes word by word until four letters are collected or the name ends; the rank words add
    // none, so "Lesser Frost Lance" gives the same letters as "Frost Lance".
    while (start < name.size() && letters.size() < 4) {
        std::size_t end = name.find(' ', start);
        if (end == std::string::npos)
            end = name.size();
        std::string word = name.substr(start, end - start);
        start = end + 1;
        if (word == "Lesser" || word == "Greater" || word == "True")
            continue;
        // "Vorthak's" counts as "Vorthak". The size test makes sure that at least one letter is
        // left after the cut.
        if (word.size() > 2 && word.ends_with("'s"))
            word.resize(word.size() - 2);
        // A one-letter word gives just one letter. The cast to unsigned char is needed because
        // tolower is undefined for negative char values.
        for (std::size_t i = 0; i < 2 && i < word.size(); ++i)
            letters += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    }
    // Makes it exactly four characters: "x" fills up a short result, and a fifth letter, possible
    // after a one-letter word, is cut off.
    letters.resize(4, 'x');
    const std::string base = letters;
    // "Frost Ward" and "Frost Wave" both give "frwa", so the second becomes "frw1". From 10 on
    // only two letters stay, as in "fr10", which keeps the length at four. The result is unique as
    // long as one of these candidates is free.
    for (int i = 1; used.count(letters) && i <= 99; ++i)
        letters = base.substr(0, i < 10 ? 3 : 2) + std::to_string(i);
    used.insert(letters);
    return letters;
}

} // namespace

// Builds the spells numbered 1 to w.spells in one reused record and inserts each when it is
// complete. Along the way it notes in w each spell's magery, level and kind, and the numbers of
// the attack spells.
void writeDemoSpells(DemoWorld& w, DemoFileWriter& out)
{
    // All choices below draw from this one stream in turn, so adding, removing or moving a draw
    // changes the values that come after it.
    DemoRandom r = w.random(DemoStream::Spells);
    WorkingRecord rec(layoutOf(RecordKind::Spell));
    std::set<std::string> shortNames;
    const std::vector<int> statuses = demoAbilitiesOf(AbilityFamily::Status);
    const std::vector<int> magic = demoAbilitiesOf(AbilityFamily::Magic);
    for (int n = 1; n <= w.spells; ++n) {
        const Element& e = r.pick(kElements);
        // The first two are an attack and a help spell, so every kind has both.
        const bool attack = n == 1 || (n != 2 && r.chance(45));
        const int level = r.range(1, 50);
        const int magery = r.chance(10) ? 0 : r.range(1, 5);
        std::string name = std::string(r.pick(kRanks)) + e.word + " " +
                           (attack ? r.pick(kAttackForms) : r.pick(kOtherForms));
        // A name with an owner replaces rank and element word, but e still decides the
        // description, attack type and abilities: "Vorthak's Bolt" can be a Frost spell.
        if (r.chance(15))
            name = demoSyllableName(r, 2, 2) + "'s " + (attack ? r.pick(kAttackForms) : r.pick(kOtherForms));
        // Added in number order, one entry for each spell, so with a list that starts empty spell
        // n is found at index n - 1.
        w.spellInfo.push_back(DemoSpellInfo{magery, level, attack});
        if (attack)
            w.attackSpells.push_back(n);

        // The record still holds the previous spell. Without the clearing its abilities would
        // occupy slots and addAbility would put the new ones behind them.
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        // Every sixth spell has its texts stored in the editor's style, so the file holds both
        // kinds of padding.
        const bool edited = n % 6 == 0;
        demoSetText(rec, "Name", name, edited);
        const auto desc = demoWrap(
            attack ? "Hurls " + std::string(e.word) + " at a foe; stronger as the caster grows."
                   : "A working of " + std::string(e.word) + " that aids the caster or an ally for a while.",
            50, 2);
        // demoWrap returns two lines at most, so "Desc 2" is written no more than once; after a
        // one-line text it stays zeroed.
        for (std::size_t i = 0; i < desc.size(); ++i)
            demoSetText(rec, i == 0 ? "Desc 1" : "Desc 2", desc[i], edited);
        rec.setInteger("Cast MSG A", w.message(MessageUse::Cast, r));
        // One fixed spell gets a fixed message number here instead of one from w.message; in the
        // others 0 leaves the field without a message.
        rec.setInteger("Cast MSG B", n == dangling::SpellCastMsgSpell ? dangling::SpellCastMsg
                                     : r.chance(60)                   ? w.message(MessageUse::Cast, r)
                                                                      : 0);
        // With these ranges the sum reaches 90 at most, so the limit of 255 matters only if the
        // ranges grow.
        rec.setInteger("Level Cap", std::min(255, level + r.range(10, 40)));
        // Old spells keep the style as a character: 's' and '!' mean no.
        rec.setInteger("MSG Style", n % 17 == 0 ? 115 : n % 23 == 0 ? 33 : r.chance(80) ? 0 : 1);
        rec.setInteger("Energy", r.range(2, 10) * 50);
        rec.setInteger("Level", level);
        // At level 20 base is 10 plus 1 to 5, so Min is 11 to 15 and Max lies 2 to 24 above it.
        // Max is thus greater than Min for every attack spell, even at level 1.
        const int base = level / 2 + r.range(1, 5);
        rec.setInteger("Min", attack ? base : 0);
        rec.setInteger("Max", attack ? base + r.range(2, level + 4) : 0);
        // Attack spells get 0. Among the others only Venom, the one element with attack type 6,
        // gets 1; the rest get 3.
        rec.setInteger("Spell Type", attack ? 0 : (e.attackType == 6 ? 1 : 3));
        rec.setInteger("Type of Resists", r.range(0, 2));
        rec.setInteger("Difficulty", r.range(0, 15) * 10);
        // The two target lists share no value, so an attack never gets a help spell's target or
        // the other way round.
        rec.setInteger("Target", attack ? r.pick({0, 4, 8, 9, 12}) : r.pick({1, 2, 5, 10, 13}));
        rec.setInteger("Duration", attack ? 0 : r.range(2, 30) * 10);
        rec.setInteger("Attack Type", e.attackType);
        rec.setInteger("Resist Ability", r.range(0, 6));
        rec.setInteger("Magery A", magery);
        // A spell without a magery in A has none in B either.
        rec.setInteger("Magery B", magery == 0 ? 0 : r.range(1, 3));
        rec.setInteger("Mana", r.range(1, 12) * 5);
        rec.setInteger("Max Increase", attack ? r.range(1, 4) : 0);
        rec.setInteger("LVLS Max Increase", attack ? r.range(1, 5) : 0);
        rec.setInteger("Min Increase", attack ? r.range(1, 3) : 0);
        rec.setInteger("LVLS Min Increase", attack ? r.range(1, 5) : 0);
        rec.setInteger("Dur Increase", attack ? 0 : r.range(1, 10));
        rec.setInteger("LVLS Dur Increase", attack ? 0 : r.range(1, 5));
        // Called once for each spell, because the call also reserves the name in shortNames.
        demoSetText(rec, "Short Name", shortName(name, shortNames), edited);
        if (attack) {
            // The damage ability repeats the value stored in Min, so the two agree.
            addAbility(rec, 10, ability::Damage, base);
            if (r.chance(40))
                addAbility(rec, 10, e.damageAbility, r.range(2, 20));
        } else if (r.chance(40)) {
            addAbility(rec, 10, ability::Heal, r.range(5, 60));
        } else {
            // Each spell gets at least one ability: damage for an attack, otherwise healing, a
            // status or a magic one. With the optional extras it is three at most, well within the
            // ten slots.
            addAbility(rec, 10, r.chance(50) ? r.pick(statuses) : r.pick(magic), r.range(1, 50));
        }
        if (r.chance(20))
            addAbility(rec, 10, e.resistAbility, r.range(5, 40));
        out.insert(rec.bytes());
    }
}

namespace {

const char* const kMaterials[] = {"rusty", "iron",     "bronze",      "steel",      "blackened",
                                  "runed", "silvered", "gloomforged", "stormglass", "starmetal"};
// The row index is the number stored in "Weapon". Rows 1 and 3 hold the heavy weapons, and
// writeDemoItems uses weapon % 2 to make them slower, heavier and harder hitting, so the order of
// the rows matters.
const std::vector<const char*> kWeapons[4] = {
    {"club", "mace", "hammer", "morningstar", "flail", "cudgel"},
    {"maul", "warhammer", "great club", "quarterstaff"},
    {"dagger", "shortsword", "longsword", "scimitar", "rapier", "hand axe", "sabre"},
    {"greatsword", "battleaxe", "halberd", "glaive", "scythe", "claymore"},
};

// A place on the body with the nouns that fit it. Jewellery gets no armour values and takes its
// word from kJewels instead of kArmourWords.
struct WornPlace {
    int wornOn;
    bool jewellery;
    std::vector<const char*> nouns;
};
// The numbers are stored in "Worn On" as they stand and have gaps, so they cannot be derived from
// the position in the table.
const WornPlace kPlaces[] = {
    {2, false, {"helm", "cap", "coif", "hood"}},
    {3, false, {"gloves", "gauntlets"}},
    {4, true, {"ring", "band", "signet"}},
    {5, false, {"boots", "sandals", "greaves"}},
    {6, false, {"bracers", "vambraces", "sleeves"}},
    {7, false, {"cloak", "cape", "mantle"}},
    {8, true, {"amulet", "torc", "pendant"}},
    {9, false, {"leggings", "trousers", "legguards"}},
    {10, false, {"belt", "sash", "girdle"}},
    {11, false, {"tunic", "hauberk", "breastplate", "vest"}},
    {12, false, {"shield", "buckler"}},
    {14, true, {"bracelet", "wristguard"}},
    {15, true, {"earring", "ear cuff"}},
};
// The material word of each armour type; robes to platemail.
const char* const kArmourWords[] = {"",         "silk",    "padded", "leather", "studded",
                                    "hardened", "riveted", "chain",  "scale",   "plate"};
const char* const kJewels[] = {"copper", "silver", "gold", "jade", "bone", "obsidian", "amber"};

const char* const kKeys[] = {"iron key",  "bone key",     "tarnished key",
                             "crypt key", "skeleton key", "rune key"};
const char* const kFood[] = {"loaf of bread",  "strip of jerky", "wheel of cheese",
                             "bag of berries", "roasted hare",   "honey cake"};
const char* const kDrink[] = {"flask of ale", "waterskin", "healing draught", "bottle of wine",
                              "vial of tonic"};
const char* const kLights[] = {"torch", "lantern", "glowstone", "tallow candle", "oil lamp"};
const char* const kContainers[] = {"sack", "backpack", "belt pouch", "small chest", "quiver"};
const char* const kSigns[] = {"weathered sign", "notice board", "carved stone", "ancient plaque"};
const char* const kSpecials[] = {"idol", "orb", "cracked seal", "crystal", "talisman", "relic"};
const char* const kProjectiles[] = {"bundle of arrows", "crossbow bolts", "throwing knives", "sling stones"};

// Types in the game's proportions: armour and weapons first of all.
int pickType(DemoRandom& r)
{
    // The index is the item type and the weights add up to 100, matching the roll of 0 to 99. A
    // roll of 70 goes to 35, 5, 2 and 0 as the first four weights are taken off, and 0 is below
    // the fifth weight, so the type is 4.
    static constexpr int weights[11] = {35, 30, 3, 2, 5, 5, 3, 5, 4, 5, 3};
    int roll = r.range(0, 99);
    for (int t = 0; t < 11; ++t) {
        if (roll < weights[t])
            return t;
        roll -= weights[t];
    }
    // Reached only if the weights add up to less than 100.
    return 0;
}

std::string fit(const std::string& name, const std::string& fallback)
{
    // A name that is too long is replaced as a whole, not cut in mid-word: "stormglass morningstar
    // of Vorthak" has 33 characters and becomes "stormglass morningstar". Only the fallback itself
    // may be cut.
    return name.size() <= 29 ? name : fallback.substr(0, 29);
}

} // namespace

// Each item first gets general values, which the switch then completes or overwrites by type;
// restrictions for weapons and armour, the texts and the fixed special cases follow. Spells,
// classes and races are referred to by number up to their counts in w, so those counts must be at
// least 1.
void writeDemoItems(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Items);
    WorkingRecord rec(layoutOf(RecordKind::Item));
    const std::vector<int> resists = demoAbilitiesOf(AbilityFamily::Resist);
    const std::vector<int> stats = demoAbilitiesOf(AbilityFamily::Stat);
    const std::vector<int> elements = demoAbilitiesOf(AbilityFamily::Element);
    const std::vector<int> banes = {141, 142, 143, 144, 145};
    for (int n = 1; n <= w.items; ++n) {
        // The first eleven items are one of each type; the next two a limited
        // weapon for the strong and armour for beginners only.
        const int type = n <= 11 ? n - 1 : n == 12 ? 1 : n == 13 ? 0 : pickType(r);
        // The fixed levels trigger the restrictions further down: 45 gives item 12 a minimum level
        // of 35 to 45, and 4 gives item 13 a maximum level of 10 to 15.
        const int level = n == 12 ? 45 : n == 13 ? 4 : r.range(1, 60);
        // Six levels share a material: level 45 gives index 7, "gloomforged". Level 60 would give
        // 10, past the end of the table, hence the limit of 9.
        const std::string material = kMaterials[std::min(9, level / 6)];
        const bool limited = n == 12 || (n > 13 && (type == 0 || type == 1) && level >= 30 && r.chance(12));
        // Drawn for every item, even when the name does not use it, so using it or not does not
        // shift the draws that follow.
        const std::string owner = demoSyllableName(r, 2, 3);

        // The switch sets only the fields of its own type, so a sword after a helm would otherwise
        // keep the helm's "Worn On" value and abilities.
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        rec.setInteger("Type", type);
        std::string name;
        rec.setInteger("Gettable", 1);
        rec.setInteger("Uses", 0);
        rec.setInteger("Cost Type", std::min(4, level / 15));
        rec.setInteger("Cost", r.range(2, 400) * (type <= 1 ? 5 : 1));
        rec.setInteger("Weight", r.range(1, 40));
        switch (type) {
        case 1: {
            const int weapon = r.range(0, 3);
            const std::string noun = r.pick(kWeapons[weapon]);
            name = fit(material + " " + noun + (limited ? " of " + owner : ""), material + " " + noun);
            // At level 45 low is 12 to 15 and the maximum lies 3 to 21 above it, with 4 more for a
            // heavy weapon. The maximum therefore stays above the minimum at every level.
            const int low = 1 + level / 4 + r.range(0, 3);
            rec.setInteger("Weapon", weapon);
            rec.setInteger("Min Hit", low);
            rec.setInteger("Max Hit", low + r.range(3, 6 + level / 3) + (weapon % 2) * 4);
            rec.setInteger("Speed", r.range(10, 30) * 100 + (weapon % 2) * 800);
            rec.setInteger("Accuracy", r.range(-5, 10 + level / 4));
            rec.setInteger("Req Str", r.range(10, 40) + (weapon % 2) * 20);
            // Replaces the general weight set before the switch.
            rec.setInteger("Weight", r.range(10, 80) + (weapon % 2) * 60);
            rec.setInteger("Hit Msg", w.message(MessageUse::ItemHit, r));
            rec.setInteger("Miss Msg", w.message(MessageUse::ItemMiss, r));
            if (r.chance(40))
                addAbility(rec, 20, ability::Accuracy, r.range(1, 10));
            if (level > 20 && r.chance(40))
                addAbility(rec, 20, r.pick(elements), r.range(2, 12));
            if (r.chance(10))
                addAbility(rec, 20, r.pick(banes), r.range(10, 50));
            break;
        }
        case 0: {
            const WornPlace& place = r.pick(kPlaces);
            const std::string noun = r.pick(place.nouns);
            // The limits keep armour within 1 to 9, so the empty word at index 0 of kArmourWords
            // is never used and level 60, which can reach 10, stays inside the table.
            const int armour = place.jewellery ? 0 : std::clamp(level / 7 + r.range(0, 2), 1, 9);
            const std::string word = place.jewellery ? r.pick(kJewels) : kArmourWords[armour];
            name = fit(word + " " + noun + (limited ? " of " + owner : ""), word + " " + noun);
            rec.setInteger("Worn On", place.wornOn);
            rec.setInteger("Armour", armour);
            // AC and DR grow with the armour type: type 4 has AC 20 to 30 and DR 8 to 12.
            // Jewellery has 0 in both.
            rec.setInteger("AC", place.jewellery ? 0 : armour * 5 + r.range(0, 10));
            rec.setInteger("DR", place.jewellery ? 0 : armour * 2 + r.range(0, 4));
            rec.setInteger("Req Str", armour * 6);
            rec.setInteger("Weight", place.jewellery ? r.range(1, 3) : armour * r.range(5, 20));
            // Jewellery has no armour values, so it always gets a resistance or stat; other pieces
            // get one only by chance.
            if (place.jewellery || r.chance(30))
                addAbility(rec, 20, r.chance(50) ? r.pick(resists) : r.pick(stats), r.range(1, 10));
            break;
        }
        case 2:
            // Works without fit: the longest pair, "gloomforged bundle of arrows", has 28
            // characters. Longer words in either table would change that.
            name = material + " " + r.pick(kProjectiles);
            rec.setInteger("Uses", r.range(10, 50));
            rec.setInteger("Min Hit", 1 + level / 6);
            rec.setInteger("Max Hit", 4 + level / 4);
            rec.setInteger("Hit Msg", w.message(MessageUse::ItemHit, r));
            rec.setInteger("Miss Msg", w.message(MessageUse::ItemMiss, r));
            break;
        case 3:
            name = r.pick(kSigns);
            // Signs cannot be picked up, so the general weight and cost are set back to 0 too.
            rec.setInteger("Gettable", 0);
            rec.setInteger("Weight", 0);
            rec.setInteger("Cost", 0);
            rec.setInteger("Read Msg", w.message(MessageUse::ItemRead, r));
            break;
        case 4:
        case 5:
            name = type == 4 ? r.pick(kFood) : r.pick(kDrink);
            rec.setInteger("Uses", r.range(1, 5));
            addAbility(rec, 20, ability::Heal, r.range(2, 30));
            // Remedies undo the spells they cure.
            for (int k = 1, count = r.chance(30) ? r.range(1, 3) : 0; k <= count; ++k)
                rec.setInteger("Negate " + std::to_string(k), r.range(1, w.spells));
            break;
        case 6:
            name = r.pick(kLights);
            rec.setInteger("Uses", r.range(10, 100) * 10);
            addAbility(rec, 20, ability::LightSource, r.range(1, 3));
            addAbility(rec, 20, ability::Illumination, r.range(20, 80));
            break;
        case 7:
            name = r.chance(60) ? r.pick(kKeys) : owner + "'s key";
            rec.setInteger("Uses", r.range(1, 10));
            rec.setInteger("Weight", 1);
            break;
        case 8:
            name = r.pick(kContainers);
            rec.setInteger("Weight", r.range(2, 20));
            break;
        case 9: {
            // The spell's number becomes the value of the ability, which either teaches or casts
            // it. The scroll's name gives no hint of the spell.
            const int spell = r.range(1, w.spells);
            name = fit("scroll of " + owner, "scroll");
            rec.setInteger("Uses", 1);
            rec.setInteger("Read Msg", w.message(MessageUse::ItemRead, r));
            rec.setInteger("Distruct Msg", w.message(MessageUse::ItemDestruct, r));
            addAbility(rec, 20, r.chance(50) ? ability::LearnSpell : ability::CastsSpell, spell);
            break;
        }
        // Stands for type 10, the last one pickType can return.
        default:
            name = fit(owner + "'s " + r.pick(kSpecials), r.pick(kSpecials));
            rec.setInteger("Not Droppable", 1);
            rec.setInteger("Destroy On Death", r.chance(50) ? 1 : 0);
            addAbility(rec, 20, ability::QuestItem, r.range(1, 20));
            if (r.chance(50))
                addAbility(rec, 20, ability::CastsSpell, r.range(1, w.spells));
            break;
        }
        if (type == 0 || type == 1) {
            if (limited) {
                // Limited items get cost type 4 whatever their level; item 12 would otherwise have
                // 45 / 15 = 3.
                rec.setInteger("Game Limit", r.range(1, 5));
                rec.setInteger("Cost Type", 4);
            }
            // Level restrictions: strong gear has a floor, beginners' gear a ceiling.
            if (level >= 20 && (n == 12 || r.chance(50)))
                addAbility(rec, 20, ability::MinLevel, level - r.range(0, 10));
            else if (level <= 8 && (n == 13 || r.chance(40)))
                addAbility(rec, 20, ability::MaxLevel, r.range(10, 15));
            // Fills one to three slots from 0 upwards. The draws are independent, so the same
            // class can appear twice.
            if (r.chance(10))
                for (int k = 0, count = r.range(1, 3); k < count; ++k)
                    rec.setInteger("Class " + std::to_string(k), r.range(1, w.classes));
            if (r.chance(5))
                for (int k = 0, count = r.range(1, 2); k < count; ++k)
                    rec.setInteger("Race " + std::to_string(k), r.range(1, w.races));
            if (r.chance(5))
                rec.setInteger("Distruct Msg", w.message(MessageUse::ItemDestruct, r));
        }
        demoSetText(rec, "Name", name, n % 7 == 0);
        const auto desc = demoWrap("This " + name + " is " +
                                       (level > 40   ? "a marvel of craft, humming faintly with power."
                                        : level > 15 ? "well made and shows the marks of long use."
                                                     : "plain, serviceable and a little worn.") +
                                       (limited ? " Few such things exist in all the land." : ""),
                                   59, 6);
        // The description fields count from 1, unlike the ability, class and race slots, which
        // count from 0.
        for (std::size_t i = 0; i < desc.size(); ++i)
            demoSetText(rec, "Desc " + std::to_string(i + 1), desc[i], n % 7 == 0);
        // Comes after the switch so that it wins over a message a sign or scroll has set.
        if (n == dangling::ItemReadMsgItem)
            rec.setInteger("Read Msg", dangling::ItemReadMsg);
        // Writes straight into the last slot. The code above adds four abilities at most, filling
        // from slot 0, so nothing is overwritten.
        if (n == dangling::ItemAbilityItem) {
            rec.setInteger("Ability 19", dangling::ItemAbility);
            rec.setInteger("Ability Value 19", 1);
        }
        // Both lists are kept in number order: itemType has one entry for each item, itemsOfType
        // the item numbers of each type. Since items 1 to 11 cover types 0 to 10, no type's list
        // is empty once eleven items are written.
        w.itemType.push_back(type);
        w.itemsOfType[static_cast<std::size_t>(type)].push_back(n);
        out.insert(rec.bytes());
    }
}

} // namespace gvt
