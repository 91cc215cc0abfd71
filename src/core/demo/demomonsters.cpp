// Monsters and shops of the demo world.

#include "core/demo/demoabilities.h"
#include "core/demo/demobuild.h"
#include "core/demo/demohelpers.h"
#include "core/demo/demowriter.h"

#include <algorithm>

namespace gvt {

namespace {

// Fills the monster and shop tables of the demo world, one record per number, from word lists and
// ranged random draws. The monster pass picks a group and a creature row first, and the row's
// flags then steer weapon, alignment, gender and attacks. The shop pass fixes a type first, and
// the type decides the name and which item lists can be stocked. Both read lists that DemoWorld
// must already hold, such as items by type and attack spells, and both add to it: group counts,
// townsfolk numbers, shop types, shop names and bank numbers.
struct Creature {
    const char* noun;
    bool undead;
    bool humanoid;
    bool robs;
};
// Rows 16 (drake) and 20 (knight) are also picked by position in writeDemoMonsters, for the last
// monster and for townsfolk. Append new creatures at the end, or those two picks move to other
// rows.
const Creature kCreatures[] = {
    {"rat", false, false, false},        {"wolf", false, false, false},
    {"spider", false, false, false},     {"bat", false, false, false},
    {"boar", false, false, false},       {"bear", false, false, false},
    {"serpent", false, false, false},    {"ghoul", true, true, false},
    {"wraith", true, false, false},      {"skeleton", true, true, false},
    {"barrow-wight", true, true, false}, {"bandit", false, true, true},
    {"cultist", false, true, false},     {"troll", false, true, false},
    {"ogre", false, true, false},        {"wyvern", false, false, false},
    {"drake", false, false, false},      {"golem", false, false, false},
    {"imp", false, false, true},         {"hag", false, true, false},
    {"knight", false, true, false},      {"brigand", false, true, true},
    {"sentry", false, true, false},      {"mire-crawler", false, false, false},
};
const char* const kAdjectives[] = {"giant",     "feral", "rabid", "cave",  "dire",  "ancient", "pale",
                                   "burrowing", "frost", "ember", "gloom", "stone", "marsh",   "young"};
const char* const kRoles[] = {"smith",    "herbalist", "innkeeper", "sage",     "guard captain",
                              "ferryman", "priestess", "hermit",    "merchant", "watchman"};
const std::vector<const char*> kAppearances = {"Its eyes gleam with a cold and patient hunger.",
                                               "Scars criss-cross its hide like old roads on a map.",
                                               "It moves with a stillness that is worse than any noise.",
                                               "A sour smell hangs about it.",
                                               "It watches you as though weighing what you are worth.",
                                               "Dust and old cobwebs cling to it."};

const std::vector<const char*> kNpcLooks = {
    "Ink stains and old burns mark the hands.", "A weathered cloak hangs from bony shoulders.",
    "The eyes are sharp and miss nothing.", "A faint smell of herbs and smoke follows wherever they go."};

// Monster groups by share: the thirty numbered groups most of all.
int pickGroup(DemoRandom& r)
{
    // Rolls 0 to 54 spread evenly over groups 6 to 35. The other 45 rolls go to a table of exactly
    // 45 entries, so each entry there is worth one percent: group 1 appears ten times and gets ten
    // percent, group 37 once and gets one.
    const int roll = r.range(0, 99);
    if (roll < 55)
        return r.range(6, 35);
    static constexpr int others[] = {1, 1, 1, 1, 1, 1, 1, 1,  1,  1,  2,  2,  2,  2,  2,
                                     2, 2, 2, 0, 0, 0, 0, 0,  3,  3,  3,  3,  3,  4,  4,
                                     4, 4, 5, 5, 5, 5, 5, 36, 36, 37, 38, 38, 39, 39, 39};
    return r.pick(others);
}

} // namespace

void writeDemoMonsters(DemoWorld& w, DemoFileWriter& out)
{
    // Values come from r in sequence, so adding, removing or moving a draw changes what follows it
    // in this table, even if the new value goes unused.
    DemoRandom r = w.random(DemoStream::Monsters);
    WorkingRecord rec(layoutOf(RecordKind::Monster));
    const std::vector<int> traits = demoAbilitiesOf(AbilityFamily::MonsterTrait);
    const std::vector<int> resists = demoAbilitiesOf(AbilityFamily::Resist);
    // Item lists are indexed by item type. This one must be filled before the call: if it is
    // empty, no monster gets a weapon and the field stays zero.
    const std::vector<int>& weapons = w.itemsOfType[1];
    for (int n = 1; n <= w.monsters; ++n) {
        // The first is a townsfolk, the last the world's great wyrm.
        const bool boss = n == w.monsters;
        // Group 2 marks townsfolk. Besides the first monster, pickGroup returns it about eight
        // times in a hundred, so npc can hold for later numbers too.
        const int group = n == 1 ? 2 : boss ? 0 : pickGroup(r);
        const bool npc = group == 2;
        const Creature& c = npc ? kCreatures[20] : boss ? kCreatures[16] : r.pick(kCreatures);
        const int level = boss ? 60 : npc ? r.range(5, 30) : r.range(1, 55);
        // Counts within the group from one, and leaves the running total in the world. The third
        // monster drawn into group 8 gets index 3. Groups run from 0 to 39, so groupSize needs
        // forty entries.
        const int index = ++w.groupSize[static_cast<std::size_t>(group)];
        if (npc)
            w.npcMonsters.push_back(n);

        std::string name;
        if (boss)
            name = demoSyllableName(r, 2, 3) + ", the Gloom Wyrm";
        else if (npc)
            name = demoSyllableName(r, 2, 2) + " the " + r.pick(kRoles);
        else
            name = std::string(r.pick(kAdjectives)) + " " + c.noun;
        // The tests short-circuit, so the chance is drawn only for an ordinary monster above level
        // 40. The result drives both the limit fields and the kill date below.
        const bool limited = boss || (!npc && level > 40 && r.chance(15));

        // One record buffer serves the whole loop. Many fields below are set only on some paths,
        // so without this clearing a monster would inherit drops, spells or limits from the one
        // before.
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        // The record takes at most 29 characters, while the description further down is built from
        // the uncut name.
        demoSetText(rec, "Name", name.substr(0, 29), n % 8 == 0);
        rec.setInteger("Group", group);
        rec.setInteger("Index", index);
        if ((c.humanoid || npc) && !weapons.empty())
            rec.setInteger("Weapon Number", r.pick(weapons));
        rec.setInteger("AC", level / 2 + r.range(0, 10));
        rec.setInteger("DR", level / 5 + r.range(0, 4));
        rec.setInteger("Follow", c.humanoid ? r.range(0, 100) : r.range(0, 40));
        rec.setInteger("MR", r.range(20, 60) + level);
        // A great wyrm is worth more than a signed field holds: both counts
        // are stored as the game stores them, unsigned.
        demoSetUnsigned32(rec, "Experience",
                          boss ? 3'000'000'000ULL
                               : static_cast<std::uint64_t>(level * level * 12 + r.range(5, 100)));
        // 42,000 is above 32,767, the top of a signed 16-bit field, and below 65,535. Ordinary
        // monsters stay far lower: level 55 gives at most 440 + 30 = 470.
        demoSetUnsigned16(rec, "Hit Points",
                          boss ? 42'000U : static_cast<std::uint32_t>(level * 8 + r.range(4, 30)));
        rec.setInteger("Energy", r.range(4, 10) * 100);
        rec.setInteger("HP Regen", r.range(0, 10));
        // The count is drawn once, in the loop header. The same ability may land in two slots, and
        // slots past the count keep the zeros from the clearing.
        for (int k = 0, count = r.range(0, 3); k < count; ++k) {
            const bool trait = r.chance(60);
            rec.setInteger("Ability " + std::to_string(k), trait ? r.pick(traits) : r.pick(resists));
            rec.setInteger("Ability Value " + std::to_string(k), r.range(1, 50));
        }
        // The chances are nested, not side by side: for other than townsfolk, 15 in 100 get type
        // 1, a fifth of the remaining 85 (17) get type 2, and 68 get type 0.
        rec.setInteger("Type", npc ? 3 : r.chance(15) ? 1 : r.chance(20) ? 2 : 0);
        rec.setInteger("Undead", c.undead ? 1 : 0);
        // Townsfolk use the knight row, which is neither undead nor a robber, so they reach the
        // second choice and draw from 0, 3 and 4.
        rec.setInteger("Alignment", c.undead || c.robs ? r.pick({1, 2, 5, 6})
                                    : npc              ? r.pick({0, 3, 4})
                                                       : r.range(0, 6));
        if (limited) {
            rec.setInteger("Game Limit", boss ? 1 : r.range(1, 3));
            rec.setInteger("Regen Time", r.range(2, 48) * 30);
        }
        if (limited || r.chance(5)) {
            // Days stop at 28 so that each month and year drawn gives a date that exists, February
            // included.
            demoSetUnsigned16(rec, "Date Killed",
                              demoPackedDate(r.range(2019, 2025), r.range(1, 12), r.range(1, 28)));
            demoSetUnsigned16(rec, "Time Killed",
                              demoPackedTime(r.range(0, 23), r.range(0, 59), r.range(0, 59)));
        }
        rec.setInteger("Move Msg", w.message(MessageUse::MonsterMove, r));
        rec.setInteger("Death Msg", w.message(MessageUse::MonsterDeath, r));
        for (int k = 0, count = r.range(0, 4); k < count; ++k) {
            const std::string slot = std::to_string(k);
            rec.setInteger("Item Number " + slot, r.range(1, w.items));
            rec.setInteger("Item Uses " + slot, r.range(0, 5));
            rec.setInteger("Item Drop % " + slot, r.range(1, 50));
        }
        // The loop above fills slots 0 to 3 at most, so slot 9 is free and this fixed drop cannot
        // replace a random one. A world with fewer monsters than this number does not get it.
        if (n == dangling::MonsterDropMonster) {
            rec.setInteger("Item Number 9", dangling::MonsterDropItem);
            rec.setInteger("Item Drop % 9", 5);
        }
        if (r.chance(40)) {
            rec.setInteger("Copper", r.range(0, 200));
            rec.setInteger("Silver", r.range(0, 50));
            if (level > 20)
                rec.setInteger("Gold", r.range(0, 20));
        }
        if (boss)
            rec.setInteger("Runic", 50);
        if (npc || r.chance(10)) {
            rec.setInteger("Greet Txt", w.text(TextUse::Greet, r));
            rec.setInteger("Talk Txt", w.text(TextUse::Talk, r));
        }
        if (r.chance(50))
            rec.setInteger("Desc Txt", w.text(TextUse::MonsterDesc, r));
        rec.setInteger("Charm LvL", r.range(0, 20));

        // Attacks share out a hundred percent; casters hurl spells, thieves rob.
        const bool caster = !w.attackSpells.empty() && (boss || r.chance(20));
        const int attacks = boss ? 4 : r.range(1, 3);
        int left = 100;
        for (int k = 0; k < attacks; ++k) {
            const std::string slot = std::to_string(k);
            // The upper bound keeps one percent back for each attack still to come, and the last
            // attack takes the remainder, so the shares add up to 100. With three attacks the
            // first draws at most 98; that leaves 2, the second can only take 1, and the third
            // gets 1.
            const int share = k + 1 == attacks ? left : r.range(1, left - (attacks - k - 1));
            left -= share;
            int kind = 1;
            // The caster test wins over the thief test. A robbing caster with two attacks gets a
            // spell in slot 1 instead of a theft, and a robber with a single attack has no slot 1
            // and so no theft.
            if (caster && k == attacks - 1)
                kind = 2;
            else if (c.robs && k == 1)
                kind = 3;
            rec.setInteger("Attack Type " + slot, kind);
            rec.setInteger("Attack % " + slot, share);
            // Three fields change meaning with the kind. For a spell they hold spell number, cast
            // chance and cast level; otherwise accuracy, least damage and most damage. The cast
            // level is held at 1 or more because level 1 halves to 0.
            if (kind == 2) {
                rec.setInteger("Attack Accu/Spell " + slot, r.pick(w.attackSpells));
                rec.setInteger("Attack Min Hit/Cast % " + slot, r.range(20, 90));
                rec.setInteger("Attack Max Hit/Cast LVL " + slot, std::max(1, level / 2));
            } else {
                // The top damage is drawn as an addition of at least 2, so it stays above the low
                // one. Level 55 gives a low of 19 to 22 and adds 2 to 26.
                const int low = 1 + level / 3 + r.range(0, 3);
                rec.setInteger("Attack Accu/Spell " + slot, r.range(10, 40) + level);
                rec.setInteger("Attack Min Hit/Cast % " + slot, low);
                rec.setInteger("Attack Max Hit/Cast LVL " + slot, low + r.range(2, 8 + level / 3));
            }
            rec.setInteger("Attack Hit Msg " + slot, w.message(MessageUse::AttackHit, r));
            rec.setInteger("Attack Dodge Msg " + slot, w.message(MessageUse::AttackDodge, r));
            rec.setInteger("Attack Miss Msg " + slot, w.message(MessageUse::AttackMiss, r));
            rec.setInteger("Attack Energy " + slot, r.range(2, 8) * 100);
            if (!w.attackSpells.empty() && r.chance(8))
                rec.setInteger("Attack Hit Spell " + slot, r.pick(w.attackSpells));
        }
        if (r.chance(3))
            rec.setInteger("Death Spell", r.range(1, w.spells));
        if (r.chance(2))
            rec.setInteger("Create Spell", r.range(1, w.spells));
        // These slots are separate from the spell attack above and take any spell number in the
        // world, not only attack spells.
        if (caster)
            for (int k = 0, count = r.range(1, 3); k < count; ++k) {
                const std::string slot = std::to_string(k);
                rec.setInteger("Spell Number " + slot, r.range(1, w.spells));
                rec.setInteger("Spell Cast % " + slot, r.range(5, 40));
                rec.setInteger("Spell Cast LVL " + slot, r.range(1, std::max(1, level)));
            }
        std::string prose = npc ? name + " keeps to the old ways and speaks only when spoken to."
                                : demoArticle(name) + " " + name + ".";
        for (const char* line : demoPickDistinct(r, npc ? kNpcLooks : kAppearances, 2))
            prose += std::string(" ") + line;
        const auto desc = demoWrap(prose, 69, 4);
        // Description fields are numbered from 1, unlike the item, attack and spell slots, which
        // start at 0.
        for (std::size_t i = 0; i < desc.size(); ++i)
            demoSetText(rec, "Desc " + std::to_string(i + 1), desc[i], n % 8 == 0);
        rec.setInteger("Gender", c.humanoid ? r.range(1, 2) : 0);
        out.insert(rec.bytes());
    }
}

namespace {

// Shop types: 0 General ... 7 Bank ... 12 Deed Shop.
constexpr int Bank = 7;
const char* const kTaverns[] = {"Drowsy Boar",    "Crooked Lantern", "Gilded Tankard",
                                "Weeping Willow", "Salted Eel",      "Broken Wheel"};

int pickShopType(DemoRandom& r)
{
    // The weights add up to 100, matching the roll, so the loop returns before it runs out. A roll
    // of 50 loses 15 three times, leaving 5, which is below 12 and gives type 3.
    static constexpr int weights[13] = {15, 15, 15, 12, 8, 5, 8, 8, 6, 4, 2, 1, 1};
    int roll = r.range(0, 99);
    for (int t = 0; t < 13; ++t) {
        if (roll < weights[t])
            return t;
        roll -= weights[t];
    }
    return 0;
}

std::string shopName(DemoRandom& r, int type)
{
    // Drawn even for types whose name leaves the owner out, so each call uses the stream for an
    // owner first.
    const std::string owner = demoSyllableName(r, 2, 3);
    switch (type) {
    case 0:
        return owner + "'s General Store";
    case 1:
        return owner + "'s Smithy";
    case 2:
        return owner + "'s Armoury";
    case 3:
        return owner + "'s Outfitters";
    case 4:
        return "The " + owner + " Scriptorium";
    case 5:
        return "House of Mending";
    case 6:
        return std::string("The ") + r.pick(kTaverns);
    case Bank:
        return r.chance(50) ? "Bank of " + owner : owner + " Counting House";
    case 8:
        return owner + "'s Training Hall";
    case 9:
        return std::string("The ") + r.pick(kTaverns) + " Inn";
    case 10:
        return owner + "'s Curios";
    case 11:
        return owner + " Gang Hideout";
    default:
        return "Office of Deeds";
    }
}

// What each kind of shop stocks, by item type.
std::vector<int> stockTypes(int shopType)
{
    // The numbers returned index DemoWorld's item lists. Types 5, 7, 8, 11 and 12 return nothing,
    // which leaves their shops without stock.
    switch (shopType) {
    case 0:
        return {4, 5, 6, 7, 8};
    case 1:
        return {1, 2};
    case 2:
        return {0};
    case 3:
        return {4, 5, 6, 8, 2};
    case 4:
        return {9};
    case 6:
    case 9:
        return {4, 5};
    case 10:
        return {10, 0, 1};
    default:
        return {};
    }
}

} // namespace

void writeDemoShops(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Shops);
    WorkingRecord rec(layoutOf(RecordKind::Shop));
    // A small world still has every common kind and two banks.
    static constexpr int smallTypes[] = {0, 1, 2, Bank, 3, 5, 6, Bank};
    for (int n = 1; n <= w.shops; ++n) {
        // The first eight shops follow the fixed list and draw no type. Its banks are shops 4 and
        // 8, so a world with fewer than four shops has no bank.
        const int type = n <= static_cast<int>(std::size(smallTypes)) ? smallTypes[n - 1] : pickShopType(r);
        const std::string name = shopName(r, type).substr(0, 39);
        // Both lists grow by one per shop, so shop n sits at index n - 1, and the stored name is
        // the cut one that the record shows. bankShops holds shop numbers instead.
        w.shopType.push_back(type);
        w.shopNames.push_back(name);
        if (type == Bank)
            w.bankShops.push_back(n);

        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        const bool edited = n % 5 == 0;
        demoSetText(rec, "Name", name, edited);
        const auto desc = demoWrap(name + (type == Bank ? " keeps coin safe behind iron doors."
                                                        : " serves all who can pay, and some who cannot."),
                                   51, 3);
        const char* const descFields[] = {"Desc A", "Desc B", "Desc C"};
        for (std::size_t i = 0; i < desc.size(); ++i)
            demoSetText(rec, descFields[i], desc[i], edited);
        rec.setInteger("Type", type);
        const int minLevel = r.chance(70) ? 0 : r.range(1, 20);
        rec.setInteger("Min Lvl", minLevel);
        // The upper level is either 255 or at least ten above the lower one, so the range is never
        // reversed.
        rec.setInteger("Max Lvl", r.chance(70) ? 255 : minLevel + r.range(10, 60));
        rec.setInteger("MarkUp", r.range(5, 40) * 5);
        if (type == 8)
            rec.setInteger("Class Limit", r.range(1, w.classes));

        std::vector<int> stock;
        for (int t : stockTypes(type))
            stock.insert(stock.end(), w.itemsOfType[static_cast<std::size_t>(t)].begin(),
                         w.itemsOfType[static_cast<std::size_t>(t)].end());
        // Capping the count at the stock size keeps at least one item in the part still to be
        // drawn from. Once swapped to position k an item is not drawn again, since later picks
        // start beyond it.
        const int count = stock.empty() ? 0 : std::min<int>(r.range(3, 20), static_cast<int>(stock.size()));
        for (int k = 0; k < count; ++k) {
            // Draw without repeats from the front of a shuffled tail.
            const std::size_t pickAt =
                static_cast<std::size_t>(k) + r.index(stock.size() - static_cast<std::size_t>(k));
            std::swap(stock[static_cast<std::size_t>(k)], stock[pickAt]);
            const std::string slot = std::to_string(k);
            const int most = r.range(1, 20);
            rec.setInteger("Item " + slot, stock[static_cast<std::size_t>(k)]);
            rec.setInteger("Max " + slot, most);
            // Drawn against this slot's own maximum, so the normal amount does not exceed it.
            rec.setInteger("Normal " + slot, r.range(0, most));
            rec.setInteger("Regen Time " + slot, r.range(1, 60));
            rec.setInteger("Regen Number " + slot, r.range(1, 5));
            rec.setInteger("Regen % " + slot, r.range(1, 10) * 10);
        }
        out.insert(rec.bytes());
    }
}

} // namespace gvt
