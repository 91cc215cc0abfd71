/*
 * Checks that a record is recognised by the bytes of its first key and nothing else. keyOf takes
 * those bytes from a row, same compares two such keys by the rules of the kind, and numberOf and
 * keyOfNumber convert between key and number for the kinds keyed by a single integer. Rows are raw
 * byte vectors as long as the kind's record, so a test can change one chosen byte at a time.
 */
#include "core/game/gamefilekeys.h"
#include "core/game/recordidentity.h"
#include "core/game/writepath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gvt;

namespace {

using Row = std::vector<std::uint8_t>;

// A row of the kind's length, every byte `fill`.
Row rowOf(FileId file, std::uint8_t fill)
{
    return Row(static_cast<std::size_t>(gameFileRecordLength(file)), fill);
}

// Offset plus length must stay within the row, which is not resized.
void put(Row& row, int offset, const std::string& bytes)
{
    std::memcpy(row.data() + offset, bytes.data(), bytes.size());
}

// One byte inside key 0 and one outside it, per kind.
struct KindCase {
    FileId file;
    int inKey;
    int outsideKey;
};

// Several pairs sit right at the key's edge, such as bytes 29 and 30 for the 30-byte user account,
// to catch a length that is off by one.
const KindCase kKinds[] = {
    {FileId::Race, 1, 2},       {FileId::Class, 0, 2},   {FileId::Spell, 1, 2},
    {FileId::Monster, 3, 4},    {FileId::Item, 0, 4},    {FileId::Shop, 2, 4},
    {FileId::Room, 6, 8},       {FileId::Message, 1, 4}, {FileId::Textblock, 17, 20},
    {FileId::User, 29, 30},     {FileId::Action, 0, 30}, {FileId::Bank, 33, 36},
};

} // namespace

TEST(RecordIdentityTest, KeyZeroBytesAloneMakeTheRecordOfEveryKind)
{
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(fileDef(k.file).kindWord);
        const RecordIdentity& identity = RecordIdentity::of(k.file);
        Row a = rowOf(k.file, 'A');
        const std::string key = identity.keyOf(a);
        ASSERT_FALSE(key.empty());

        Row elsewhere = a;
        // XOR with a nonzero mask is sure to alter the byte: 'A' is 0x41 and becomes 0x14.
        elsewhere[static_cast<std::size_t>(k.outsideKey)] ^= 0x55;
        EXPECT_TRUE(identity.same(key, identity.keyOf(elsewhere))) << "a field outside the key";

        Row other = a;
        other[static_cast<std::size_t>(k.inKey)] ^= 0x55;
        EXPECT_FALSE(identity.same(key, identity.keyOf(other))) << "a byte of the key";

        // A notice about many records names none.
        EXPECT_FALSE(identity.same(key, std::string()));
    }
}

TEST(RecordIdentityTest, KeysCompareAsTheKindsKeyDoes)
{
    // An action's name ends at its NUL: what follows is no part of it.
    const RecordIdentity& actions = RecordIdentity::of(FileId::Action);
    // The length 14 carries the text behind the NUL into the row.
    Row bow = rowOf(FileId::Action, 0);
    put(bow, 0, std::string("bow\0older text", 14));
    Row bowClean = rowOf(FileId::Action, 0);
    put(bowClean, 0, "bow");
    EXPECT_TRUE(actions.same(actions.keyOf(bow), actions.keyOf(bowClean)));
    Row bows = rowOf(FileId::Action, 0);
    put(bows, 0, "bows");
    EXPECT_FALSE(actions.same(actions.keyOf(bow), actions.keyOf(bows)));

    // A user's account is its 30 bytes, NULs and all.
    const RecordIdentity& users = RecordIdentity::of(FileId::User);
    Row sysop = rowOf(FileId::User, 0);
    put(sysop, 0, "Sysop");
    Row sysopTail = sysop;
    sysopTail[10] = 'x';
    EXPECT_FALSE(users.same(users.keyOf(sysop), users.keyOf(sysopTail)));
}

// Keys are little-endian and signed: 52 01 is 0x0152 = 338, and 00 80 is -32768.
TEST(RecordIdentityTest, NumberedKindsReadTheNumberAtTheKeysWidth)
{
    struct Case {
        FileId file;
        std::string key;
        std::optional<std::int32_t> number;
    };
    const std::vector<Case> cases = {
        {FileId::Spell, std::string("\xff\xff", 2), -1},
        {FileId::Spell, std::string("\x52\x01", 2), 338},
        {FileId::Class, std::string("\x07\x00", 2), 7},
        {FileId::Race, std::string("\x00\x80", 2), -32768},
        {FileId::Item, std::string("\x11\x00\x00\x00", 4), 17},
        {FileId::Monster, std::string("\xff\xff\xff\xff", 4), -1},
        {FileId::Shop, std::string("\x02\x00\x00\x00", 4), 2},
        {FileId::Message, std::string("\x00\x00\x01\x00", 4), 65536},
        {FileId::Room, std::string(8, '\1'), std::nullopt},
        {FileId::User, std::string(30, 'a'), std::nullopt},
        {FileId::Action, std::string(30, 'a'), std::nullopt},
        {FileId::Bank, std::string(36, 'a'), std::nullopt},
        {FileId::Textblock, std::string(20, '\0'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fileDef(c.file).kindWord);
        const RecordIdentity& identity = RecordIdentity::of(c.file);
        EXPECT_EQ(identity.numberOf(c.key), c.number);
        // Blanks after the key expose a read at the wrong width: 52 01 20 20 taken as four bytes
        // would not be 338.
        Row row = rowOf(c.file, 0x20);
        put(row, 0, c.key);
        EXPECT_EQ(WritePath::numberOf(c.file, row), c.number);
        if (c.number) {
            EXPECT_TRUE(identity.same(*identity.keyOfNumber(*c.number), c.key));
        }
    }

    // A 2-byte number shown unsigned names the same record as its signed reading.
    const RecordIdentity& spells = RecordIdentity::of(FileId::Spell);
    // 65535 and -1 are both ff ff in two bytes.
    EXPECT_EQ(spells.keyOfNumber(65535), spells.keyOfNumber(-1));
    // A number the key cannot hold names no record, not the one its low bytes would.
    EXPECT_FALSE(spells.keyOfNumber(65536 + 338));
    // 2^32 has four zero low bytes and would otherwise pass for record 0.
    EXPECT_FALSE(RecordIdentity::of(FileId::Item).keyOfNumber(4294967296LL));
    // A kind whose numberOf gives nothing takes no number here either.
    EXPECT_FALSE(RecordIdentity::of(FileId::Room).keyOfNumber(1));
}
