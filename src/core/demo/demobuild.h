#pragma once

// The demo world while it is being written: the planned counts and what each
// generator leaves behind for the kinds that refer to its records.

#include "core/demo/demorandom.h"
#include "core/demo/demoworld.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

class DemoFileWriter;

// What a message is written for; each use owns a run of message numbers.
enum class MessageUse {
    Cast,
    ItemHit,
    ItemMiss,
    ItemRead,
    ItemDestruct,
    MonsterMove,
    MonsterDeath,
    AttackHit,
    AttackDodge,
    AttackMiss,
    Exit,
    Misc,
};
constexpr int MessageUseCount = 12;

// What a textblock is written for; each use owns a run of numbers.
enum class TextUse { Greet, Talk, MonsterDesc, RoomCommand, ClassTitle, Quest, Banner };
constexpr int TextUseCount = 7;

// A run of record numbers, first to first + count - 1.
struct DemoRange {
    int first = 1;
    int count = 1;
    int pick(DemoRandom& random) const { return random.range(first, first + count - 1); }
    bool contains(int n) const { return n >= first && n < first + count; }
};

// Random streams, one per kind.
enum class DemoStream : std::uint64_t {
    Messages = 1,
    Textblocks,
    Spells,
    Items,
    Classes,
    Races,
    Monsters,
    Shops,
    Rooms,
    Users,
    Bankbooks,
    Actions,
};

struct DemoSpellInfo {
    int magery = 0;
    int level = 1;
    bool attack = false;
};

constexpr int DirectionCount = 10;
constexpr int oppositeDirection(int d)
{
    constexpr int opposite[DirectionCount] = {1, 0, 3, 2, 7, 6, 5, 4, 9, 8};
    return opposite[d];
}
namespace direction {
constexpr int North = 0, South = 1, East = 2, West = 3, NorthEast = 4, NorthWest = 5, SouthEast = 6,
              SouthWest = 7, Up = 8, Down = 9;
}

// Exit types the generators give meaning to.
namespace exittype {
constexpr int Normal = 0, Spell = 1, Key = 2, Item = 3, Toll = 4, Action = 5, Hidden = 6, Door = 7,
              MapChange = 8, Trap = 9, Text = 10, Gate = 11, RemoteAction = 12, Class = 13, Race = 14,
              Level = 15, Timed = 16, Ticket = 17, UserCount = 18, BlockGuard = 19, Alignment = 20,
              Delay = 21, Cast = 22, Ability = 23, SpellTrap = 24;
}

struct DemoExit {
    int room = 0; // 0: no exit
    int type = 0;
    int para1 = 0, para2 = 0, para3 = 0, para4 = 0;
};

struct DemoRoom {
    int x = 0, y = 0, z = 0;
    std::array<DemoExit, DirectionCount> exits{};
    int shop = 0;
};

struct DemoMap {
    int number = 0;
    int theme = 0;
    std::vector<DemoRoom> rooms; // room n at n - 1
};

struct DemoWorld {
    DemoOptions options;

    int races = 0, classes = 0, spells = 0, monsters = 0, items = 0, shops = 0, messages = 0, textblocks = 0,
        users = 0, actions = 0, bankbooks = 0;
    std::vector<int> roomsPerMap;

    std::array<DemoRange, MessageUseCount> messageRanges{};
    std::array<DemoRange, TextUseCount> textRanges{};

    std::vector<int> itemType; // item n at n - 1
    std::array<std::vector<int>, 11> itemsOfType;
    std::vector<DemoSpellInfo> spellInfo; // spell n at n - 1
    std::vector<int> attackSpells;
    std::array<int, 40> groupSize{}; // highest Index in each monster group
    std::vector<int> npcMonsters;
    std::vector<int> shopType; // shop n at n - 1
    std::vector<std::string> shopNames;
    std::vector<int> bankShops;
    std::vector<DemoMap> maps;
    std::vector<std::string> userNames;

    const DemoRange& messageRange(MessageUse use) const
    {
        return messageRanges[static_cast<std::size_t>(use)];
    }
    int message(MessageUse use, DemoRandom& random) const { return messageRange(use).pick(random); }
    int text(TextUse use, DemoRandom& random) const
    {
        return textRanges[static_cast<std::size_t>(use)].pick(random);
    }
    DemoRandom random(DemoStream stream) const
    {
        return DemoRandom(options.seed, static_cast<std::uint64_t>(stream));
    }
};

// Counts and number runs of a world of these options.
DemoWorld planDemoWorld(const DemoOptions& options);

// The generators, in the order writeDemoWorld runs them; each writes its file
// and fills what later kinds need.
void writeDemoMessages(DemoWorld& world, DemoFileWriter& out);
void writeDemoTextblocks(DemoWorld& world, DemoFileWriter& out);
void writeDemoSpells(DemoWorld& world, DemoFileWriter& out);
void writeDemoItems(DemoWorld& world, DemoFileWriter& out);
void writeDemoClasses(DemoWorld& world, DemoFileWriter& out);
void writeDemoRaces(DemoWorld& world, DemoFileWriter& out);
void writeDemoMonsters(DemoWorld& world, DemoFileWriter& out);
void writeDemoShops(DemoWorld& world, DemoFileWriter& out);
void layOutDemoMaps(DemoWorld& world);
void writeDemoRooms(DemoWorld& world, DemoFileWriter& out);
void writeDemoUsers(DemoWorld& world, DemoFileWriter& out);
void writeDemoBankbooks(DemoWorld& world, DemoFileWriter& out);
void writeDemoActions(DemoWorld& world, DemoFileWriter& out);

// The deliberate dangling references, by kind and record.
namespace dangling {
constexpr int ItemReadMsgItem = 3;
constexpr int ItemReadMsg = 90001;
constexpr int ItemAbilityItem = 5;
constexpr int ItemAbility = 999;
constexpr int SpellCastMsgSpell = 4;
constexpr int SpellCastMsg = 90002;
constexpr int MonsterDropMonster = 2;
constexpr int MonsterDropItem = 90003;
constexpr int TextblockLinkBlock = 7;
constexpr int TextblockLink = 30004;
constexpr int RoomNpcMap = 1;
constexpr int RoomNpcRoom = 4;
constexpr int RoomNpc = 90005;
constexpr int UserItem = 90006;
constexpr int BankShop = 9007;
// The account that carries the dangling user item and bankbook.
constexpr const char* Sysop = "Sysop";
} // namespace dangling

// The one-way exit planted on purpose: the first room of the map from
// FirstSource on that neither leads to Target nor is led to from it gets
// an exit of type Normal to Target in its first free direction.
namespace oneway {
constexpr int Map = 2;
constexpr int Target = 1;
constexpr int FirstSource = 3;
} // namespace oneway

} // namespace gvt
