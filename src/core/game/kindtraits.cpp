/*
 * Holds the one table of facts about the kinds of game file and hands out references into it. A
 * look-up is a plain index by FileId, which works only because the rows stand in enumeration
 * order; a check at compile time holds them to that. The table is constant and lives as long as
 * the program, so callers may keep what they are given.
 */
#include "core/game/kindtraits.h"

#include <array>

namespace gvt {

namespace {

// A suffix is the tail of a file name: with call letters "cc", Item's file is "wccitem2.dat". The
// capacity must not be below the packed length of the kind's record, or gameFileLayoutProblem
// would refuse every file of that kind.
constexpr std::array<KindTraits, FileCount> kKinds{{
    {.id = FileId::Race, .kindWord = "Race", .suffix = "race2.dat", .capacity = 126, .record = RecordKind::Race,
     .key = KeyShape::Number16, .nameField = "Name", .editorForm = "frmRace", .exchangeTable = "Races"},
    {.id = FileId::Class, .kindWord = "Class", .suffix = "clas2.dat", .capacity = 156,
     .record = RecordKind::Class, .key = KeyShape::Number16, .nameField = "Name", .editorForm = "frmClass",
     .exchangeTable = "Classes"},
    {.id = FileId::Spell, .kindWord = "Spell", .suffix = "spel2.dat", .capacity = 260,
     .record = RecordKind::Spell, .key = KeyShape::Number16, .nameField = "Name", .editorForm = "frmSpell",
     .exchangeTable = "Spells"},
    {.id = FileId::Monster, .kindWord = "Monster", .suffix = "knms2.dat", .capacity = 756,
     .record = RecordKind::Monster, .key = KeyShape::Number32, .nameField = "Name", .editorForm = "frmMonster",
     .exchangeTable = "Monsters"},
    {.id = FileId::Item, .kindWord = "Item", .suffix = "item2.dat", .capacity = 1948, .record = RecordKind::Item,
     .key = KeyShape::Number32, .nameField = "Name", .editorForm = "frmItem", .exchangeTable = "Items"},
    {.id = FileId::Shop, .kindWord = "Shop", .suffix = "shop2.dat", .capacity = 504, .record = RecordKind::Shop,
     .key = KeyShape::Number32, .nameField = "Name", .editorForm = "frmShop", .exchangeTable = "Shops"},
    {.id = FileId::Room, .kindWord = "Room", .suffix = "mp002.dat", .capacity = 1512, .record = RecordKind::Room,
     .key = KeyShape::Room, .nameField = "Name", .editorForm = "frmRoom", .exchangeTable = "Rooms"},
    {.id = FileId::Message, .kindWord = "Message", .suffix = "msg2.dat", .capacity = 256,
     .record = RecordKind::Message, .key = KeyShape::Number32, .nameField = nullptr,
     .editorForm = "frmMessage", .exchangeTable = "Messages"},
    {.id = FileId::Textblock, .kindWord = "Textblock", .suffix = "text2.dat", .capacity = 2024,
     .record = RecordKind::Textblock, .key = KeyShape::Textblock, .nameField = nullptr,
     .editorForm = "frmTextblock", .exchangeTable = "Textblocks"},
    {.id = FileId::User, .kindWord = "User", .suffix = "user2.dat", .capacity = 2028, .record = RecordKind::User,
     .key = KeyShape::Text, .nameField = "First Name", .editorForm = "frmUser", .exchangeTable = nullptr},
    {.id = FileId::Action, .kindWord = "Action", .suffix = "acts2.dat", .capacity = 1010,
     .record = RecordKind::Action, .key = KeyShape::Text, .nameField = nullptr, .editorForm = "frmAction",
     .exchangeTable = "Actions"},
    {.id = FileId::Bank, .kindWord = "Bank", .suffix = "bank2.dat", .capacity = 76, .record = RecordKind::Bankbook,
     .key = KeyShape::Text, .nameField = nullptr, .editorForm = "frmBank", .exchangeTable = nullptr},
}};

// The table is in FileId order: a kind's entry is at its own index.
constexpr bool inFileOrder()
{
    // This also catches a missing row: std::array zero-fills the rest, so with eleven rows the
    // last entry would have id Race, which is 0 and not 11.
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].id) != i)
            return false;
    return true;
}
static_assert(inFileOrder(), "the kinds' table must list them in FileId order");

} // namespace

const KindTraits& kindTraits(FileId id)
{
    // The index is not checked, so an id cast from an int must lie from 0 to FileCount - 1.
    return kKinds[static_cast<std::size_t>(id)];
}

std::span<const KindTraits, FileCount> allKindTraits()
{
    // The span's fixed extent matches the array's size, so the conversion needs no count at run
    // time.
    return kKinds;
}

} // namespace gvt
