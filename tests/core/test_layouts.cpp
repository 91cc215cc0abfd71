/*
 * Holds the record layouts to two tables of expected values: shapes gives the size of each kind
 * and its number of fields by type, placed gives the offset and width of chosen fields. The later
 * tests need no such numbers; they check that names lead back to their fields, that a row copied
 * through the accessors of WorkingRecord comes out byte for byte, and that the words for dumps
 * lead to a kind and back. Layouts come from layoutOf, apart from the update layout, which
 * makeUpdateLayout builds.
 */
#include "core/records/layouts.h"
#include "core/records/recordkinds.h"
#include "core/records/workingrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace gvt;

namespace {

using K = FieldKind;
using R = RecordKind;

// Walked by the name and copy tests. A new kind has to be added here and to shapes, or those loops
// pass it by.
constexpr R allKinds[] = {R::Race,    R::Class,     R::Spell, R::Monster, R::Item,     R::Shop,       R::Room,
                          R::Message, R::Textblock, R::User,  R::Action,  R::Bankbook, R::BankbookKey};

// Entries of each field kind: text, byte, integer 1, 2 and 4. A byte written
// as an integer 1 packs the same but would change the map.
struct Shape {
    R kind;
    std::size_t entries, length;
    int text, byte, int1, int2, int4;
};

// In each row the last five numbers add up to the entries. Message: 3 + 0 + 0 + 8 + 1 = 12 fields;
// its integers take 8 * 2 + 4 = 20 of the 242 bytes, which leaves 222 for the three texts.
constexpr Shape shapes[] = {
    {R::Race, 45, 126, 1, 1, 0, 38, 5},       {R::Class, 38, 104, 1, 1, 0, 35, 1},
    {R::Spell, 72, 260, 4, 16, 0, 49, 3},     {R::Monster, 183, 756, 6, 37, 4, 94, 42},
    {R::Item, 186, 1070, 11, 15, 0, 155, 5},  {R::Shop, 135, 476, 4, 20, 3, 87, 21},
    {R::Room, 249, 1508, 10, 0, 0, 132, 107}, {R::Message, 12, 242, 3, 0, 0, 8, 1},
    {R::Textblock, 18, 2024, 1, 14, 0, 1, 2}, {R::User, 713, 1970, 6, 2, 9, 465, 231},
    {R::Action, 43, 904, 12, 1, 0, 30, 0},    {R::Bankbook, 4, 40, 1, 0, 0, 1, 2},
    {R::BankbookKey, 4, 36, 1, 2, 0, 0, 1},
};

TEST(Layouts, EntriesLengthAndKinds)
{
    for (const Shape& s : shapes) {
        const RecordLayout& l = layoutOf(s.kind);
        SCOPED_TRACE(l.kindName());
        // ints is indexed by width in bytes, so only 1, 2 and 4 are used. A byte or integer field
        // of another width fails the test instead of silently dropping out of the counts.
        int text = 0, byte = 0, ints[5] = {};
        for (const FieldDef& f : l.fields()) {
            if (f.packing.kind == K::Text)
                ++text;
            else if (f.packing.kind == K::Byte && f.packing.length == 1)
                ++byte;
            else if (f.packing.kind == K::Integer &&
                     (f.packing.length == 1 || f.packing.length == 2 || f.packing.length == 4))
                ++ints[f.packing.length];
            else
                ADD_FAILURE() << "field at " << f.offset << " has width " << f.packing.length;
        }
        EXPECT_EQ(l.fields().size(), s.entries);
        EXPECT_EQ(l.packedLength(), s.length);
        EXPECT_EQ(text, s.text);
        EXPECT_EQ(byte, s.byte);
        EXPECT_EQ(ints[1], s.int1);
        EXPECT_EQ(ints[2], s.int2);
        EXPECT_EQ(ints[4], s.int4);

        // The map built from a layout must hold the same number of entries and bytes as the layout
        // itself.
        FieldMap map;
        l.buildMap(map);
        EXPECT_EQ(map.size(), s.entries);
        EXPECT_EQ(map.packedLength(), s.length);
    }
    // Data starts at 8 and is 2024 bytes wide, the length of a Textblock row, and so ends at 2032,
    // the end of the record.
    const RecordLayout update = makeUpdateLayout();
    EXPECT_EQ(update.fields().size(), 3u);
    EXPECT_EQ(update.packedLength(), 2032u);
    EXPECT_EQ(update.fields()[static_cast<std::size_t>(update.at("Data"))].offset, 8u);
    EXPECT_EQ(update.fields()[static_cast<std::size_t>(update.at("Data"))].packing.length, 2024);
}

// Offsets as the file format gives them, mostly just after arrays and gaps.
struct Placed {
    R kind;
    const char* name;
    std::size_t offset;
    std::uint16_t width;
};

// Arrays count from 0, so "Ability 9" is the tenth. Some rows check each other: in Race, Ability 9
// at 68 with width 2 ends where CP starts, at 70. In Item, Negate 1 and Negate 2 lie 4 bytes apart
// though each is 2 wide, so another 2 bytes sit between them.
constexpr Placed placed[] = {
    {R::Race, "Ability 9", 68, 2},
    {R::Race, "CP", 70, 2},
    {R::Race, "EXP %", 98, 2},
    {R::Race, "Max CHM", 112, 2},
    {R::Class, "Ability 0", 44, 2},
    {R::Class, "Magic Type", 64, 2},
    {R::Class, "Ability Value 9", 92, 2},
    {R::Class, "Title Text", 100, 4},
    {R::Spell, "Cast MSG A", 136, 4},
    {R::Spell, "Level Cap", 162, 1},
    {R::Spell, "Ability Value 0", 168, 2},
    {R::Spell, "Energy", 188, 2},
    {R::Spell, "Cast MSG B", 236, 4},
    {R::Spell, "Short Name", 250, 5},
    {R::Monster, "Name", 54, 29},
    {R::Monster, "Game Limit", 166, 2},
    {R::Monster, "Undead", 173, 1},
    {R::Monster, "Item Uses 0", 232, 2},
    {R::Monster, "Item Drop % 9", 261, 1},
    {R::Monster, "Runic", 264, 4},
    {R::Monster, "Attack % 0", 312, 1},
    {R::Monster, "Attack Max Hit/Cast LVL 4", 336, 2},
    {R::Monster, "Attack Miss Msg 4", 396, 4},
    {R::Monster, "Talk Txt", 412, 4},
    {R::Monster, "Death Spell", 430, 2},
    {R::Monster, "Create Spell", 446, 2},
    {R::Monster, "Spell Cast LVL 4", 467, 1},
    {R::Monster, "Desc 4", 681, 70},
    {R::Monster, "Gender", 752, 1},
    {R::Item, "Name", 173, 29},
    {R::Item, "Desc 6", 508, 60},
    {R::Item, "Weight", 754, 2},
    {R::Item, "Uses", 798, 2},
    {R::Item, "Min Hit", 830, 2},
    {R::Item, "Race 9", 854, 2},
    {R::Item, "Negate 1", 876, 2},
    {R::Item, "Negate 2", 880, 2},
    {R::Item, "Negate 5", 892, 2},
    {R::Item, "Weapon", 916, 2},
    {R::Item, "Speed", 990, 2},
    {R::Item, "Ability Value 19", 1032, 2},
    {R::Item, "Distruct Msg", 1048, 4},
    {R::Item, "Not Droppable", 1064, 1},
    {R::Item, "Destroy On Death", 1068, 1},
    {R::Shop, "Desc C", 151, 52},
    {R::Shop, "Class Limit", 214, 2},
    {R::Shop, "Max 0", 296, 2},
    {R::Shop, "Regen Number 19", 454, 2},
    {R::Shop, "Regen % 19", 475, 1},
    {R::Room, "Name", 261, 53},
    {R::Room, "Desc 6", 740, 71},
    {R::Room, "AnsiMap", 811, 13},
    {R::Room, "Type 0", 864, 2},
    {R::Room, "Para4 9", 1020, 4},
    {R::Room, "Type", 1054, 2},
    {R::Room, "Min Index", 1090, 2},
    {R::Room, "Light", 1100, 2},
    {R::Room, "Hidden Item 0", 1208, 4},
    {R::Room, "Runic", 1300, 4},
    {R::Room, "Max Regen", 1340, 4},
    {R::Room, "Room Item 0 QTY", 1364, 2},
    {R::Room, "Hidden Item 14 QTY", 1426, 2},
    {R::Room, "Delay", 1436, 2},
    {R::Room, "Placed Item 9", 1488, 4},
    {R::Room, "Spell", 1504, 4},
    {R::Message, "Line 2", 86, 74},
    {R::Message, "Line 3", 168, 74},
    {R::Textblock, "Number", 16, 4},
    {R::Textblock, "Data", 24, 2000},
    {R::User, "Last Name", 41, 18},
    {R::User, "Title", 124, 20},
    {R::User, "Max HP", 174, 2},
    {R::User, "MR", 192, 2},
    {R::User, "Item 0", 216, 4},
    {R::User, "Item Uses 99", 814, 2},
    {R::User, "Key 0", 820, 4},
    {R::User, "Experience (billions)", 1136, 4},
    {R::User, "Evil Points", 1346, 2},
    {R::User, "Last Room 19", 1516, 4},
    {R::User, "Broadcast", 1522, 2},
    {R::User, "Worn Item 19", 1656, 4},
    {R::User, "Lives", 1702, 2},
    {R::User, "Gang Name", 1736, 19},
    {R::User, "CP", 1762, 2},
    {R::User, "Ability 0", 1850, 2},
    {R::User, "Ability Value 29", 1968, 2},
    {R::Action, "Single to User", 30, 74},
    {R::Action, "Single to Room", 110, 74},
    {R::Action, "Floor Item to Room", 830, 74},
    {R::Bankbook, "Shop Number", 32, 4},
    {R::Bankbook, "Amount", 36, 4},
    {R::BankbookKey, "Shop Number", 32, 4},
};

TEST(Layouts, FieldOffsets)
{
    for (const Placed& p : placed) {
        const RecordLayout& l = layoutOf(p.kind);
        SCOPED_TRACE(l.kindName() + " / " + p.name);
        const int i = l.indexOf(p.name);
        // Stops the test at an unknown name: a negative index cast to size_t would reach far
        // outside the fields.
        ASSERT_GE(i, 0);
        const FieldDef& f = l.fields()[static_cast<std::size_t>(i)];
        EXPECT_EQ(f.offset, p.offset);
        EXPECT_EQ(f.packing.length, p.width);
    }
}

TEST(Layouts, NamesUniqueAndFound)
{
    for (R kind : allKinds) {
        const RecordLayout& l = layoutOf(kind);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < l.fields().size(); ++i) {
            const std::string& name = l.fields()[i].name;
            // A field may go without a name, and more than one may, so the rule of unique names
            // leaves these out.
            if (name.empty())
                continue;
            EXPECT_TRUE(seen.insert(name).second) << l.kindName() << ": " << name;
            EXPECT_EQ(l.indexOf(name), static_cast<int>(i)) << l.kindName() << ": " << name;
        }
    }
}

// A random row copied field by field through the accessors into a blank
// record comes out identical: the fields tile the row, and nothing past it
// is written.
TEST(Layouts, RandomRowSurvivesFieldByFieldCopy)
{
    // The fixed seed gives the same rows on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 rng(20240611);
    // int, because the standard does not allow uniform_int_distribution a one-byte type.
    std::uniform_int_distribution<int> byteDist(0, 255);
    constexpr std::size_t spare = 64;
    for (R kind : allKinds) {
        const RecordLayout& l = layoutOf(kind);
        SCOPED_TRACE(l.kindName());
        std::vector<std::uint8_t> row(l.packedLength());
        for (auto& b : row)
            b = static_cast<std::uint8_t>(byteDist(rng));

        WorkingRecord source(l);
        source.fromRow(row.data());
        WorkingRecord copy(l);
        for (std::size_t i = 0; i < l.fields().size(); ++i) {
            const int f = static_cast<int>(i);
            // Text fields hold random bytes as well, zeros among them, so text and setText have to
            // carry the whole field and not stop at the first zero. Bytes and integers both go
            // through integer and setInteger.
            if (l.fields()[i].packing.kind == K::Text)
                copy.setText(f, source.text(f));
            else
                copy.setInteger(f, source.integer(f));
        }

        // The 64 spare bytes hold 0xA5, so that a toRow writing past the end of the row shows up
        // in them.
        std::vector<std::uint8_t> out(l.packedLength() + spare, 0xA5);
        copy.toRow(out.data());
        // A byte that no field covers would stay as it was in the blank record and nearly always
        // differ from the random one.
        EXPECT_TRUE(std::equal(row.begin(), row.end(), out.begin()));
        EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(row.size()), out.end(),
                                [](std::uint8_t b) { return b == 0xA5; }));
    }
}

TEST(Layouts, TwoByteAllOnesReadsMinusOne)
{
    const RecordLayout& l = layoutOf(R::Monster);
    WorkingRecord rec(l);
    const FieldDef& hp = l.fields()[static_cast<std::size_t>(l.at("Hit Points"))];
    // Both bytes are set, so the result does not depend on byte order; read as unsigned it would
    // be 65535.
    rec.bytes()[hp.offset] = 0xFF;
    rec.bytes()[hp.offset + 1] = 0xFF;
    EXPECT_EQ(rec.integer("Hit Points"), -1);
}

TEST(RecordKinds, DumpNames)
{
    const char* words[] = {"races", "classes",  "spells",     "monsters", "items",   "shops",
                           "rooms", "messages", "textblocks", "users",    "actions", "bankbooks"};
    for (const char* w : words) {
        const auto kind = kindFromDumpName(w);
        ASSERT_TRUE(kind.has_value()) << w;
        EXPECT_STREQ(dumpName(*kind), w);
    }
    EXPECT_EQ(kindFromDumpName("bankbooks"), R::Bankbook);
    // BankbookKey is the one kind without a word in the list above; whatever dumpName gives for it
    // must not lead back to a kind.
    EXPECT_FALSE(kindFromDumpName(dumpName(R::BankbookKey)).has_value());
    // Words match in their exact case only.
    EXPECT_FALSE(kindFromDumpName("Races").has_value());
    EXPECT_FALSE(kindFromDumpName("").has_value());
}

} // namespace
