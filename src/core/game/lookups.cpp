/*
 * Turns record numbers into names by reading the game files, and fills the race and class name
 * arrays. The single look-ups build a key, fetch the record through the file's look-up position
 * and take a field from the look-up record. That record is shared by the look-ups into the same
 * file, so its fields must be taken before the next fetch. A missing record is an ordinary answer
 * with a fixed text, while other failures go into the outcome; GetRoomName alone folds both into
 * one text.
 */
#include "core/game/lookups.h"

#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/game/game.h"
#include "core/storage/status.h"

#include <cstring>
#include <set>

namespace gvt {

namespace {

// Get equal through the file's look-up position, which no editor uses.
int fetchForLookup(Game& game, FileId id, void* key, int keyLength)
{
    int st = status::Ok;
    DatFile& f = game.lookupFile(id, &st);
    // A file that could not be had reports its status just as a failed read would, so callers have
    // one status to test.
    if (st != status::Ok)
        return st;
    return f.call(game.recordManager(), op::GetEqual, key, keyLength);
}

// Fetches by a bare number (its low `keyLength` bytes, 4 or 2) and returns
// the named field of the found record.
Result<std::string> lookup(Game& game, FileId id, std::int32_t number, int keyLength, const char* field,
                           const char* notFound, const char* routine)
{
    if (number == 0)
        return {"none"};
    std::uint8_t key[4];
    // The number lies low byte first, so its leading bytes are its low ones: 300 is 2C 01 00 00,
    // and a 2-byte key takes 2C 01.
    std::memcpy(key, &number, 4);
    int st = fetchForLookup(game, id, key, keyLength);
    if (st == status::KeyNotFound)
        return {notFound};
    Result<std::string> r;
    if (st != status::Ok)
        r.outcome.fail(st, std::string("Function ") + routine + ", BGETEQUAL, Error: " + statusText(st));
    else
        r.value = game.lookupRecord(id).text(field);
    return r;
}

// Read through the file's look-up position: an editor's position in the
// file and its working record stay as they were.
Outcome loadNames(Game& game, FileId id, NameArray& names, const char* loader, const char* kind)
{
    Outcome found;
    // Cleared before the first read, so a failure there leaves no names from an earlier load.
    names.reset();
    int st = status::Ok;
    DatFile& f = game.lookupFile(id, &st);
    if (st == status::Ok)
        st = f.call(game.recordManager(), op::GetFirst);
    if (st != status::Ok) {
        found.fail(st, std::string(loader) + ", BGETFIRST, " + kind + ", Error: " + statusText(st));
        return found;
    }
    while (st == status::Ok) {
        const WorkingRecord& rec = game.lookupRecord(id);
        const std::int32_t number = rec.integer("Number");
        // A negative number cannot index the array; it is passed over.
        if (number >= 0) {
            // The array is indexed by record number and grows as needed: number 12 makes it 13
            // entries long, and numbers without a record keep 0 and an empty name.
            if (static_cast<std::size_t>(number) >= names.entries.size())
                names.entries.resize(static_cast<std::size_t>(number) + 1, NameEntry{0, {}});
            auto& e = names.entries[static_cast<std::size_t>(number)];
            e.number = static_cast<std::int16_t>(number);
            e.name = rec.text("Name");
        }
        st = f.call(game.recordManager(), op::GetNext);
        // The end of the file is the normal way out: it is no failure, the last record is still
        // counted, and the loop condition then ends the loop.
        if (st != status::Ok && st != status::EndOfFile) {
            found.fail(st, std::string(loader) + ", BGETNEXT, " + kind + ", Error: " + statusText(st));
            break;
        }
        ++names.count;
    }
    return found;
}

} // namespace

Result<std::string> GetMonsterName(Game& game, std::int32_t number)
{
    return lookup(game, FileId::Monster, number, 4, "Name", "Monster NOT IN DATABASE!", "GetMonsterName");
}

Result<std::string> GetItemName(Game& game, std::int32_t number)
{
    return lookup(game, FileId::Item, number, 4, "Name", "ITEM NOT IN DATABASE!", "GetItemName");
}

Result<std::string> GetShopName(Game& game, std::int32_t number)
{
    return lookup(game, FileId::Shop, number, 4, "Name", "SHOP NOT IN DATABASE!", "GetShopName");
}

Result<std::string> GetSpellName(Game& game, std::int16_t number)
{
    return lookup(game, FileId::Spell, number, 2, "Name", "SPELL NOT IN DATABASE!", "GetSpellName");
}

Result<std::string> GetShortSpellName(Game& game, std::int32_t number)
{
    return lookup(game, FileId::Spell, number, 4, "Short Name", "SPELL NOT IN DATABASE!",
                  "GetShortSpellName");
}

Result<SpellNames> GetSpellNames(Game& game, std::int16_t number)
{
    if (number == 0)
        return {{"none", "none"}};
    std::uint8_t key[2];
    std::memcpy(key, &number, 2);
    // One fetch serves both names, and a missing spell gives the same text for each.
    const int st = fetchForLookup(game, FileId::Spell, key, sizeof key);
    if (st == status::KeyNotFound)
        return {{"SPELL NOT IN DATABASE!", "SPELL NOT IN DATABASE!"}};
    // A failed read is left to the two look-ups, each telling it as its own.
    Result<SpellNames> r;
    if (st != status::Ok) {
        r.value.shortName = GetShortSpellName(game, u16Read(number)).take(r.outcome);
        r.value.name = GetSpellName(game, number).take(r.outcome);
        return r;
    }
    const WorkingRecord& rec = game.lookupRecord(FileId::Spell);
    r.value = {rec.text("Short Name"), rec.text("Name")};
    return r;
}

Result<std::string> GetMessageName(Game& game, std::int32_t number, int line)
{
    if (number == 0)
        return {"none"};
    // The number fills the first 4 bytes and the rest stay zero; the whole buffer is passed as the
    // key.
    std::uint8_t key[255] = {};
    std::memcpy(key, &number, 4);
    int st = fetchForLookup(game, FileId::Message, key, sizeof key);
    if (st == status::KeyNotFound)
        return {"MSG NOT IN DATABASE!"};
    Result<std::string> r;
    if (st != status::Ok) {
        r.outcome.fail(st, "Function GetMessageName, BGETEQUAL, Error: " + statusText(st));
        return r;
    }
    const WorkingRecord& rec = game.lookupRecord(FileId::Message);
    // Any other line number gives empty text with no failure, though the record was found.
    if (line >= 1 && line <= 3)
        r.value = rec.text("Line " + std::to_string(line));
    return r;
}

Result<std::string> GetTextblock(Game& game, std::int32_t number)
{
    if (number == 0)
        return {"none"};
    const char* notFound = "TEXTBLOCK (or LinkTo) NOT IN DATABASE!";
    std::string data;
    auto& key = game.textblockKey();
    // A chain that comes back to a block already visited never ends.
    std::set<std::int32_t> visited;
    for (;;) {
        // The number goes into the key as 16 bits; without this test 65537 would be cut to 1 and
        // fetch another block. Links are tested too, since each round passes here.
        if (number > 32767 || number < -32768)
            throw RuntimeError(rterr::Overflow);
        // With 5 linking to 9 and 9 back to 5, the third round finds 5 already in the set and
        // gives up with the not-found text.
        if (!visited.insert(number).second)
            return {notFound};
        const auto n16 = static_cast<std::int16_t>(number);
        // Part 0 is asked for, and the number goes to offset 16, where the key's last segment
        // begins. This writes into the game's own key buffer, whose other bytes stay as they are.
        key[0] = key[1] = 0;
        std::memcpy(key.data() + 16, &n16, 2);
        std::uint8_t buffer[255] = {};
        // The call gets a zero-padded copy, so whatever it does to its key buffer does not reach
        // the game's key.
        std::memcpy(buffer, key.data(), key.size());
        int st = fetchForLookup(game, FileId::Textblock, buffer, sizeof buffer);
        if (st == status::KeyNotFound)
            return {notFound};
        if (st != status::Ok) {
            Result<std::string> r;
            r.outcome.fail(st, "Function GetTextblock, BGETEQUAL, Error: " + statusText(st));
            return r;
        }
        const WorkingRecord& rec = game.lookupRecord(FileId::Textblock);
        const std::int32_t link = rec.integer("LinkTo");
        // Only the block that ends the chain gives text, and at most its first 60 bytes; the
        // blocks before it serve just to lead there.
        if (link == 0) {
            data = rec.text("Data").substr(0, 60);
            break;
        }
        number = link;
    }
    std::string out;
    for (char c : data) {
        auto b = static_cast<unsigned char>(c);
        // Text is stored with 32 added to each byte: a stored 129 is 97, "a". A stored 32 becomes
        // a NUL, which is why the result goes through cutAtNul, and bytes below 32 are dropped.
        if (b >= 32)
            out.push_back(static_cast<char>(b - 32));
    }
    return {cutAtNul(out, out.size())};
}

std::string GetRoomName(Game& game, std::int32_t map, std::int32_t room)
{
    auto& key = game.roomKey();
    // The key is the map and then the room, 4 bytes each, as in gameFileKey; the game's own room
    // key is left holding them. There is no "none" here: zeros are looked up like other numbers.
    std::memcpy(key.data(), &map, 4);
    std::memcpy(key.data() + 4, &room, 4);
    std::uint8_t buffer[255] = {};
    std::memcpy(buffer, key.data(), key.size());
    if (fetchForLookup(game, FileId::Room, buffer, sizeof buffer) != status::Ok)
        return "ROOM DOESN'T EXIST";
    return game.lookupRecord(FileId::Room).text("Name");
}

Outcome LoadRaceArray(Game& game)
{
    return loadNames(game, FileId::Race, game.raceNames(), "LoadRaceArray", "Race");
}

Outcome LoadClassArray(Game& game)
{
    return loadNames(game, FileId::Class, game.classNames(), "LoadClassArray", "Class");
}

} // namespace gvt
