// Classes, races, users and bankbooks of the demo world.

#include "core/demo/demoabilities.h"
#include "core/demo/demobuild.h"
#include "core/demo/demohelpers.h"
#include "core/demo/demowriter.h"

#include <algorithm>
#include <set>

namespace gvt {

namespace {

// Fills the class, race, user and bankbook tables of the demo world. Two constant tables define
// classes and races; their writers copy the rows out, and the user writer reads the same rows
// again to derive stats, hit points, mana and spells that suit the character. Users also draw on
// maps, items and spells that DemoWorld must already hold, and leave their account names there.
// The bankbook writer joins those names with the bank numbers recorded by the shop writer, so it
// has to run after both.
struct ClassDef {
    const char* name;
    int magicType; // 0 None ... 5 Kai
    int magicLevel;
    int weapon; // 0-9
    int armour; // 0-9
    int combat; // 1-5
    int minHp;
    int hpRange;
    int expPercent;
    std::vector<int> gifts; // abilities
};
// Class numbers are positions in this table plus one, starting again after the fifteenth, so class
// 16 is Bladesworn once more. Reordering rows renumbers the classes.
const ClassDef kClasses[] = {
    {"Bladesworn", 0, 0, 8, 9, 5, 6, 6, 0, {19, 165}},   {"Runecaller", 1, 3, 9, 1, 1, 3, 3, 50, {40, 177}},
    {"Thornwarden", 3, 2, 4, 5, 3, 5, 4, 30, {38, 173}}, {"Ashpriest", 2, 3, 7, 7, 2, 4, 4, 35, {172, 64}},
    {"Skyreaver", 0, 0, 6, 6, 4, 5, 5, 20, {4, 12}},     {"Gloamwalker", 0, 0, 4, 4, 3, 4, 5, 25, {34, 168}},
    {"Ironvow", 2, 1, 8, 9, 4, 6, 5, 40, {170, 109}},    {"Hexweaver", 1, 2, 9, 2, 1, 3, 3, 60, {171, 86}},
    {"Tidesinger", 4, 2, 4, 4, 2, 4, 4, 30, {174, 194}}, {"Duskblade", 1, 1, 6, 5, 4, 5, 5, 45, {7, 176}},
    {"Stonemonk", 5, 2, 9, 0, 4, 5, 5, 40, {39, 175}},   {"Embermage", 1, 3, 9, 1, 1, 3, 3, 55, {58, 171}},
    {"Veilthief", 0, 0, 4, 3, 3, 4, 4, 10, {35, 37}},    {"Oathkeeper", 2, 2, 8, 8, 4, 6, 5, 50, {195, 198}},
    {"Wildcaller", 3, 3, 7, 3, 2, 4, 4, 35, {166, 167}},
};

struct RaceDef {
    const char* name;
    // This order must match the stats array in writeDemoRaces and the Stat slots of the user
    // record. The user writer also takes index 2, strength, for the carrying limit.
    int mins[6]; // intellect, willpower, strength, health, agility, charm
    // May be negative. Users gain half of it per level.
    int hpBonus;
    int cp;
    int expPercent;
    std::vector<int> gifts;
};
const RaceDef kRaces[] = {
    {"Vorthling", {40, 40, 40, 40, 40, 40}, 0, 100, 100, {179}},
    {"Stonekin", {35, 45, 55, 60, 30, 30}, 3, 90, 115, {162, 178}},
    {"Mirefolk", {40, 50, 35, 45, 55, 25}, 0, 95, 105, {98, 50}},
    {"Ashborn", {50, 45, 40, 40, 40, 35}, 1, 90, 120, {46, 58}},
    {"Galeborn", {45, 40, 35, 35, 60, 45}, -1, 100, 110, {44, 48}},
    {"Duskelf", {55, 50, 30, 35, 55, 45}, -1, 85, 125, {162, 161}},
    {"Tuskari", {25, 35, 65, 60, 35, 20}, 4, 80, 120, {165, 23}},
    {"Emberkin", {45, 55, 40, 45, 40, 40}, 1, 90, 115, {46, 171}},
    {"Fenling", {40, 40, 30, 40, 65, 50}, -2, 110, 95, {34, 37}},
    {"Highborn", {55, 55, 40, 40, 40, 55}, 0, 80, 130, {163, 195}},
    {"Cragfolk", {30, 45, 60, 55, 35, 30}, 3, 85, 115, {189, 47}},
    {"Wispkin", {60, 55, 25, 30, 50, 50}, -2, 95, 125, {94, 52}},
    {"Thornblood", {40, 50, 45, 50, 45, 30}, 2, 90, 115, {50, 173}},
};

// Fills slots from 0 on each call, so a second call on the same record would overwrite the first.
// Callers with several sources join their lists beforehand.
void setAbilities(WorkingRecord& rec, const std::vector<int>& gifts, DemoRandom& r)
{
    for (std::size_t k = 0; k < gifts.size(); ++k) {
        rec.setInteger("Ability " + std::to_string(k), gifts[k]);
        rec.setInteger("Ability Value " + std::to_string(k), r.range(1, 25));
    }
}

} // namespace

void writeDemoClasses(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Classes);
    WorkingRecord rec(layoutOf(RecordKind::Class));
    for (int n = 1; n <= w.classes; ++n) {
        const ClassDef& c = kClasses[static_cast<std::size_t>(n - 1) % std::size(kClasses)];
        // The buffer is shared by all rows; clearing it keeps a class with fewer abilities from
        // showing those of an earlier one.
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        demoSetText(rec, "Name", c.name, n % 4 == 0);
        rec.setInteger("Min HP", c.minHp);
        rec.setInteger("HP Range", c.hpRange);
        // Stored as the percentage less a hundred; combat as the level plus two.
        rec.setInteger("EXP %", c.expPercent);
        rec.setInteger("Magic Type", c.magicType);
        rec.setInteger("Magic LVL", c.magicLevel);
        rec.setInteger("Weapon", c.weapon);
        rec.setInteger("Armour", c.armour);
        rec.setInteger("Combat", c.combat + 2);
        setAbilities(rec, c.gifts, r);
        rec.setInteger("Title Text", w.text(TextUse::ClassTitle, r));
        out.insert(rec.bytes());
    }
}

void writeDemoRaces(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Races);
    WorkingRecord rec(layoutOf(RecordKind::Race));
    static constexpr const char* stats[] = {"INT", "WIL", "STR", "HEA", "AGL", "CHM"};
    for (int n = 1; n <= w.races; ++n) {
        const RaceDef& race = kRaces[static_cast<std::size_t>(n - 1) % std::size(kRaces)];
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        demoSetText(rec, "Name", race.name, n % 4 == 0);
        for (int s = 0; s < 6; ++s) {
            rec.setInteger(std::string("Min ") + stats[s], race.mins[s]);
            // The maximum is built on the same row's minimum plus 40 to 60, so it cannot fall
            // below it.
            rec.setInteger(std::string("Max ") + stats[s], race.mins[s] + r.range(40, 60));
        }
        rec.setInteger("HP Bonus", race.hpBonus);
        rec.setInteger("CP", race.cp);
        rec.setInteger("EXP %", race.expPercent);
        setAbilities(rec, race.gifts, r);
        out.insert(rec.bytes());
    }
}

namespace {

const char* const kSurnameEnds[] = {"wood", "vane",  "hollow", "crest", "ford",
                                    "mere", "shade", "stone",  "brook"};
const char* const kTitles[] = {"the Bold",  "the Quiet",    "Wanderer",     "the Grim",   "Oathbound",
                               "the Lucky", "Lightbringer", "the Unwashed", "Shadowfoot", "Ironhand"};
const char* const kGangs[] = {"Gloom Riders", "Iron Circle", "Ashen Hand", "Mire Rats", "Storm Crows"};

} // namespace

void writeDemoUsers(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Users);
    WorkingRecord rec(layoutOf(RecordKind::User));
    static constexpr const char* skills[] = {"Perception",   "Stealth", "Martial Arts", "Thievery",
                                             "Spellcasting", "Traps",   "Picklocks",    "Tracking"};
    std::set<std::string> names;
    for (int u = 0; u < w.users; ++u) {
        // The sysop's account comes first; players' accounts are unique names.
        std::string bbs = dangling::Sysop;
        // The first user skips the loop and keeps the sysop name. Later users enter with that name
        // as a placeholder, which forces at least one draw, and repeat until the name is unused.
        // About three in ten draws carry a number from 1 to 99, which widens the choice.
        while (u > 0 && (names.count(bbs) || bbs == dangling::Sysop))
            bbs = demoSyllableName(r, 2, 3) + (r.chance(30) ? std::to_string(r.range(1, 99)) : "");
        names.insert(bbs);
        // Index 0 is the sysop; writeDemoBankbooks picks owners from this list.
        w.userNames.push_back(bbs);

        const int raceNo = r.range(1, w.races), classNo = r.range(1, w.classes);
        // The wrap-around must be the same as in writeDemoClasses and writeDemoRaces, or a user's
        // figures would come from another row than the record the number points to. Class 17 gives
        // 16 % 15 = 1, Runecaller, in both places.
        const ClassDef& c = kClasses[static_cast<std::size_t>(classNo - 1) % std::size(kClasses)];
        const RaceDef& race = kRaces[static_cast<std::size_t>(raceNo - 1) % std::size(kRaces)];
        const int level = u == 0 ? 75 : r.range(1, 60);

        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setText("BBS Name", bbs);
        const bool edited = u % 3 == 1;
        demoSetText(rec, "First Name", demoSyllableName(r, 1, 2).substr(0, 10), edited);
        demoSetText(rec, "Last Name", demoSyllableName(r, 1, 2) + r.pick(kSurnameEnds), edited);
        demoSetText(rec, "Title", r.pick(kTitles), edited);
        rec.setInteger("Race", raceNo);
        rec.setInteger("Class", classNo);
        rec.setInteger("Level", level);
        for (int s = 0; s < 6; ++s) {
            const int set = race.mins[s] + r.range(0, 30);
            // Slots 0 to 5 hold one set of six stats and 6 to 11 a second set that differs by -3
            // to +5. The lowest table value is 20, so the second set does not drop below 17.
            rec.setInteger("Stat " + std::to_string(s), set);
            rec.setInteger("Stat " + std::to_string(s + 6), set + r.range(-3, 5));
        }
        // Stays positive even for a negative bonus: the worst case is 3 per level less 1 per
        // level, plus at least 10. A level 5 Galeborn Bladesworn gets 30 - 2 + 10 to 30, because
        // -5 / 2 rounds towards zero.
        const int hp = c.minHp * level + race.hpBonus * level / 2 + r.range(10, 30);
        rec.setInteger("Max HP", hp);
        rec.setInteger("Current HP", r.range(hp / 2, hp));
        demoSetUnsigned16(rec, "Max ENC", static_cast<std::uint32_t>(race.mins[2] * 60 + r.range(0, 800)));
        // The weakest race has strength 25 and so a limit of at least 1500, which is the most that
        // can be drawn here. The load therefore stays within the limit.
        demoSetUnsigned16(rec, "Current ENC", static_cast<std::uint32_t>(r.range(50, 1500)));
        const int mr = r.range(40, 90);
        rec.setInteger("MR", mr);
        rec.setInteger("MR2", mr);

        // Somewhere in the world, with a trail of the rooms walked to get there.
        const DemoMap& map = w.maps[r.index(w.maps.size())];
        // Rooms are numbered from 1 within their map, hence the minus one when the exits are
        // looked up. The maps and their rooms must exist before users are written.
        int room = r.range(1, static_cast<int>(map.rooms.size()));
        rec.setInteger("Map Number", map.number);
        rec.setInteger("Room Number", room);
        for (int k = 0; k < 20; ++k) {
            rec.setInteger("Last Map " + std::to_string(k), map.number);
            // Slot 0 repeats the current room; each later slot follows one exit from the slot
            // before it.
            rec.setInteger("Last Room " + std::to_string(k), room);
            std::vector<int> ways;
            for (const DemoExit& e : map.rooms[static_cast<std::size_t>(room - 1)].exits)
                if (e.room != 0 && e.type != exittype::MapChange)
                    ways.push_back(e.room);
            if (!ways.empty())
                room = r.pick(ways);
        }

        // Inventory: gear worn and wielded, then odds and ends.
        int slot = 0;
        // Captures slot by reference, so the calls below fill consecutive inventory slots with
        // item and uses side by side. One weapon, six worn pieces and twenty extras reach 27 slots
        // at most.
        auto carry = [&](int item, int uses) {
            rec.setInteger("Item " + std::to_string(slot), item);
            rec.setInteger("Item Uses " + std::to_string(slot), uses);
            ++slot;
        };
        if (!w.itemsOfType[1].empty()) {
            const int weapon = r.pick(w.itemsOfType[1]);
            rec.setInteger("Weapon Hand", weapon);
            carry(weapon, -1);
        }
        for (int k = 0, worn = r.range(0, 6); k < worn && !w.itemsOfType[0].empty(); ++k) {
            const int armour = r.pick(w.itemsOfType[0]);
            // Worn pieces are listed twice, here and in the inventory, just as the wielded weapon
            // is.
            rec.setInteger("Worn Item " + std::to_string(k), armour);
            carry(armour, -1);
        }
        for (int k = 0, extra = r.range(0, 20); k < extra; ++k) {
            const int item = r.range(1, w.items);
            const int type = w.itemType[static_cast<std::size_t>(item - 1)];
            // Item numbers start at 1, so the type is found at item - 1. Only types 2, 4, 5 and 6
            // get a count of uses; the others get -1.
            carry(item, type == 2 || type == 4 || type == 5 || type == 6 ? r.range(1, 20) : -1);
        }
        // Empty slots need -1 as well, where the clearing left 0. The loop runs through slot 99,
        // so the item put there for the sysop also has uses of -1.
        for (int k = slot; k < 100; ++k)
            rec.setInteger("Item Uses " + std::to_string(k), -1);
        if (u == 0)
            rec.setInteger("Item 99", dangling::UserItem);
        int keySlot = 0;
        for (int k = 0, count = r.range(0, 4); k < count && !w.itemsOfType[7].empty(); ++k, ++keySlot) {
            rec.setInteger("Key " + std::to_string(k), r.pick(w.itemsOfType[7]));
            rec.setInteger("Key Uses " + std::to_string(k), r.range(1, 10));
        }
        // Unused key slots are marked with -2, not the -1 of the inventory. keySlot outlives the
        // loop above to tell where they begin.
        for (int k = keySlot; k < 50; ++k)
            rec.setInteger("Key Uses " + std::to_string(k), -2);

        // Experience past four thousand million needs the billions part.
        const auto cube = static_cast<std::uint64_t>(level * level * level);
        const std::uint64_t experience =
            u == 0 ? 12'345'678'901ULL : cube * 450ULL + static_cast<std::uint64_t>(r.range(0, 999));
        // The total is split at one thousand million: the sysop's 12,345,678,901 becomes 12 and
        // 345,678,901. At level 60 a player has about 97 million, so the first part is 0.
        demoSetUnsigned32(rec, "Experience (billions)", experience / 1'000'000'000ULL);
        demoSetUnsigned32(rec, "Experience (units)", experience % 1'000'000'000ULL);

        // Casters know some spells of their own magic, up to their level.
        std::vector<int> learnable;
        // The class test sits in the loop condition, so a class without magic never enters and its
        // list stays empty.
        for (int s = 1; s <= w.spells && c.magicType != 0; ++s) {
            const DemoSpellInfo& info = w.spellInfo[static_cast<std::size_t>(s - 1)];
            if (info.magery == c.magicType && info.level <= level)
                learnable.push_back(s);
        }
        // A level 30 caster knows up to 3 + 10 = 13 spells, or fewer if the list is shorter.
        const std::size_t known =
            std::min<std::size_t>(learnable.size(), static_cast<std::size_t>(3 + level / 3));
        for (std::size_t k = 0; k < known; ++k)
            std::swap(learnable[k], learnable[k + r.index(learnable.size() - k)]);
        // Only the chosen front part is sorted, so the spellbook rises by spell number; the rest
        // of the list is dropped.
        std::sort(learnable.begin(), learnable.begin() + static_cast<std::ptrdiff_t>(known));
        for (std::size_t k = 0; k < known; ++k)
            rec.setInteger("Spellbook " + std::to_string(k), learnable[k]);
        // Active spells are drawn from the whole world, so users without magic can have them too.
        for (int k = 0, active = r.range(0, 3); k < active; ++k) {
            rec.setInteger("Spell Casted " + std::to_string(k), r.range(1, w.spells));
            rec.setInteger("Spell Value " + std::to_string(k), r.range(1, 30));
            rec.setInteger("Spell Rounds " + std::to_string(k), r.range(1, 200));
        }
        rec.setInteger("Evil Points", r.chance(80) ? 0 : r.range(1, 200));
        rec.setInteger("Broadcast", r.range(0, 9));
        for (const char* skill : skills)
            rec.setInteger(skill, r.range(0, 40) + level / 2);
        if (c.magicType != 0) {
            const int mana = c.magicLevel * level + r.range(5, 20);
            rec.setInteger("Max Mana", mana);
            rec.setInteger("Current Mana", r.range(0, mana));
        }
        demoSetUnsigned32(rec, "Copper",
                          u == 0 ? 3'500'000'000ULL : static_cast<std::uint64_t>(r.range(0, 5000)));
        rec.setInteger("Silver", r.range(0, 2000));
        rec.setInteger("Gold", r.range(0, 500) * (level / 10 + 1));
        // The factor is 0 below level 20, so such users hold no platinum. Gold has one added to
        // its factor and can appear at each level.
        rec.setInteger("Platinum", r.range(0, 50) * (level / 20));
        rec.setInteger("Runic", level > 40 ? r.range(0, 20) : 0);
        rec.setInteger("Lives", r.range(1, 9));
        if (r.chance(30))
            demoSetText(rec, "Gang Name", r.pick(kGangs), edited);
        rec.setInteger("CP", r.range(0, 60));
        std::string pass;
        for (int k = 0, len = r.range(4, 7); k < len; ++k)
            pass += static_cast<char>('a' + r.range(0, 25));
        demoSetText(rec, "Suicide Pass", pass, edited);
        // Race abilities take the first slots and class abilities follow, in one call, since
        // setAbilities starts at slot 0.
        std::vector<int> gifts = race.gifts;
        gifts.insert(gifts.end(), c.gifts.begin(), c.gifts.end());
        setAbilities(rec, gifts, r);
        out.insert(rec.bytes());
    }
}

void writeDemoBankbooks(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Bankbooks);
    WorkingRecord rec(layoutOf(RecordKind::Bankbook));
    std::vector<int> banks = w.bankShops;
    if (banks.empty())
        banks.push_back(1);
    // A set keeps each pair of account and bank unique and sorts the rows by name, then by shop
    // number, whatever the order of insertion.
    std::set<std::pair<std::string, int>> held;
    // The sysop's book at a bank long closed comes first.
    held.insert({dangling::Sysop, dangling::BankShop});
    // Every user at every bank, plus the pair inserted above: 10 users and 2 banks give 21.
    // Without this limit the loop could not end once all pairs are held and more books are asked
    // for. With no users the limit is 1, so nothing is drawn from the empty list.
    const std::size_t possible = w.userNames.size() * banks.size() + 1;
    while (static_cast<int>(held.size()) < w.bankbooks && held.size() < possible)
        held.insert({w.userNames[r.index(w.userNames.size())], r.pick(banks)});
    for (const auto& [name, shop] : held) {
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setText("BBS Name", name);
        rec.setInteger("Shop Number", shop);
        // The test is on the name alone, so any further book the sysop draws holds this amount
        // too. It is above the signed 32-bit limit and below the unsigned one of 4,294,967,295.
        demoSetUnsigned32(rec, "Amount",
                          name == dangling::Sysop ? 4'000'000'000ULL
                                                  : static_cast<std::uint64_t>(r.range(1, 200000)));
        out.insert(rec.bytes());
    }
}

} // namespace gvt
