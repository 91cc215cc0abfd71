/*
 * Turns a few options into a complete demo world on disk. Planning comes first: arithmetic on the
 * scale gives the record counts, the rooms per map and the number ranges of messages and text
 * blocks. One plan object then passes by reference through twelve generators, each filling its own
 * game file through a DemoFileWriter in a fixed order. Problems travel as exceptions up to
 * writeDemoWorld, which turns them into false and a message. A separate list reports the
 * references that point at no record.
 */
#include "core/demo/demoworld.h"

#include "core/demo/demobuild.h"
#include "core/demo/demoerror.h"
#include "core/demo/demowriter.h"
#include "core/game/datfile.h"
#include "core/storage/recordmanager.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace gvt {

namespace {

// Cuts the call letters to two and pads a single one with a space, as the
// catalogue does; anything but letters and digits could lead the file names
// out of the folder, so it is refused.
std::string checkedCallLetters(const std::string& given)
{
    std::string letters = given.substr(0, 2);
    // The cast is needed because isalnum is undefined for negative values; the 0x80 limit also
    // refuses accented letters that a locale may count as alphanumeric.
    const bool valid = !letters.empty() && std::all_of(letters.begin(), letters.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80;
    });
    if (!valid)
        throw DemoError("Call letters must be one or two letters or digits.");
    letters.resize(2, ' ');
    return letters;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Refuses a folder whose game files of these call letters exist: a legacy
// ".DAT" always (the host would take the newer of the two files), a stored
// ".DB" unless replacing was asked for.
void checkFolder(const std::filesystem::path& folder, const std::string& letters, const DemoOptions& options)
{
    std::error_code ec;
    // If the folder cannot be opened, the iterator equals the end and the loop runs zero times, so
    // ec is looked at after it. Both sides of the comparison are lowercased, so a name matches
    // whatever its case.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = lower(entry.path().filename().string());
        for (int f = 0; f < FileCount; ++f) {
            const std::string dat = lower("w" + letters + fileDef(static_cast<FileId>(f)).suffix);
            // Drops the last four characters, so a suffix must end in a dot and three letters for
            // the two names to differ only in extension.
            const std::string db = dat.substr(0, dat.size() - 4) + ".db";
            if (name == dat)
                throw DemoError("The folder holds the game file " + entry.path().filename().string() +
                                "; the demo world is not written beside a game.");
            if (name == db && !options.replaceExisting)
                throw DemoError("The folder already holds " + entry.path().filename().string() + ".");
        }
    }
    if (ec)
        throw DemoError("Could not read the folder " + folder.string() + ": " + ec.message());
}

// Splits the numbers from 1 to total into consecutive ranges by percentage; the array must have
// room for one range per share. Division rounds down and the last range takes what is left. With
// 40 text blocks and shares 24, 16, 20, 14, 6, 12 and 8, the first six counts are 9, 6, 8, 5, 2
// and 4, so the last range starts at 35 and holds 6, where its own 8 percent would give 3.
void allocate(int total, const std::vector<int>& shares, DemoRange* ranges)
{
    int next = 1;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // A share that rounds down to nothing still gets one entry, so no range is empty.
        int count = std::max(1, total * shares[i] / 100);
        if (i + 1 == shares.size())
            count = std::max(1, total - next + 1);
        ranges[i] = DemoRange{next, count};
        next += count;
    }
}

} // namespace

DemoWorld planDemoWorld(const DemoOptions& options)
{
    DemoWorld w;
    w.options = options;
    if (options.scale == DemoScale::Small) {
        w.races = 4;
        w.classes = 5;
        w.spells = 20;
        w.monsters = 20;
        w.items = 30;
        w.shops = 8;
        w.roomsPerMap = {34, 26};
        w.messages = 100;
        w.textblocks = 40;
        w.users = 10;
        w.actions = 10;
        w.bankbooks = 10;
    } else {
        w.races = 13;
        w.classes = 15;
        w.spells = 900;
        w.monsters = 1200;
        w.items = 2500;
        w.shops = 150;
        // Towns small, wilds large: 600 to 2400 rooms, 30,000 in all.
        const int maps = options.scale == DemoScale::Huge ? 200 : 20;
        // The factor runs 0, 1, 2, -2, -1 as m goes from 0 to 4, giving 1500, 1800, 2100, 900 and
        // 1200 rooms, and then repeats. Five maps make 7500 rooms, so 20 maps make 30,000 and 200
        // make 300,000.
        for (int m = 0; m < maps; ++m)
            w.roomsPerMap.push_back(1500 + 300 * ((m + 2) % 5 - 2));
        if (options.scale == DemoScale::Huge)
            w.items *= 10;
        w.messages = 6000;
        w.textblocks = 4000;
        w.users = 500;
        w.actions = 200;
        w.bankbooks = 500;
    }
    // The ranges are cut last because they need the final totals of the chosen scale.
    allocate(w.messages, {20, 8, 8, 5, 4, 8, 8, 12, 6, 6, 10, 5}, w.messageRanges.data());
    allocate(w.textblocks, {24, 16, 20, 14, 6, 12, 8}, w.textRanges.data());
    return w;
}

// The call letters are checked before the disk is touched, and the folder is checked before the
// first file is created. Each file is its own transaction: when a later one fails, those already
// finished stay in the folder.
bool writeDemoWorld(const std::filesystem::path& folder, const DemoOptions& options, std::string* error)
{
    try {
        const std::string letters = checkedCallLetters(options.callLetters);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw DemoError("Could not create the folder " + folder.string() + ": " + ec.message());
        checkFolder(folder, letters, options);

        DemoWorld world = planDemoWorld(options);
        RecordManager manager;
        // Kinds are written in the order in which they refer to each other.
        auto write = [&](FileId file, void (*generate)(DemoWorld&, DemoFileWriter&)) {
            const std::filesystem::path path = folder / ("w" + letters + fileDef(file).suffix);
            DemoFileWriter out(manager, path.string(), file);
            // Must come before generate, since only rows inserted after this call are altered.
            if (options.legacyBytes)
                out.withLegacyBytes(options.seed);
            generate(world, out);
            out.finish();
        };
        write(FileId::Message, writeDemoMessages);
        write(FileId::Textblock, writeDemoTextblocks);
        write(FileId::Spell, writeDemoSpells);
        write(FileId::Item, writeDemoItems);
        write(FileId::Class, writeDemoClasses);
        write(FileId::Race, writeDemoRaces);
        write(FileId::Monster, writeDemoMonsters);
        write(FileId::Shop, writeDemoShops);
        // Works on the shared plan and gets no writer; keep it ahead of the Room call, which
        // receives the plan next.
        layOutDemoMaps(world);
        write(FileId::Room, writeDemoRooms);
        write(FileId::User, writeDemoUsers);
        write(FileId::Bank, writeDemoBankbooks);
        write(FileId::Action, writeDemoActions);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

std::vector<DemoDanglingReference> demoDanglingReferenceList()
{
    using namespace dangling;
    const std::string sysop = Sysop;
    // Repeated fields are numbered from 0, so Item Number 9 is the tenth drop and Item 99 the
    // hundredth inventory slot.
    return {
        {RecordKind::Item, "item " + std::to_string(ItemReadMsgItem), "Read Msg", ItemReadMsg, "message"},
        {RecordKind::Item, "item " + std::to_string(ItemAbilityItem), "Ability 19", ItemAbility, "ability"},
        {RecordKind::Spell, "spell " + std::to_string(SpellCastMsgSpell), "Cast MSG B", SpellCastMsg,
         "message"},
        {RecordKind::Monster, "monster " + std::to_string(MonsterDropMonster), "Item Number 9",
         MonsterDropItem, "item"},
        {RecordKind::Textblock, "textblock " + std::to_string(TextblockLinkBlock), "LinkTo", TextblockLink,
         "textblock"},
        {RecordKind::Room, "map " + std::to_string(RoomNpcMap) + " room " + std::to_string(RoomNpcRoom),
         "Perm NPC", RoomNpc, "monster"},
        {RecordKind::User, "user " + sysop, "Item 99", UserItem, "item"},
        {RecordKind::Bankbook, "bankbook " + sysop, "Shop Number", BankShop, "shop"},
    };
}

std::vector<std::string> demoDanglingReferences()
{
    std::vector<std::string> lines;
    for (const auto& d : demoDanglingReferenceList())
        lines.push_back(d.record + ": " + d.field + " " + std::to_string(d.value) + " names no " + d.target);
    return lines;
}

} // namespace gvt
