/*
 * Keeps one constant row of facts for each exchange kind and answers lookups into them by enum
 * value or by command-line word, plus two fixed orders for walking the kinds. Exporter and
 * importer take file names, table names, key shapes and message texts from these rows, so a change
 * here alters their runs without touching their code. Nothing is written after initialisation, and
 * the references handed out stay valid until the program ends.
 */
#include "core/exchange/exchangekind.h"

namespace gvt {

namespace {

using K = ExchangeKind;

// Rows must stand in the enum's order, because exchangeInfo picks them by position and does not
// look at the kind field. A null table keeps a kind out of the database export and the import, and
// a false hasRange makes the exporter ignore the From and To it was given.
const std::array<ExchangeKindInfo, ExchangeKindCount> Infos{{
    {K::Messages, "Messages", "messages", FileId::Message, "GVT-Messages.txt", "Messages", KeyShape::Number32,
     true, "Messages: Could not get first record, Error: ", "GETFIRST Messages, Error: ", "Message #"},
    {K::Items, "Items", "items", FileId::Item, "GVT-Items.txt", "Items", KeyShape::Number32, true,
     "Items: Could not get first record, Error: ", "GETFIRST Items, Error: ", "Item #"},
    {K::Spells, "Spells", "spells", FileId::Spell, "GVT-Spells.txt", "Spells", KeyShape::Number16, true,
     "Spells: Could not get first record, Error: ", "GETFIRST Spells, Error: ", "Spell #"},
    {K::Classes, "Classes", "classes", FileId::Class, "GVT-Classes.txt", "Classes", KeyShape::Number16, true,
     "Classes: Could not get first record, Error: ", "GETFIRST classes, Error: ", "Class #"},
    {K::Races, "Races", "races", FileId::Race, "GVT-Races.txt", "Races", KeyShape::Number16, true,
     "Races: Could not get first record, Error: ", "GETFIRST races, Error: ", "Race #"},
    {K::Shops, "Shops", "shops", FileId::Shop, "GVT-Shops.txt", "Shops", KeyShape::Number32, true,
     "Shops: Could not get first record, Error: ", "GETFIRST shops, Error: ", "Shop #"},
    {K::Rooms, "Rooms", "rooms", FileId::Room, "GVT-Rooms.txt", "Rooms", KeyShape::Room, true,
     "Rooms: Could not get first record, Error: ", "GETFIRST Rooms, Error: ", "Map #"},
    {K::Actions, "Actions", "actions", FileId::Action, "GVT-Actions.txt", "Actions", KeyShape::Text, false,
     "Actions: Couldn't get first record, Error: ", "GETFIRST actions, Error: ", "Action: "},
    {K::Monsters, "Monsters", "monsters", FileId::Monster, "GVT-Monsters.txt", "Monsters", KeyShape::Number32,
     true, "Monsters: Could not get first record, Error: ", "", "Monster #"},
    {K::Users, "Users", "users", FileId::User, "GVT-Users.txt", nullptr, KeyShape::Text, false,
     "User, BGETFIRST, Error: ", "User, BGETFIRST, Error: ", ""},
    {K::Bankbooks, "Bankbooks", "bankbooks", FileId::Bank, "GVT-Bankbooks.txt", nullptr, KeyShape::Text,
     false, "Bankbooks: Could not get first record, Error: ", "Bank, BGETFIRST, Error: ", ""},
    {K::Textblocks, "Textblocks", "textblocks", FileId::Textblock, "GVT-Textblocks.txt", "Textblocks",
     KeyShape::Textblock, true,
     "Textblocks: Could not get first record, Error: ", "GETFIRST Textblock, Error: ", "Textblock #"},
}};

} // namespace

const ExchangeKindInfo& exchangeInfo(ExchangeKind kind)
{
    // No search and no bounds check: K::Spells has the value 2 and gets the third row.
    return Infos[static_cast<std::size_t>(kind)];
}

const std::array<ExchangeKind, ExchangeKindCount>& allExchangeKinds()
{
    static const std::array<ExchangeKind, ExchangeKindCount> all{
        K::Messages, K::Items,   K::Spells,   K::Classes, K::Races,     K::Shops,
        K::Rooms,    K::Actions, K::Monsters, K::Users,   K::Bankbooks, K::Textblocks,
    };
    return all;
}

// Compares with dumpName, not word, and case counts: "items" finds K::Items, while "Items" gives
// nullopt.
std::optional<ExchangeKind> exchangeKindFromName(std::string_view name)
{
    for (const auto& info : Infos)
        if (name == info.dumpName)
            return info.kind;
    return std::nullopt;
}

const std::array<ExchangeKind, 10>& tableCreationOrder()
{
    // Holds just the kinds whose table is not null, so Users and Bankbooks are absent. A new kind
    // with a table needs an entry here and a larger array size.
    static const std::array<ExchangeKind, 10> order{
        K::Rooms, K::Classes, K::Races,    K::Spells,     K::Monsters,
        K::Items, K::Shops,   K::Messages, K::Textblocks, K::Actions,
    };
    return order;
}

} // namespace gvt
