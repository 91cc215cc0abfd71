// The reference check over a small world laid out here, one planted fault at
// a time, and over the demo world.
#include "core/abilities/abilitydatabase.h"
#include "core/demo/demoworld.h"
#include "core/records/referencefields.h"
#include "core/records/workingrecord.h"
#include "core/references/referencecheck.h"
#include "core/references/worldrows.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace gvt;

namespace {

// A small clean world: every reference names a record, every exit has a way
// back, every room is reached. Bytes no field names hold junk, as real files do.
class SmallWorld {
  public:
    // Each record built here is numbered 1 where one is enough, so a planted fault can use a
    // number such as 99 that no record carries. Rows are later fetched by position as well as by
    // number, so the order of the adds matters: room 1/1 has to be the first room, because
    // at(FileId::Room, 0) means that one.
    SmallWorld()
    {
        // No field set below names message 2, and the clean world must still report nothing: a
        // record that nobody refers to is not a problem.
        message(1);
        message(2);
        textblock(1, 0, 0);
        // Block 2 has two rows, parts 0 and 1, under one number. Part 0 links to block 1, whose
        // link is 0, so the chain 2 -> 1 ends there. Pointing block 1 at 2 is then enough to close
        // a circle.
        textblock(2, 0, 1);
        textblock(2, 1, 0);
        auto& spell = add(FileId::Spell, "Number", 1);
        spell.setInteger("Cast MSG A", 1);
        add(FileId::Class, "Number", 1).setInteger("Title Text", 1);
        add(FileId::Race, "Number", 1);
        auto& item = add(FileId::Item, "Number", 1);
        item.setInteger("Hit Msg", 1);
        item.setInteger("Class 0", 1);
        item.setInteger("Race 0", 1);
        item.setInteger("Negate 1", 1);
        // Must be a number in the abilities list set at the end of this constructor, which holds
        // only 5.
        item.setInteger("Ability 0", 5);
        auto& monster = add(FileId::Monster, "Number", 1);
        monster.setInteger("Weapon Number", 1);
        monster.setInteger("Greet Txt", 1);
        monster.setInteger("Spell Number 0", 1);
        monster.setInteger("Attack Type 0", 2); // a spell attack names its spell
        monster.setInteger("Attack Accu/Spell 0", 1);
        monster.setInteger("Attack Type 1", 1); // a normal attack: an accuracy
        monster.setInteger("Attack Accu/Spell 1", 55);
        auto& shop = add(FileId::Shop, "Number", 1);
        shop.setInteger("Item 0", 1);
        // The low byte of 0x0201 is 1, which names class 1. Read whole, the value would be 513, a
        // class that does not exist.
        shop.setInteger("Class Limit", 0x0201); // the high byte is the game's own
        // Map 1: rooms 1, 2 and 3 in a row; room 1 leads to map 2's one room.
        room(1, 1, {{0, 2}}).setInteger("Exit 9", 1);
        // Type 8 makes Para1 the map of the room the exit leads to. Exit 9 holds 1 and Para1 9
        // holds 2, so it leads to room 2/1 and not back to room 1/1.
        at(FileId::Room, 0).setInteger("Type 9", 8);
        at(FileId::Room, 0).setInteger("Para1 9", 2);
        // A second exit to room 2 beside Exit 0. Room 2 has just one exit to room 1, and that
        // answers both: the way back need not be paired with one exit or lie in a matching
        // direction.
        at(FileId::Room, 0).setInteger("Exit 2", 2);
        at(FileId::Room, 0).setInteger("Type 2", 3); // an item exit: item and message
        at(FileId::Room, 0).setInteger("Para1 2", 1);
        at(FileId::Room, 0).setInteger("Para2 2", 1);
        auto& two = room(1, 2, {{1, 1}, {2, 3}});
        // Type 1 makes this room a shop, and only then is its Shop Number checked.
        two.setInteger("Type", 1);
        two.setInteger("Shop Number", 1);
        room(1, 3, {{3, 2}});
        auto& other = room(2, 1, {{8, 1}});
        // The way back from map 2: Type 8 with Para1 8 set to 1 turns Exit 8 into an exit to room
        // 1/1. Without it, Exit 9 of room 1/1 would be one-way.
        other.setInteger("Type 8", 8);
        other.setInteger("Para1 8", 1);
        auto& user = add(FileId::User, "BBS Name", 0);
        // The explicit length of 6 keeps the closing NUL in the string; built from the literal
        // alone it would stop after five characters. Reports are still expected to show plain
        // "Sysop".
        user.setText("BBS Name", std::string("Sysop\0", 6));
        user.setInteger("Race", 1);
        user.setInteger("Class", 1);
        // Map and room number together name one room, here 1/1. A fault in the pair is reported
        // under Room Number.
        user.setInteger("Map Number", 1);
        user.setInteger("Room Number", 1);
        user.setInteger("Item 0", 1);
        user.setInteger("Spellbook 0", 1);
        auto& bank = add(FileId::Bank, "Amount", 10);
        bank.setText("BBS Name", std::string("Sysop\0", 6));
        // The shop number is also part of how a bankbook is named in a report: with 99 planted
        // here the record reads "Sysop/99".
        bank.setInteger("Shop Number", 1);
        abilities = std::vector<std::int64_t>{5};
    }

    // Appends a record to the file's rows with its named fields cleared and the given field set.
    // The returned reference points into a vector, so another add to the same file may leave it
    // dangling; finish with one record before adding the next of its kind.
    WorkingRecord& add(FileId id, const char* field, std::int64_t value)
    {
        auto& rows = m_rows[id];
        rows.emplace_back(layoutOf(fileDef(id).record));
        WorkingRecord& r = rows.back();
        // Fill first, clear after: bytes that belong to a named field are overwritten below, and
        // the rest stay 0xCC. A check that reads outside the named fields then meets nonzero junk
        // instead of a harmless zero.
        r.bytes().assign(r.bytes().size(), 0xCC);
        const auto& fields = r.layout().fields();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A field without a name keeps its junk.
            if (fields[i].name.empty())
                continue;
            if (fields[i].packing.kind == FieldKind::Text)
                r.setText(static_cast<int>(i), "");
            else
                r.setInteger(static_cast<int>(i), 0);
        }
        // Has to follow the loop, which would otherwise reset the value to zero.
        r.setInteger(field, value);
        return r;
    }
    // The index is not checked, so the row must already have been added. Positions follow the
    // order of the adds within one file.
    WorkingRecord& at(FileId id, std::size_t i) { return m_rows[id][i]; }
    // The room of that map and number.
    WorkingRecord& roomAt(int map, int number)
    {
        for (auto& r : m_rows[FileId::Room])
            if (r.integer("Map Number") == map && r.integer("Room Number") == number)
                return r;
        // A case that names a room the fixture lacks stops here, instead of planting nothing and
        // passing or failing for the wrong reason.
        throw std::out_of_range("no such room in the fixture");
    }
    // Looks at part 0 only, since a block may have several rows under its number; block 2 has two.
    WorkingRecord& textblockAt(int number)
    {
        for (auto& r : m_rows[FileId::Textblock])
            if (r.integer("Number") == number && r.integer("Part") == 0)
                return r;
        throw std::out_of_range("no such textblock in the fixture");
    }

    void message(int n) { add(FileId::Message, "Number", n).setText("Line 1", "A message"); }
    // A link of 0 ends the chain.
    WorkingRecord& textblock(int n, int part, int link)
    {
        auto& r = add(FileId::Textblock, "Number", n);
        r.setInteger("Part", part);
        r.setInteger("LinkTo", link);
        return r;
    }
    // A room with exits {direction, room} on its own map.
    WorkingRecord& room(int map, int number, std::vector<std::pair<int, int>> exits)
    {
        // The exits get a target room and nothing more. For one that leaves the map, the caller
        // sets its Type to 8 and its Para1 to the other map, as the constructor does for rooms 1/1
        // and 2/1.
        auto& r = add(FileId::Room, "Map Number", map);
        r.setInteger("Room Number", number);
        for (auto [d, to] : exits)
            r.setInteger("Exit " + std::to_string(d), to);
        return r;
    }

    // Builds the rows from the records as they stand at the call, so faults have to be planted
    // before it.
    WorldRows world() const
    {
        WorldRows w;
        for (const auto& [id, rows] : m_rows) {
            FileRows& f = w.of(id);
            f.read = true;
            for (const auto& r : rows)
                f.add(r.bytes().data(), r.bytes().size());
        }
        // Files that hold no rows here are marked as read too, so they count as empty rather than
        // as files that could not be read.
        for (int i = 0; i < FileCount; ++i)
            w.files[static_cast<std::size_t>(i)].read = true;
        w.abilities = abilities;
        return w;
    }

    // Left without a value, it stands for a world with no ability database, and ability references
    // go unchecked. An empty list would be a different thing: a database that knows no abilities.
    std::optional<std::vector<std::int64_t>> abilities;

  private:
    std::map<FileId, std::vector<WorkingRecord>> m_rows;
};

// Keeps the order of the problems, so the comparisons in these tests pin the order of the report
// as well as its content.
std::vector<std::string> linesOf(const std::vector<ReferenceProblem>& problems)
{
    std::vector<std::string> lines;
    for (const auto& p : problems)
        lines.push_back(problemLine(p));
    return lines;
}

std::vector<std::string> check(const SmallWorld& w, const ReferenceCheckOptions& options = {})
{
    return linesOf(checkReferences(w.world(), options));
}

// The baseline for the other tests: as long as this holds, each line they see comes from the fault
// they planted.
TEST(ReferenceCheck, ACleanWorldReportsNothing)
{
    SmallWorld w;
    EXPECT_EQ(check(w), std::vector<std::string>{});
}

// One case: plant changes a fresh world, and expected is the whole report in order, not a part of
// it. An empty list says the change is no fault. The name is printed when the case fails.
struct Planted {
    const char* name;
    std::function<void(SmallWorld&)> plant;
    std::vector<std::string> expected;
};

TEST(ReferenceCheck, EachPlantedFaultIsFoundOnceWithItsSeverity)
{
    const std::vector<Planted> cases = {
        {"item message",
         [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Hit Msg", 99); },
         {"items 1 Hit Msg -> message 99: no such message"}},
        {"item negated spell",
         [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Negate 1", 77); },
         {"items 1 Negate 1 -> spell 77: no such spell"}},
        {"item class",
         [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Class 0", 9); },
         {"items 1 Class 0 -> class 9: no such class"}},
        {"item race",
         [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Race 0", 9); },
         {"items 1 Race 0 -> race 9: no such race"}},
        {"item ability",
         [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Ability 0", 6); },
         {"items 1 Ability 0 -> ability 6: no such ability"}},
        {"spell message",
         [](SmallWorld& w) { w.at(FileId::Spell, 0).setInteger("Cast MSG A", 99); },
         {"spells 1 Cast MSG A -> message 99: no such message"}},
        {"class title",
         [](SmallWorld& w) { w.at(FileId::Class, 0).setInteger("Title Text", 99); },
         {"classes 1 Title Text -> textblock 99: no such textblock"}},
        {"shop stock",
         [](SmallWorld& w) { w.at(FileId::Shop, 0).setInteger("Item 0", 99); },
         {"shops 1 Item 0 -> item 99: no such item"}},
        {"shop class limit, its low byte",
         [](SmallWorld& w) { w.at(FileId::Shop, 0).setInteger("Class Limit", 0x0209); },
         {"shops 1 Class Limit -> class 9: no such class"}},
        {"room exit",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Exit 0", 5); },
         {"rooms 1/1 Exit 0 -> room 1/5: no such room"}},
        {"map change to a missing map",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Para1 9", 3); },
         {"rooms 1/1 Exit 9 -> room 3/1: no such room",
          "rooms 2/1 Exit 8 -> room 1/1: warning: one-way exit: no "
          "exit there leads back"}},
        {"room item",
         [](SmallWorld& w) { w.roomAt(1, 3).setInteger("Room Item 4", 99); },
         {"rooms 1/3 Room Item 4 -> item 99: no such item"}},
        {"hidden item",
         [](SmallWorld& w) { w.roomAt(1, 3).setInteger("Hidden Item 14", 99); },
         {"rooms 1/3 Hidden Item 14 -> item 99: no such item"}},
        {"placed item",
         [](SmallWorld& w) { w.roomAt(1, 3).setInteger("Placed Item 9", 99); },
         {"rooms 1/3 Placed Item 9 -> item 99: no such item"}},
        {"room monster",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Perm NPC", 99); },
         {"rooms 1/1 Perm NPC -> monster 99: no such monster"}},
        {"command text",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Command Text", 99); },
         {"rooms 1/1 Command Text -> textblock 99: no such textblock"}},
        {"room spell",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Spell", 99); },
         {"rooms 1/1 Spell -> spell 99: no such spell"}},
        {"death room on its own map",
         [](SmallWorld& w) { w.roomAt(2, 1).setInteger("Death Room", 2); },
         {"rooms 2/1 Death Room -> room 2/2: no such room"}},
        {"shop room",
         [](SmallWorld& w) { w.roomAt(1, 2).setInteger("Shop Number", 99); },
         {"rooms 1/2 Shop Number -> shop 99: no such shop"}},
        {"a shop room's shop 0 names nothing",
         [](SmallWorld& w) { w.roomAt(1, 2).setInteger("Shop Number", 0); },
         {"rooms 1/2 Shop Number -> shop 0: no such shop"}},
        {"exit item",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Para1 2", 99); },
         {"rooms 1/1 Para1 2 -> item 99: no such item"}},
        {"exit message",
         [](SmallWorld& w) { w.roomAt(1, 1).setInteger("Para2 2", 99); },
         {"rooms 1/1 Para2 2 -> message 99: no such message"}},
        {"monster weapon",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Weapon Number", 99); },
         {"monsters 1 Weapon Number -> item 99: no such item"}},
        {"monster drop",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Item Number 9", 99); },
         {"monsters 1 Item Number 9 -> item 99: no such item"}},
        {"monster text",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Greet Txt", 99); },
         {"monsters 1 Greet Txt -> textblock 99: no such textblock"}},
        {"monster spell",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Spell Number 0", 99); },
         {"monsters 1 Spell Number 0 -> spell 99: no such spell"}},
        {"spell attack",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Attack Accu/Spell 0", 99); },
         {"monsters 1 Attack Accu/Spell 0 -> spell 99: no such spell"}},
        {"attack message",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Attack Miss Msg 4", 99); },
         {"monsters 1 Attack Miss Msg 4 -> message 99: no such message"}},
        {"user item",
         [](SmallWorld& w) { w.at(FileId::User, 0).setInteger("Item 0", 99); },
         {"users Sysop Item 0 -> item 99: no such item"}},
        {"user spell",
         [](SmallWorld& w) { w.at(FileId::User, 0).setInteger("Spellbook 0", 99); },
         {"users Sysop Spellbook 0 -> spell 99: no such spell"}},
        {"user race",
         [](SmallWorld& w) { w.at(FileId::User, 0).setInteger("Race", 9); },
         {"users Sysop Race -> race 9: no such race"}},
        {"user class",
         [](SmallWorld& w) { w.at(FileId::User, 0).setInteger("Class", 9); },
         {"users Sysop Class -> class 9: no such class"}},
        {"user room",
         [](SmallWorld& w) {
             // Map 2 exists but has only room 1, so the pair 2/7 names nothing although each half
             // looks plausible.
             w.at(FileId::User, 0).setInteger("Map Number", 2);
             w.at(FileId::User, 0).setInteger("Room Number", 7);
         },
         {"users Sysop Room Number -> room 2/7: no such room"}},
        {"bankbook shop",
         [](SmallWorld& w) { w.at(FileId::Bank, 0).setInteger("Shop Number", 99); },
         {"bankbooks Sysop/99 Shop Number -> shop 99: no such shop"}},
        {"textblock link",
         [](SmallWorld& w) { w.textblockAt(2).setInteger("LinkTo", 99); },
         {"textblocks 2 LinkTo -> textblock 99: no such textblock"}},
        {"one-way exit",
         [](SmallWorld& w) { w.roomAt(1, 3).setInteger("Exit 0", 1); },
         {"rooms 1/3 Exit 0 -> room 1/1: warning: one-way exit: no exit there leads back"}},
        {"room nothing leads to",
         [](SmallWorld& w) {
             // One room brings two warnings. Its exit reaches room 1/1, which has no exit to 9,
             // and no other room of map 1 leads to it.
             w.room(1, 9, {{0, 1}});
         },
         {"rooms 1/9 Exit 0 -> room 1/1: warning: one-way exit: no exit there leads back",
          "rooms 1/9 exits -> room 1/9: warning: no exit from the rest of map 1 leads here"}},
        {"textblocks linking in a circle",
         [](SmallWorld& w) { w.textblockAt(1).setInteger("LinkTo", 2); },
         {"textblocks 1 LinkTo -> textblock 2: links in a circle: 1 -> 2 -> 1"}},
        {"a circle entered from a tail, and a block linking to itself",
         [](SmallWorld& w) {
             // The chain runs 5 -> 6 -> 7 -> 6. Only 6 and 7 form the circle, so it is reported
             // once, from block 6, and the tail 5 does not appear.
             w.textblock(5, 0, 6);
             w.textblock(6, 0, 7);
             w.textblock(7, 0, 6);
             // The shortest circle: a block that is its own target.
             w.textblock(8, 0, 8);
         },
         {"textblocks 6 LinkTo -> textblock 7: links in a circle: 6 -> 7 -> 6",
          "textblocks 8 LinkTo -> textblock 8: links in a circle: 8 -> 8"}},
        // Not faults.
        {"a normal attack's accuracy is no spell",
         [](SmallWorld& w) { w.at(FileId::Monster, 0).setInteger("Attack Accu/Spell 1", 99); },
         {}},
        {"a room that is no shop keeps any shop number",
         [](SmallWorld& w) {
             // With Type 0 the room is no shop, so the missing shop 99 is not looked up.
             w.roomAt(1, 2).setInteger("Type", 0);
             w.roomAt(1, 2).setInteger("Shop Number", 99);
         },
         {}},
        {"an exit parameter means what its type says",
         [](SmallWorld& w) {
             w.roomAt(1, 1).setInteger("Type 2", 4); /* a toll: Para1 is gold */
         },
         {}},
        {"a trapdoor is one-way by nature",
         [](SmallWorld& w) {
             // Room 1/1 has no exit to room 3, so an ordinary exit here would bring the one-way
             // warning, as the case with Exit 0 above shows. Type 9 exempts it.
             w.roomAt(1, 3).setInteger("Exit 9", 1);
             w.roomAt(1, 3).setInteger("Type 9", 9);
         },
         {}},
        {"a map of one room", [](SmallWorld& w) { w.room(3, 1, {}); }, {}},
        {"zero names nothing", [](SmallWorld& w) { w.at(FileId::Item, 0).setInteger("Hit Msg", 0); }, {}},
    };
    for (const auto& c : cases) {
        // A new world for each case, so faults do not add up from one to the next.
        SmallWorld w;
        c.plant(w);
        const auto problems = checkReferences(w.world(), {});
        EXPECT_EQ(linesOf(problems), c.expected) << c.name;
        // Severity follows from the kind of check: one-way exits and unreachable rooms are
        // warnings, while missing records and circles are errors. The equality tests it both ways.
        for (const auto& p : problems)
            EXPECT_EQ(p.severity == RefSeverity::Warning,
                      p.check == RefCheck::OneWayExit || p.check == RefCheck::UnreachableRoom)
                << c.name;
    }
}

TEST(ReferenceCheck, ChecksAndKindsCanBeSwitchedOff)
{
    // Three faults of different kinds and in different files: a one-way exit, a missing message
    // and a circle of textblocks. Each set of options below must let through exactly its share of
    // them.
    SmallWorld w;
    w.roomAt(1, 3).setInteger("Exit 0", 1);
    w.at(FileId::Item, 0).setInteger("Hit Msg", 99);
    w.textblockAt(1).setInteger("LinkTo", 2);

    ReferenceCheckOptions noWarnings;
    // The flags are indexed by the value of RefCheck, so their order is tied to the order of that
    // enum.
    noWarnings.checks[static_cast<std::size_t>(RefCheck::OneWayExit)] = false;
    EXPECT_EQ(
        check(w, noWarnings),
        (std::vector<std::string>{"items 1 Hit Msg -> message 99: no such message",
                                  "textblocks 1 LinkTo -> textblock 2: links in a circle: 1 -> 2 -> 1"}));

    ReferenceCheckOptions onlyMissing;
    // The first flag is the check for missing records. The one-way exit and the circle both drop
    // out.
    onlyMissing.checks = {true, false, false, false};
    EXPECT_EQ(check(w, onlyMissing),
              std::vector<std::string>{"items 1 Hit Msg -> message 99: no such message"});

    ReferenceCheckOptions onlyRooms;
    // Limits whose references are checked, not what they may point to: room 1/1 still names an
    // item and a message, and neither is reported as missing.
    onlyRooms.kinds = {FileId::Room};
    EXPECT_EQ(check(w, onlyRooms),
              std::vector<std::string>{
                  "rooms 1/3 Exit 0 -> room 1/1: warning: one-way exit: no exit there leads back"});
}

TEST(ReferenceCheck, WithoutAnAbilityDatabaseAbilitiesAreNotChecked)
{
    SmallWorld w;
    w.at(FileId::Item, 0).setInteger("Ability 0", 6);
    // Ability 6 is not in the list, so it would be reported if the list were still there.
    w.abilities.reset();
    EXPECT_EQ(check(w), std::vector<std::string>{});
}

TEST(ReferenceCheck, AShortRowReadsAsPaddedAndJsonCarriesTheSameFacts)
{
    SmallWorld w;
    w.at(FileId::Item, 0).setInteger("Hit Msg", 99);
    WorldRows world = w.world();
    // A room row cut after its exits: what is missing reads as zero.
    FileRows& rooms = world.of(FileId::Room);
    FileRows cut;
    cut.read = true;
    for (std::size_t i = 0; i < rooms.count(); ++i) {
        const auto row = rooms.row(i);
        // Index 2 is room 1/3, the third room added. Its first 900 bytes must still hold Exit 3,
        // the way back to room 1/2; if that were lost, room 1/2's Exit 2 would be reported as
        // one-way. The junk bytes beyond the cut are gone, and the fields there count as zero.
        cut.add(row.data(), i == 2 ? 900 : row.size());
    }
    // rooms refers into world, so this swaps in the cut file for the check below.
    rooms = cut;
    const auto problems = checkReferences(world, {});
    // Stops the test here if the report differs, since the JSON below is written for exactly this
    // one problem.
    ASSERT_EQ(linesOf(problems), std::vector<std::string>{"items 1 Hit Msg -> message 99: no such message"});
    EXPECT_EQ(
        problemsJson(problems),
        "[\n  {\"kind\": \"items\", \"record\": \"1\", \"field\": \"Hit Msg\", \"target\": \"message 99\", "
        "\"problem\": \"no such message\", \"severity\": \"error\", \"check\": \"missing\"}\n]\n");
    // With no problems the array closes on the same line, without the line breaks around its
    // entries.
    EXPECT_EQ(problemsJson({}), "[]\n");
}

TEST(ReferenceFields, ComeFromTheLayouts)
{
    // Arrays are expanded over the layout; a field that shares a base name's
    // start is not taken for one of its elements.
    EXPECT_EQ(referenceTargetOf(RecordKind::User, "Item 99"), RefTarget::Item);
    // "Item Uses 3" begins with "Item" and ends in a number, yet it is no element of the Item
    // array.
    EXPECT_EQ(referenceTargetOf(RecordKind::User, "Item Uses 3"), std::nullopt);
    EXPECT_EQ(referenceTargetOf(RecordKind::Item, "Ability Value 3"), std::nullopt);
    // Whether this field names a spell depends on the Attack Type in the same record, which a
    // field name alone cannot tell, so the lookup gives no target.
    EXPECT_EQ(referenceTargetOf(RecordKind::Monster, "Attack Accu/Spell 0"), std::nullopt); // only for spells
    EXPECT_EQ(referenceTargetOf(RecordKind::Room, "Hidden Item 14"), RefTarget::Item);
    EXPECT_EQ(referenceTargetOf(RecordKind::Room, "Hidden Item 14 QTY"), std::nullopt);
    int exits = 0;
    // A non-negative exitDirection marks an exit field. Each one adds 1, and the ten directions
    // run from 0 to 9.
    for (const auto& r : referenceFields(RecordKind::Room))
        exits += r.exitDirection >= 0;
    EXPECT_EQ(exits, 10);
    EXPECT_TRUE(referenceFields(RecordKind::Message).empty());
}

// The demo world holds what it documents and nothing more.
TEST(ReferenceCheck, TheDemoWorldHoldsOnlyItsPlantedFaults)
{
    test::TempDir dir;
    std::string error;
    DemoOptions options;
    ASSERT_TRUE(writeDemoWorld(dir.path(), options, &error)) << error;
    ASSERT_TRUE(writeDefaultAbilities(dir / "ability.sqlite", &error)) << error;
    WorldRows world = readFolderRows(dir.path(), "cc", allFiles());
    // Every file must have been read before the problems are counted; otherwise the counts below
    // would say nothing about the demo world itself.
    for (const auto& f : world.files)
        ASSERT_TRUE(f.read) << f.problem;
    ScriptedPrompter prompter;
    AbilityDatabase abilities;
    ASSERT_TRUE(abilities.open(dir / "ability.sqlite").ok());
    std::vector<std::int64_t> numbers;
    for (const auto& row : abilities.rows())
        numbers.push_back(row.number.value_or(0));
    // Without this list the ability references would be skipped, and a planted ability fault would
    // not be found.
    world.abilities = numbers;

    const auto problems = checkReferences(world, {});
    std::vector<std::string> errors, warnings;
    // The conditional picks one of the two vectors itself, not a copy, so push_back lands in the
    // right list.
    for (const auto& p : problems)
        (p.severity == RefSeverity::Error ? errors : warnings).push_back(problemLine(p));
    // The equal count and the search for each entry work together: the search shows that each
    // documented fault is found once, the count that no further errors come with them.
    EXPECT_EQ(errors.size(), demoDanglingReferenceList().size());
    for (const auto& d : demoDanglingReferenceList()) {
        // For a target "item" and a value of 99 this gives " -> item 99: no such item", the tail
        // of a problem line.
        const std::string value = " -> " + d.target + " " + std::to_string(d.value) + ": no such " + d.target;
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& line) {
                                    // Only the field and the target are matched. The record is not
                                    // compared, but it is printed on failure to show which entry
                                    // is meant.
                                    return line.find(" " + d.field + value) != std::string::npos;
                                }),
                  1)
            << d.record << " " << d.field;
    }
    // Asserted, not just expected, because the next line reads the first warning.
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find(" -> room 2/1: warning: one-way exit"), std::string::npos) << warnings[0];
}

} // namespace
